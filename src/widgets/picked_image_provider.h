#pragma once

#include <QByteArray>
#include <QQuickImageProvider>

class QQmlEngine;

// Draws collected images (held as bytes, not yet uploaded) for QML:
// "image://varnel-picked/<serial>". Thumbnails ask for a small sourceSize and
// are decoded at that size (Thumbnails::decode). Loads run on Qt Quick's image threads.
class PickedImageProvider : public QQuickImageProvider
{
public:
    PickedImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    static constexpr const char *providerId = "varnel-picked";
    // Installs the provider in the engine unless it has it already.
    static void installIn(QQmlEngine *engine);

    // The store behind it (any thread).
    static quint64 add(const QByteArray &bytes);
    static void remove(quint64 serial);
    static QString source(quint64 serial);
};
