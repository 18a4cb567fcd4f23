#include "picked_image_provider.h"

#include <QBuffer>
#include <QHash>
#include <QMutex>
#include <QQmlEngine>

#include "thumbnails.h"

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
    const QImage image = Thumbnails::decode(&buffer, requestedSize);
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
