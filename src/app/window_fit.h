#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

// Where the root window opens on its screen, of which `available` is the part
// free of panels and task bars. A window that fits there opens as asked: at
// its position when it has one, else where the window system puts it
// (nothing to change). One that does not, at its default size on a smaller
// screen, takes the free part of the screen; one with a position that lies
// off it, or a size larger than it, is brought inside it: shrunk to it where
// it is larger, then moved the least distance that puts it wholly inside.
namespace WindowFit {

// Nothing when the window may open as asked; otherwise its geometry.
std::optional<QRect> fitted(const QRect &available, const QSize &size, std::optional<QPoint> position = std::nullopt);

} // namespace WindowFit
