/*
 * Makes small PNG pictures in memory and measures how far two images differ. cases() mixes files
 * saved by Qt with files that written() puts together byte by byte; both take their pixels from
 * indexAt(), so the pattern depends on the number of colours and not on who wrote the file. The
 * remaining functions decode such bytes through QImage into 32-bit pixels, to save, scale or
 * compare them. Nothing is shared between calls, so their order is free.
 */
#include "palette_png.h"

#include <QBuffer>
#include <QtEndian>
#include <cstdlib>

namespace PalettePng {

namespace {

constexpr QSize pictureSize(400, 300);

// The CRC that PNG asks for, bit by bit: it starts from all ones and is inverted at the end.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // Without the cast a char above 127 could be negative and spread its sign over the upper
        // bits.
        crc ^= quint8(c);
        // 0 - (crc & 1) is all ones when the lowest bit is set and 0 otherwise, so the polynomial
        // is mixed in just for a set bit.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray be32(quint32 v)
{
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian(v, out.data());
    return out;
}

// The length counts the data alone, while the CRC covers type and data. An empty IEND thus has
// length 0 and takes 12 bytes.
QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    return be32(quint32(data.size())) + typed + be32(crc32(typed));
}

// The index of a pixel among `colours`: stripes three pixels wide over
// squares of 25, so that a smooth scaling mixes neighbouring colours.
int indexAt(int x, int y, int colours) { return ((x / 3) + (y / 25) * 2 + (x / 25)) % colours; }

// colourType 3 (palette) or 0 (grey, the palette unused); bits 1, 2, 4 or 8.
QByteArray written(int colourType, int bits, const QList<QRgb> &palette)
{
    // Grey uses every value its depth can hold; a palette may have fewer colours than the depth
    // allows, such as two at 8 bits.
    const int colours = colourType == 3 ? int(palette.size()) : (1 << bits);
    QByteArray rows;
    const int perByte = 8 / bits;
    for (int y = 0; y < pictureSize.height(); ++y) {
        rows.append(char(0)); // no filter
        for (int x0 = 0; x0 < pictureSize.width(); x0 += perByte) {
            quint8 byte = 0;
            // The leftmost pixel goes into the highest bits: at 2 bits the four shifts are 6, 4, 2
            // and 0. The check on the width leaves the spare bits of an unfinished last byte at 0.
            for (int j = 0; j < perByte && x0 + j < pictureSize.width(); ++j)
                byte |= quint8(indexAt(x0 + j, y, colours) << (8 - bits * (j + 1)));
            rows.append(char(byte));
        }
    }
    QByteArray header;
    header += be32(quint32(pictureSize.width())) + be32(quint32(pictureSize.height()));
    header += char(bits);
    header += char(colourType);
    header += QByteArray(3, 0); // deflate, adaptive filters, not interlaced
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", header);
    if (colourType == 3) {
        QByteArray plte;
        for (const QRgb c : palette)
            plte += char(qRed(c)), plte += char(qGreen(c)), plte += char(qBlue(c));
        png += chunk("PLTE", plte);
    }
    png += chunk("IDAT", qCompress(rows).mid(4)); // a zlib stream without Qt's length
    png += chunk("IEND", {});
    return png;
}

QByteArray savedByQt(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage indexed(QImage::Format format, const QList<QRgb> &palette)
{
    QImage image(pictureSize, format);
    // The colour table comes before the pixels, since setPixel() on an indexed image refuses an
    // index the table does not have.
    image.setColorTable(palette);
    for (int y = 0; y < pictureSize.height(); ++y)
        for (int x = 0; x < pictureSize.width(); ++x)
            image.setPixel(x, y, uint(indexAt(x, y, int(palette.size()))));
    return image;
}

// `count` must be at least 2, because of the division by count - 1. For 4 colours the second is
// red 85, green 97, blue 170.
QList<QRgb> spread(int count)
{
    QList<QRgb> palette;
    for (int i = 0; i < count; ++i)
        palette << qRgb((i * 255) / (count - 1), (i * 97) % 256, 255 - (i * 255) / (count - 1));
    return palette;
}

} // namespace

QList<Case> cases()
{
    const QList<QRgb> two {qRgb(20, 40, 200), qRgb(250, 230, 10)};
    return {
        {QStringLiteral("1-bit palette, two colours (Qt's Mono)"), savedByQt(indexed(QImage::Format_Mono, two))},
        {QStringLiteral("1-bit grey"), written(0, 1, {})},
        {QStringLiteral("2-bit palette"), written(3, 2, spread(4))},
        {QStringLiteral("4-bit palette"), written(3, 4, spread(16))},
        {QStringLiteral("8-bit palette, two colours"), written(3, 8, two)},
        {QStringLiteral("8-bit palette, 256 colours (Qt's Indexed8)"),
            savedByQt(indexed(QImage::Format_Indexed8, spread(256)))},
    };
}

QByteArray fullColourTwin(const QByteArray &png)
{
    return savedByQt(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32));
}

QImage smoothThumbnail(const QByteArray &png, QSize requested)
{
    const QImage whole = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    // The inner scaled() only works out the size: 400 × 300 asked to cover 100 × 100 becomes 133 ×
    // 100. That size already has the proportions, so the outer call takes it as it is.
    return whole.scaled(whole.size().scaled(requested, Qt::KeepAspectRatioByExpanding), Qt::IgnoreAspectRatio,
        Qt::SmoothTransformation);
}

int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            // Alpha counts like a colour, so a picture that turned partly transparent does not
            // pass as equal.
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

} // namespace PalettePng
