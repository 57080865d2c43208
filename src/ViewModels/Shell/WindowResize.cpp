/*
 * Finds which resize handle lies under a point of a window and computes the frame that dragging it
 * gives. Hit testing and layout share one source: regionAt() tests the rectangles handleRect()
 * returns for the entries of handles(), so moving a handle there moves its hit area too.
 * resizedFrame() splits a region into a horizontal and a vertical part through the four side
 * tests, so a corner changes both. No drag state is kept here; the caller holds the region and the
 * first frame and pointer.
 */
#include "ViewModels/Shell/WindowResize.h"

#include <algorithm>
#include <limits>

namespace WindowResize {

using R = WindowResizeRegion;

bool resizesLeft(R region)
{
    return region == R::left || region == R::topLeft || region == R::bottomLeft;
}

bool resizesRight(R region)
{
    return region == R::right || region == R::topRight || region == R::bottomRight;
}

bool resizesTop(R region)
{
    return region == R::top || region == R::topLeft || region == R::topRight;
}

bool resizesBottom(R region)
{
    return region == R::bottom || region == R::bottomLeft || region == R::bottomRight;
}

const QList<R> &handles()
{
    static const QList<R> all{R::left, R::right, R::top, R::bottom, R::topLeft, R::topRight, R::bottomLeft, R::bottomRight};
    return all;
}

QRect handleRect(R region, QSize size)
{
    const int w = size.width();
    const int h = size.height();
    switch (region) {
    case R::none:
        return {};
    case R::left:
        // In a window 700 high the strip is 700 - 56 - 26 = 618 tall, from y 56 down to the
        // corner; under 82 it is empty and catches nothing.
        return {0, topControlSafeHeight, edgeThickness, std::max(0, h - topControlSafeHeight - bottomCornerSize)};
    case R::right:
        return {w - edgeThickness, topControlSafeHeight, edgeThickness,
                std::max(0, h - topControlSafeHeight - bottomCornerSize)};
    case R::top:
        return {topCornerSize, 0, std::max(0, w - 2 * topCornerSize), edgeThickness};
    case R::bottom:
        return {bottomCornerSize, h - bottomEdgeThickness, std::max(0, w - 2 * bottomCornerSize), bottomEdgeThickness};
    case R::topLeft:
        return {0, 0, topCornerSize, topCornerSize};
    case R::topRight:
        return {w - topCornerSize, 0, topCornerSize, topCornerSize};
    case R::bottomLeft:
        return {0, h - bottomCornerSize, bottomCornerSize, bottomCornerSize};
    case R::bottomRight:
        return {w - bottomCornerSize, h - bottomCornerSize, bottomCornerSize, bottomCornerSize};
    }
    return {};
}

R regionAt(QPoint point, QSize size)
{
    const QList<R> &all = handles();
    // In a window narrower than 52 px the bottom corners overlap, and bottomRight wins because it
    // is last in the list.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (handleRect(*it, size).contains(point))
            return *it;
    }
    return R::none;
}

namespace {

struct Limits {
    int minimum;
    int maximum;
    int clamp(int value) const { return std::min(std::max(value, minimum), maximum); }
};

Limits limits(int minimum, int maximum)
{
    // A maximum below the minimum is raised to it, so clamp() never meets crossed limits.
    return {std::max(1, minimum), maximum > 0 ? std::max(maximum, std::max(1, minimum)) : std::numeric_limits<int>::max()};
}

} // namespace

QRect resizedFrame(R region, const QRect &initialFrame, QPoint initialPointer, QPoint pointer, QSize minimum, QSize maximum)
{
    if (region == R::none)
        return initialFrame;
    const QPoint delta = pointer - initialPointer;
    const Limits width = limits(minimum.width(), maximum.width());
    const Limits height = limits(minimum.height(), maximum.height());
    QRect frame = initialFrame;
    if (resizesRight(region)) {
        frame.setWidth(width.clamp(initialFrame.width() + delta.x()));
    } else if (resizesLeft(region)) {
        const int newWidth = width.clamp(initialFrame.width() - delta.x());
        // The left edge follows from the clamped width, not the pointer: x 100, width 400, minimum
        // 360, pointer 60 to the right gives width 360 and x 140, with the right edge still at
        // 500.
        frame.setX(initialFrame.x() + initialFrame.width() - newWidth);
        frame.setWidth(newWidth);
    }
    // Screen y grows downwards here: pulling the top edge up (negative y) makes the window taller.
    if (resizesBottom(region)) {
        frame.setHeight(height.clamp(initialFrame.height() + delta.y()));
    } else if (resizesTop(region)) {
        const int newHeight = height.clamp(initialFrame.height() - delta.y());
        frame.setY(initialFrame.y() + initialFrame.height() - newHeight);
        frame.setHeight(newHeight);
    }
    return frame;
}

} // namespace WindowResize
