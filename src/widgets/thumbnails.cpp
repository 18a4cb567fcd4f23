#include "thumbnails.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickTextureFactory>
#include <QThreadStorage>
#include <QUrl>

#include "attachments.h"
#include "installation.h"

#include <algorithm>
#include <chrono>

namespace Thumbnails {

namespace {

// Formats whose scaled decoding keeps the colours of a smooth scaling. Those
// of a palette do not, nor does a format not known before reading.
bool scalesInItsFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return false;
    default:
        return true;
    }
}

QSize covering(const QSize &full, const QSize &requested)
{
    if (!full.isValid() || !requested.isValid() || requested.isEmpty())
        return {};
    const QSize scaled = full.scaled(requested, Qt::KeepAspectRatioByExpanding);
    return scaled.width() < full.width() ? scaled : QSize();
}

} // namespace

QImage decode(QIODevice *device, const QSize &requested)
{
    QImageReader reader(device);
    reader.setAutoTransform(true);
    const QSize target = covering(reader.size(), requested);
    if (!target.isValid())
        return reader.read();
    if (scalesInItsFormat(reader.imageFormat())) {
        reader.setScaledSize(target);
        return reader.read();
    }
    QImage whole = reader.read();
    if (whole.isNull())
        return whole;
    // Turned as the file says, the whole image may lie the other way round.
    const QSize turned = covering(whole.size(), requested);
    if (!turned.isValid())
        return whole;
    whole.convertTo(whole.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return whole.scaled(turned, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace Thumbnails

namespace {

// A stored attachment is at most AttachmentLimits::maxBytes; twice that is
// room enough for what a server makes of it.
constexpr qint64 largestAnswer = 2 * AttachmentLimits::maxBytes;
constexpr std::chrono::milliseconds transferTimeout {15000};

// One network access manager for each of Qt Quick's image threads, as Qt
// Quick keeps one for its own loads there; it goes with its thread.
QNetworkAccessManager &network()
{
    static QThreadStorage<QNetworkAccessManager *> managers;
    if (!managers.hasLocalData())
        managers.setLocalData(new QNetworkAccessManager);
    return *managers.localData();
}

class ThumbnailResponse final : public QQuickImageResponse
{
public:
    ThumbnailResponse(const QUrl &url, const QSize &requested) : m_requested(requested)
    {
        if (!Installation::acceptableServerUrl(url)) {
            m_error = QStringLiteral("Address not allowed for an image: ") + url.toDisplayString(QUrl::RemoveQuery);
            // Told once the engine listens.
            QMetaObject::invokeMethod(this, &ThumbnailResponse::finish, Qt::QueuedConnection);
            return;
        }
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, true);
        // Bounded as the request layer's reads are: a stalled transfer ends,
        // and an answer far larger than any attachment is not read to its end.
        request.setTransferTimeout(int(transferTimeout.count()));
        m_reply = network().get(request);
        connect(m_reply, &QNetworkReply::finished, this, &ThumbnailResponse::arrived);
        connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            if (m_reply && std::max(received, total) > largestAnswer) {
                m_tooLarge = true;
                m_reply->abort();
            }
        });
    }

    ~ThumbnailResponse() override
    {
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }
    void cancel() override
    {
        if (m_reply)
            m_reply->abort();
    }

private:
    void arrived()
    {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->deleteLater();
        if (m_tooLarge) {
            m_error = QStringLiteral("The image of %1 is larger than an attachment may be")
                          .arg(reply->url().toDisplayString(QUrl::RemoveQuery));
        } else if (reply->error() != QNetworkReply::NoError) {
            m_error = reply->errorString();
        } else {
            QByteArray bytes = reply->readAll();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            m_image = Thumbnails::decode(&buffer, m_requested);
            if (m_image.isNull())
                m_error = QStringLiteral("Cannot decode the image of ") + reply->url().toDisplayString(QUrl::RemoveQuery);
        }
        finish();
    }
    void finish() { Q_EMIT finished(); }

    QSize m_requested;
    QPointer<QNetworkReply> m_reply;
    bool m_tooLarge = false;
    QImage m_image;
    QString m_error;
};

} // namespace

QQuickImageResponse *ServerThumbnailProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    const QByteArray address
        = QByteArray::fromBase64(id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return new ThumbnailResponse(QUrl(QString::fromUtf8(address), QUrl::StrictMode), requestedSize);
}

void ServerThumbnailProvider::installIn(QQmlEngine *engine)
{
    if (engine && !engine->imageProvider(QLatin1String(providerId)))
        engine->addImageProvider(QLatin1String(providerId), new ServerThumbnailProvider);
}

QString ServerThumbnailProvider::source(const QString &url)
{
    const QByteArray id = url.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("image://%1/%2").arg(QLatin1String(providerId), QString::fromLatin1(id));
}
