#pragma once

#include <QQuickItem>
#include <QString>

// The rows of a long report list made below an item, found by the prefix of
// their object names ("tableRow_", "operationRow_", ...), and where they lie
// in the page that scrolls them.
namespace MadeRows {

inline int count(QQuickItem *root, const QString &prefix)
{
    int n = 0;
    for (QQuickItem *c : root->childItems())
        n += c->objectName().startsWith(prefix) ? 1 : count(c, prefix);
    return n;
}

inline void collect(QQuickItem *root, const QString &prefix, QList<QQuickItem *> &out)
{
    for (QQuickItem *c : root->childItems()) {
        if (c->objectName().startsWith(prefix))
            out << c;
        else
            collect(c, prefix, out);
    }
}

inline QList<QQuickItem *> all(QQuickItem *root, const QString &prefix)
{
    QList<QQuickItem *> out;
    collect(root, prefix, out);
    return out;
}

// The row's place in the page's content.
inline qreal yIn(QQuickItem *page, QQuickItem *row)
{
    return row->mapToItem(page->property("contentItem").value<QQuickItem *>(), QPointF()).y();
}

// The made row that shows first in the page's visible part (its head at or
// below the top of the view), or none.
inline QQuickItem *firstVisible(QQuickItem *page, const QString &prefix)
{
    const qreal top = page->property("contentY").toReal();
    QQuickItem *best = nullptr;
    qreal bestY = 0;
    for (QQuickItem *r : all(page, prefix)) {
        const qreal y = yIn(page, r);
        if (r->isVisible() && y >= top && (!best || y < bestY)) {
            best = r;
            bestY = y;
        }
    }
    return best;
}

} // namespace MadeRows
