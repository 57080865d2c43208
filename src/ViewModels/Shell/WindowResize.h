#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// The borderless expanded window is resized by handles laid over its edges
// and corners: thin strips along the sides and squares in the corners, none
// along the top 56 px of the sides, where the dashboard keeps its controls.
enum class WindowResizeRegion { none, left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight };

namespace WindowResize {

inline constexpr int edgeThickness = 7;
inline constexpr int bottomEdgeThickness = 10;
inline constexpr int topCornerSize = 20;
inline constexpr int bottomCornerSize = 26;
inline constexpr int topControlSafeHeight = 56;

bool resizesLeft(WindowResizeRegion region);
bool resizesRight(WindowResizeRegion region);
bool resizesTop(WindowResizeRegion region);
bool resizesBottom(WindowResizeRegion region);

// Every handle in stacking order, corners last (they lie above the strips).
const QList<WindowResizeRegion> &handles();

// Where the handle for `region` lies in a window of `size` (window coordinates).
QRect handleRect(WindowResizeRegion region, QSize size);

// The handle under `point`, corners first; none where the dashboard takes the press.
WindowResizeRegion regionAt(QPoint point, QSize size);

// One resize step. Every step starts again from the frame and pointer of the
// drag's first step, so the edge follows the pointer without drift. The edges
// opposite the dragged ones stay put; width and height stay within the limits
// (a minimum below 1 counts as 1, a maximum of 0 or less as none).
QRect resizedFrame(WindowResizeRegion region, const QRect &initialFrame, QPoint initialPointer, QPoint pointer,
                   QSize minimum, QSize maximum);

} // namespace WindowResize
