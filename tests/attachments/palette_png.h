#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// Palette and grey PNGs of every depth for the thumbnail tests. Qt's own
// writer makes only 1 bit of index for a two-colour image and 8 otherwise,
// so the 2- and 4-bit ones and the 1-bit grey one are written here.
namespace PalettePng {

struct Case
{
    QString name;
    QByteArray png;
};

// A picture of fine stripes and squares in each case's colours, 400 × 300.
QList<Case> cases();

// The same picture in full colour (a 32-bit PNG).
QByteArray fullColourTwin(const QByteArray &png);

// What a thumbnail of `png` that covers `requested` should be: the whole
// image in full colour, scaled smoothly.
QImage smoothThumbnail(const QByteArray &png, QSize requested);

// The largest difference of one colour channel between two images of the
// same size (255 when their sizes differ).
int largestDifference(const QImage &a, const QImage &b);

} // namespace PalettePng
