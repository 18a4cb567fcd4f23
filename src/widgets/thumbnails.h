#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QString>

class QIODevice;
class QQmlEngine;

namespace Thumbnails {

// Decodes the image in `device` for a thumbnail: scaled down, never up, so
// that it covers `requested` (the thumbnails crop), or whole when no size is
// requested. Qt's scaled decoding turns its smooth result back into the
// image's own format, so a palette image (1, 2, 4 or 8 bits of colour index)
// comes out dithered, a two-colour one as black and white speckles: such an
// image, and one whose format cannot be told before it is read, is decoded
// whole and scaled smoothly here, in full colour.
QImage decode(QIODevice *device, const QSize &requested);

} // namespace Thumbnails

// Draws the thumbnails of stored attachments for QML:
// "image://varnel-thumbnail/<the image's address, encoded>", with the
// sourceSize of the thumbnail. It loads the address as Qt Quick would (the
// same request, without the session) and decodes it with Thumbnails::decode.
// Only addresses the attachments may load (AttachmentsFieldState) are asked
// for. Loads run on Qt Quick's image threads.
class ServerThumbnailProvider : public QQuickAsyncImageProvider
{
public:
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    static constexpr const char *providerId = "varnel-thumbnail";
    // Installs the provider in the engine unless it has it already.
    static void installIn(QQmlEngine *engine);
    // The address QML draws the thumbnail of `url` from.
    static QString source(const QString &url);
};
