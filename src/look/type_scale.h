#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The program's text sizes, in pixels, by what they are for. A view names
// one and writes no number of its own:
//   Label { font.pixelSize: Type.body }
// and C++ that draws text takes the same (TypeScale::caption()). A size
// that none of these fits is one more name here, not a number in a screen.
class TypeScale : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Type)
    QML_SINGLETON

    Q_PROPERTY(int badgeCompact READ badgeCompact CONSTANT)
    Q_PROPERTY(int badge READ badge CONSTANT)
    Q_PROPERTY(int tiny READ tiny CONSTANT)
    Q_PROPERTY(int caption READ caption CONSTANT)
    Q_PROPERTY(int label READ label CONSTANT)
    Q_PROPERTY(int body READ body CONSTANT)
    Q_PROPERTY(int bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(int title READ title CONSTANT)
    Q_PROPERTY(int titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(int headline READ headline CONSTANT)
    Q_PROPERTY(int headlineLarge READ headlineLarge CONSTANT)
    Q_PROPERTY(int figure READ figure CONSTANT)
    Q_PROPERTY(int figureLarge READ figureLarge CONSTANT)
    Q_PROPERTY(int display READ display CONSTANT)
    Q_PROPERTY(int displayLarge READ displayLarge CONSTANT)

public:
    explicit TypeScale(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // The word on a picture's corner ("Profil"), in a compact field and in a full one.
    static constexpr int badgeCompact() { return 8; }
    static constexpr int badge() { return 9; }
    // Small print: chips and badges, small capitals, a row's second line, chart labels.
    static constexpr int tiny() { return 11; }
    // Captions under a figure, hints, the cells of dense tables.
    static constexpr int caption() { return 12; }
    // The names above fields, secondary lines, table cells.
    static constexpr int label() { return 13; }
    // Running text: the style's own size for the text of a control.
    static constexpr int body() { return 14; }
    // A value or a name that stands out in its row.
    static constexpr int bodyLarge() { return 15; }
    // The title of a card or a section.
    static constexpr int title() { return 16; }
    static constexpr int titleLarge() { return 18; }
    // The title of a dialog or a sheet; the figure of a tile.
    static constexpr int headline() { return 20; }
    static constexpr int headlineLarge() { return 22; }
    // The large figures of a page, from the smaller to the largest.
    static constexpr int figure() { return 24; }
    static constexpr int figureLarge() { return 26; }
    static constexpr int display() { return 28; }
    static constexpr int displayLarge() { return 30; }
};
