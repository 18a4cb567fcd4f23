#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

// What a loaded view draws as text, read from its items once they are laid
// out: every text item that is shown (visible, not transparent, inside what
// its ancestors' clips let through), with the rectangle its laid-out text
// covers in the window.
namespace Drawn {

struct Text
{
    QString text;
    QRectF rect; // in the window's coordinates, cut by the clips above it
    const QQuickItem *item = nullptr;
};

QList<Text> texts(const QQuickItem *root);

// The faults of one row of a list, in words (empty when it has none): two
// texts drawn over each other, and a button's name (its `text`) drawn by the
// style's own label of the button while a part of the row draws it too, as
// a delegate given a text to be named and no content of its own does.
QStringList rowFaults(const QQuickItem *row);

// The faults of every row that a list (a ListView, a RowColumn, or any item
// whose children are its rows) has made and shows, each prefixed with its
// row's position; empty when it has none, or shows no row.
QStringList listFaults(const QQuickItem *list);

// The vertical scroll bars inside root, shown or not (a scroll bar shows
// while its view moves or the pointer is over it).
QList<const QQuickItem *> scrollBars(const QQuickItem *root);

// The texts shown inside root that hold a figure (a digit) and are cut
// (elided), each quoted; empty when none is.
QStringList cutFigures(const QQuickItem *root);

// The faults of the keyboard focus's ring round the window's focused
// control, in words (empty when it has none, or when the control shows no
// ring): more than one ring, a ring cut by a clip above it or by the
// window's edge, a ring crossing a text, a ring in a colour that does not
// stand out from what it goes round.
QStringList focusFaults(const QQuickWindow *window);

} // namespace Drawn

// Fails the test when a row of the list draws a text twice or over another
// once its rows are laid out (a row just made is laid out at the window's
// next frame; on a loaded machine that may come late).
#define VERIFY_ROWS_DRAWN_ONCE(list)                                                                               \
    do {                                                                                                           \
        const QQuickItem *drawnList_ = (list);                                                                     \
        QVERIFY2(drawnList_, "no list");                                                                           \
        QTRY_VERIFY2(Drawn::listFaults(drawnList_).isEmpty(),                                                      \
            qPrintable(Drawn::listFaults(drawnList_).join(QLatin1Char('\n'))));                                    \
    } while (false)
