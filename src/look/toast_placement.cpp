#include "toast_placement.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace ToastPlacement {

qreal gapAbove(const QList<QRectF> &inTheWay, QSizeF window, QSizeF toast)
{
    const qreal left = (window.width() - toast.width()) / 2;
    const qreal right = left + toast.width();
    qreal bottom = window.height() - footGap;
    // Each rise may bring the toast over another rectangle: at most one rise
    // a rectangle.
    for (qsizetype round = 0; round <= inTheWay.size(); ++round) {
        bool rose = false;
        for (const QRectF &r : inTheWay) {
            // One that leaves no room above it is covered: the toast cannot
            // rise above it (a sheet of the window's height, a tall button).
            if (r.isEmpty() || r.right() <= left || r.left() >= right
                || r.top() - spacing - toast.height() < topMargin)
                continue;
            if (r.bottom() <= bottom - toast.height() || r.top() >= bottom)
                continue;
            bottom = r.top() - spacing;
            rose = true;
        }
        if (!rose)
            break;
    }
    if (bottom - toast.height() < topMargin)
        return footGap;
    return window.height() - bottom;
}

namespace {

bool isButton(const QQuickItem *item)
{
    // Button, RoundButton and ToolButton; not every row of a list of a page
    // (within a popup, see isPressable).
    return item->inherits("QQuickButton");
}
bool isPopup(const QQuickItem *item) { return item->inherits("QQuickPopupItem"); }
// Every control of a popup that acts when pressed: its choices (ItemDelegate),
// its switches and the buttons that draw themselves (PlainButton), such as a
// picture field's "Əlavə et" and "Kamera".
bool isPressable(const QQuickItem *item) { return item->inherits("QQuickAbstractButton"); }
bool isTextInput(const QQuickItem *item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}
// What a form shows the user: its fields, choosers, labels and hints.
bool isFormPart(const QQuickItem *item)
{
    return isTextInput(item) || item->inherits("QQuickText") || item->inherits("QQuickControl");
}

struct Walk
{
    const QQuickItem *host;
    QRectF window;
    // The text field being typed in, and the name of the one the message is about.
    const QQuickItem *focused;
    QString field;
    QList<QRectF> found;

    // clip: the part of the window through which the item's ancestors show it.
    // inField: within the item the message is about, whose every field,
    // label and hint stays in sight.
    void visit(const QQuickItem *item, QRectF clip, qreal opacity, bool inPopup, bool inField = false)
    {
        if (item == host || !item->isVisible())
            return;
        opacity *= item->opacity();
        if (opacity <= 0.01)
            return;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF seen = box & clip;
        const bool popup = isPopup(item);
        if (!seen.isEmpty()) {
            // A sheet that rises from the foot: the toast goes above it when
            // it leaves room there; elsewhere only its buttons count.
            if (popup && box.bottom() >= window.bottom() - 1)
                found.append(seen);
            else if (isButton(item) || (inPopup && isPressable(item)) || item == focused
                || (!field.isEmpty() && item->objectName() == field) || (inField && isFormPart(item)))
                found.append(seen);
        }
        inField = inField || (!field.isEmpty() && item->objectName() == field);
        if (item->clip())
            clip &= box;
        if (clip.isEmpty())
            return;
        for (const QQuickItem *child : item->childItems())
            visit(child, clip, opacity, inPopup || popup, inField);
    }
};

} // namespace

QList<QRectF> inTheWay(const QQuickItem *host, const QString &field)
{
    if (!host || !host->window())
        return {};
    const QQuickWindow *window = host->window();
    const QQuickItem *focus = window->activeFocusItem();
    Walk walk {host, QRectF(QPointF(0, 0), QSizeF(window->size())), isTextInput(focus) ? focus : nullptr, field, {}};
    walk.visit(window->contentItem(), walk.window, 1, false);
    return walk.found;
}

} // namespace ToastPlacement
