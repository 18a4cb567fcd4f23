/*
 * Walks a window's Qt Quick items and judges by geometry what they draw. texts() is the base of
 * the text checks: above() gathers what the root's ancestors impose, then collect() carries clip
 * and opacity down the tree and records each text that still shows. rowFaults(), cutFigures() and
 * focusFaults() read that list, and listFaults() runs rowFaults() on each shown row. No state is
 * kept between calls; results hold plain pointers to the items, so use them while those items
 * live.
 */
#include "drawn_texts.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>
#include <algorithm>
#include <functional>

namespace Drawn {

namespace {

// Matches by class name along the whole inheritance chain, so a QML type built on one of these
// counts too.
bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// The clip and opacity come by value: what one child narrows does not leak into its siblings.
void collect(const QQuickItem *item, QRectF clip, qreal opacity, QList<Text> &out)
{
    if (!item->isVisible())
        return;
    // Opacity multiplies down the tree: an item at 0.05 inside a parent at 0.1 comes to 0.005, and
    // its whole subtree is skipped.
    opacity *= item->opacity();
    if (opacity <= 0.01)
        return;
    if (isText(item)) {
        const QString text = item->property("text").toString();
        const QVariant colour = item->property("color");
        const bool transparent = colour.isValid() && colour.value<QColor>().alpha() == 0;
        // What the laid-out text covers (its alignment and padding taken in).
        const QRectF drawn = item->mapRectToScene(item->boundingRect()) & clip;
        if (!text.trimmed().isEmpty() && !transparent && !drawn.isEmpty())
            out.append({text, drawn, item});
    }
    // From here on the clip concerns the children only; the item's own text was recorded above
    // under its ancestors' clips.
    if (item->clip())
        clip &= item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (clip.isEmpty())
        return;
    for (const QQuickItem *child : item->childItems())
        collect(child, clip, opacity, out);
}

// The opacity and the clip that the ancestors of an item give it.
void above(const QQuickItem *item, QRectF &clip, qreal &opacity)
{
    // Starts at the parent because collect() applies the item's own opacity and clip; starting at
    // the item would count a 0.5 twice, as 0.25.
    for (const QQuickItem *a = item->parentItem(); a; a = a->parentItem()) {
        opacity *= a->opacity();
        if (a->clip())
            clip &= a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
    }
}

// Two glyph boxes that share more than an anti-aliased edge.
bool over(const QRectF &a, const QRectF &b)
{
    // Both sides must exceed the limit: boxes sharing a strip 40 wide and 1 high pass, while a
    // shared 2 by 2 corner is a fault.
    const QRectF both = a & b;
    return both.width() > 1.5 && both.height() > 1.5;
}

QString quoted(const Text &t) { return QLatin1Char('"') + t.text + QLatin1Char('"'); }

} // namespace

QList<Text> texts(const QQuickItem *root)
{
    QList<Text> out;
    if (!root || !root->window())
        return out;
    // Starting from the window's area leaves out texts that lie wholly beyond its edges.
    QRectF clip(QPointF(0, 0), QSizeF(root->window()->size()));
    qreal opacity = 1;
    above(root, clip, opacity);
    if (!clip.isEmpty() && opacity > 0.01)
        collect(root, clip, opacity, out);
    return out;
}

QStringList rowFaults(const QQuickItem *row)
{
    QStringList faults;
    const QList<Text> drawn = texts(row);
    // Each pair is compared once, so three texts on one spot give three faults. The later one in
    // the walk is named as drawn over the earlier.
    for (qsizetype i = 0; i < drawn.size(); ++i)
        for (qsizetype j = i + 1; j < drawn.size(); ++j)
            if (over(drawn[i].rect, drawn[j].rect))
                faults << quoted(drawn[j]) + QStringLiteral(" is drawn over ") + quoted(drawn[i]);

    // A button of the row (the row itself included) that draws its name with
    // the style's own label while a part of the row draws it too.
    QList<const QQuickItem *> buttons;
    // A std::function, since the lambda has to call itself by name.
    const std::function<void(const QQuickItem *)> find = [&](const QQuickItem *item) {
        if (!item->isVisible())
            return;
        if (item->inherits("QQuickAbstractButton"))
            buttons << item;
        for (const QQuickItem *child : item->childItems())
            find(child);
    };
    find(row);
    // Climbs from the text towards the button; an icon label met on the way means the button's own
    // label drew it. A text outside the button climbs to the top and gives false.
    const auto byStyle = [](const Text &t, const QQuickItem *button) {
        for (const QQuickItem *a = t.item; a && a != button; a = a->parentItem())
            if (a->inherits("QQuickIconLabel"))
                return true;
        return false;
    };
    for (const QQuickItem *button : buttons) {
        const QString name = button->property("text").toString();
        if (name.trimmed().isEmpty())
            continue;
        qsizetype times = 0;
        bool itself = false;
        for (const Text &t : drawn)
            if (t.text == name) {
                ++times;
                itself = itself || byStyle(t, button);
            }
        // Both conditions are needed: a button showing only its own label counts 1 and passes, and
        // two equal texts with no icon label above them pass too. A "Pay" button whose label and a
        // separate text both read "Pay" counts 2 and is reported.
        if (times > 1 && itself)
            faults << QStringLiteral("the name \"%1\" is drawn %2 times, once by its button's own label")
                          .arg(name)
                          .arg(times);
    }
    return faults;
}

QStringList listFaults(const QQuickItem *list)
{
    if (!list)
        return {QStringLiteral("no list")};
    // A view keeps its rows under its contentItem; an item without that property, or with a null
    // one, is itself taken as the parent of the rows.
    const QVariant content = list->property("contentItem");
    const QQuickItem *holder = content.isValid() ? content.value<QQuickItem *>() : list;
    if (!holder)
        holder = list;
    QStringList faults;
    int shown = 0;
    const QList<QQuickItem *> rows = holder->childItems();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QQuickItem *row = rows[i];
        if (!row->isVisible() || row->width() <= 0 || row->height() <= 0 || texts(row).isEmpty())
            continue;
        // Only children with a size and a shown text count as rows, but i numbers all children: if
        // child 0 is skipped, the first shown row is reported as row 1.
        ++shown;
        for (const QString &fault : rowFaults(row))
            faults << QStringLiteral("row %1 (%2): %3").arg(i).arg(row->objectName(), fault);
    }
    // Showing no row is itself a fault, so VERIFY_ROWS_DRAWN_ONCE keeps retrying until rows exist
    // instead of passing on a list not yet filled.
    if (shown == 0)
        faults << QStringLiteral("the list shows no row");
    return faults;
}

QList<const QQuickItem *> scrollBars(const QQuickItem *root)
{
    QList<const QQuickItem *> out;
    const std::function<void(const QQuickItem *)> walk = [&](const QQuickItem *item) {
        // No visibility test here, unlike the other walks, so bars under hidden items are found as
        // well.
        if (item->inherits("QQuickScrollBar") && item->property("orientation").toInt() == Qt::Vertical)
            out << item;
        for (const QQuickItem *child : item->childItems())
            walk(child);
    };
    if (root)
        walk(root);
    return out;
}

QStringList cutFigures(const QQuickItem *root)
{
    QStringList out;
    for (const Text &t : texts(root)) {
        const bool figure = std::any_of(t.text.begin(), t.text.end(), [](QChar c) { return c.isDigit(); });
        // The `text` property holds the whole text, so a digit lost in the elided part still
        // counts and the message quotes it uncut. An item without a `truncated` property reads as
        // false.
        if (figure && t.item->property("truncated").toBool())
            out << quoted(t);
    }
    return out;
}

QStringList focusFaults(const QQuickWindow *window)
{
    QStringList faults;
    const QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
    if (!focused)
        return faults;
    // The control that the focus is in, and the rings shown for it.
    QList<const QQuickItem *> rings;
    const std::function<void(const QQuickItem *)> find = [&](const QQuickItem *item) {
        if (!item->isVisible())
            return;
        // A ring counts when its control is the focused item or an ancestor of it, as when the
        // focus sits in an inner part of a control.
        if (item->objectName() == QLatin1String("focusRing")) {
            const auto *control = item->property("control").value<QQuickItem *>();
            for (const QQuickItem *a = focused; a; a = a->parentItem())
                if (a == control)
                    rings << item;
        }
        for (const QQuickItem *child : item->childItems())
            find(child);
    };
    find(window->contentItem());
    if (rings.size() > 1)
        faults << QStringLiteral("%1 rings are shown").arg(rings.size());
    const auto sumOfDifferences = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const QList<Text> drawn = texts(window->contentItem());
    for (const QQuickItem *ring : rings) {
        const QRectF outer = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
        // A clip, or the window's edge, that takes more than an anti-aliased edge off it.
        const auto cuts = [&](const QRectF &clip) {
            // Half a pixel is tolerated on each side: with the clip's left at 0, a ring starting
            // at -0.4 passes and one at -1 is cut.
            return clip.left() > outer.left() + 0.5 || clip.top() > outer.top() + 0.5
                || clip.right() < outer.right() - 0.5 || clip.bottom() < outer.bottom() - 0.5;
        };
        if (cuts(QRectF(QPointF(0, 0), QSizeF(window->size()))))
            faults << QStringLiteral("the ring goes beyond the window's edge");
        for (const QQuickItem *a = ring->parentItem(); a; a = a->parentItem())
            if (a->clip() && cuts(a->mapRectToScene(QRectF(0, 0, a->width(), a->height()))))
                faults << QStringLiteral("the ring is cut by the clip of %1 \"%2\"")
                              .arg(QString::fromLatin1(a->metaObject()->className()), a->objectName());
        const auto *border = ring->property("border").value<QObject *>();
        const qreal width = border ? border->property("width").toReal() : 0;
        const QRectF inner = outer.adjusted(width, width, -width, -width);
        // A crossing text overlaps the ring's outer box without fitting inside its border. With
        // the ring's left at 0 and a border of 2, a text starting at 1 is trimmed to 2 and fits;
        // one starting at 0 is trimmed to 1 and is reported.
        for (const Text &t : drawn)
            if (over(t.rect, outer) && !inner.contains(t.rect.adjusted(1, 1, -1, -1)))
                faults << QStringLiteral("the ring crosses ") + quoted(t);
        const QColor colour = border ? border->property("color").value<QColor>() : QColor();
        // What the ring goes round is drawn in: its own colour, or its control's background's.
        QColor fill;
        const auto *around = ring->property("around").value<QQuickItem *>();
        if (around && around->property("color").isValid())
            fill = around->property("color").value<QColor>();
        else if (const auto *control = ring->property("control").value<QQuickItem *>())
            if (const auto *background = control->property("background").value<QQuickItem *>())
                fill = background->property("color").value<QColor>();
        // Sums the red, green and blue differences: #3060a0 on #4070b0 gives 48 and is reported,
        // on white 461 and passes. A fill that is unknown or less than half opaque is not
        // compared.
        if (fill.isValid() && fill.alphaF() >= 0.5 && sumOfDifferences(colour, fill) <= 90)
            faults << QStringLiteral("the ring (%1) is hardly seen on its control (%2)")
                          .arg(colour.name(), fill.name());
    }
    return faults;
}

} // namespace Drawn
