#include "picked_image_provider.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QQmlEngine>

namespace {

struct Store
{
    QMutex mutex;
    QHash<quint64, QByteArray> images;
    quint64 next = 1;
};

Store &store()
{
    static Store s;
    return s;
}

} // namespace

PickedImageProvider::PickedImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) { }

QImage PickedImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QByteArray bytes;
    {
        Store &s = store();
        QMutexLocker lock(&s.mutex);
        bytes = s.images.value(id.toULongLong());
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && requestedSize.isValid() && !requestedSize.isEmpty()) {
        // Scaled down so that the image covers the requested size (thumbnails crop).
        const QSize scaled = full.scaled(requestedSize, Qt::KeepAspectRatioByExpanding);
        if (scaled.width() < full.width())
            reader.setScaledSize(scaled);
    }
    const QImage image = reader.read();
    if (size)
        *size = image.size();
    return image;
}

void PickedImageProvider::installIn(QQmlEngine *engine)
{
    if (engine && !engine->imageProvider(QLatin1String(providerId)))
        engine->addImageProvider(QLatin1String(providerId), new PickedImageProvider);
}

quint64 PickedImageProvider::add(const QByteArray &bytes)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    const quint64 serial = s.next++;
    s.images.insert(serial, bytes);
    return serial;
}

void PickedImageProvider::remove(quint64 serial)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.images.remove(serial);
}

QString PickedImageProvider::source(quint64 serial)
{
    return QStringLiteral("image://%1/%2").arg(QLatin1String(providerId)).arg(serial);
}
