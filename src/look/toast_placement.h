#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

class QQuickItem;

// Where a toast sits at the foot of the window so that it covers no button
// (a form's main button, a sheet's choices), nor the field being typed in
// or the field the message is about. It rises above what it would cover,
// and above a bottom sheet that leaves it room; where no place is clear it
// stays at the foot.
namespace ToastPlacement {

// The toast's distance from the foot when nothing is in the way.
constexpr qreal footGap = 24;
// The space it keeps from what it rises above, and from the window's top.
constexpr qreal spacing = 8;
constexpr qreal topMargin = 16;

// The distance of the toast's lower edge above the window's foot, for a
// toast of this size centred in a window of this size, clear of each of
// the rectangles (in the window's coordinates) that leaves room above it.
qreal gapAbove(const QList<QRectF> &inTheWay, QSizeF window, QSizeF toast);

// What a toast at the foot must not cover in the window of the host (its
// own items left out): every button shown, every control of a popup that
// acts when pressed (its choices, switches and self-drawn buttons), the
// bottom sheets, the text field with the keyboard focus and the items named
// `field` (the field or form a message is about) with every field, label
// and hint inside it, each where it can be seen.
QList<QRectF> inTheWay(const QQuickItem *host, const QString &field = {});

} // namespace ToastPlacement
