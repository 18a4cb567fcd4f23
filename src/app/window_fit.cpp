/*
 * Works out a window's geometry from its arguments alone, and returns a value only when the caller
 * has something to change.
 */
#include "window_fit.h"

#include <algorithm>

namespace WindowFit {

std::optional<QRect> fitted(const QRect &available, const QSize &size, std::optional<QPoint> position)
{
    if (available.isEmpty())
        return std::nullopt;
    if (!position) {
        if (size.width() <= available.width() && size.height() <= available.height())
            return std::nullopt;
        // Larger than the screen's free part: all of it.
        const QSize inside = size.boundedTo(available.size());
        // Each side is bounded separately: 1000x900 in a free 1920x800 at (0, 0) gives 1000x800 at
        // (460, 0).
        return QRect(available.x() + (available.width() - inside.width()) / 2,
            available.y() + (available.height() - inside.height()) / 2, inside.width(), inside.height());
    }
    const QRect asked(*position, size);
    if (available.contains(asked))
        return std::nullopt;
    const QSize inside = size.boundedTo(available.size());
    // Bounding the size first keeps the upper limit from falling below the lower, which std::clamp
    // requires; x 1500, width 800 in 0 to 1920 gives 1120.
    const int x = std::clamp(position->x(), available.left(), available.left() + available.width() - inside.width());
    const int y = std::clamp(position->y(), available.top(), available.top() + available.height() - inside.height());
    return QRect(QPoint(x, y), inside);
}

} // namespace WindowFit
