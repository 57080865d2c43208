/*
 * Works out where windows, cards and tips go, from their sizes, an anchor and the usable screen
 * area. Apart from loading and saving the expanded size through Settings, the functions depend
 * only on their arguments. Window frames mostly pass through clampedFrame(), which centres a size
 * on a point and then pushes it into the area; tips and guides try a fixed order of places
 * instead. Far edges are written as x + width and y + height because QRect::right() and bottom()
 * lie one pixel short of them.
 */
#include "ViewModels/Shell/MainWindowGeometry.h"

#include "Foundation/Settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MainWindowGeometry {

namespace {

int pixels(double value)
{
    return int(std::lround(value));
}

// The finite test is needed beside the sign test, since infinity is also greater than 0 and could
// not be rounded to a pixel count.
double usableScale(double scale)
{
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

// Positive finite values only; anything else counts as not stored.
double storedDimension(std::optional<double> value, int fallback)
{
    return value && std::isfinite(*value) && *value > 0 ? *value : fallback;
}

qint64 overlapArea(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    // Widened before multiplying, so the area of large rectangles does not overflow int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// On each axis at most one outer term is positive, and 0 wins when the point lies within the span.
// A point 30 left of the area and 40 below it gives 900 + 1600 = 2500. The root is not needed to
// compare distances.
qint64 squaredDistance(QPointF point, const QRect &area)
{
    const double dx = std::max({double(area.left()) - point.x(), 0.0, point.x() - (area.x() + area.width())});
    const double dy = std::max({double(area.top()) - point.y(), 0.0, point.y() - (area.y() + area.height())});
    return qint64(dx * dx + dy * dy);
}

} // namespace

QSize compactWindowSize(double scale)
{
    // Only the pet's side is scaled; the extra width and height are added unscaled, so doubling
    // the scale does not double the window.
    const double side = compactPetBaseSide * usableScale(scale);
    return {pixels(side + compactWindowExtraWidth), pixels(side + compactWindowExtraHeight)};
}

double badgeCentreOffset(double scale)
{
    return compactPetBaseSide * usableScale(scale) / 2 + 16;
}

QSize startupCompactWindowContentSize(QSize size)
{
    // A value out of range falls back to the lower bound, not to the nearest one: a width of 400
    // becomes 208, not 360. Each side is judged alone, so 300 x 100 becomes 300 x 220.
    const int width = size.width() >= 208 && size.width() <= 360 ? size.width() : 208;
    const int height = size.height() >= 220 && size.height() <= 360 ? size.height() : 220;
    return {width, height};
}

QRect defaultCompactFrame(QSize size, const QRect &area)
{
    const QPoint origin(area.x() + area.width() - size.width() - startupRightInset,
                        area.y() + area.height() - size.height() - startupBottomInset);
    return {origin, size};
}

// The outermost min or max decides which edge wins when the size does not fit. In an area from 0
// to 1000, a width of 1200 centred on 500 starts at -100, is raised to 0 and then lowered to -200,
// so its right edge is at 1000.
QRect clampedFrame(QSize size, QPointF centre, const QRect &area)
{
    const double w = size.width();
    const double h = size.height();
    // Too wide: the right edge stays on the area's. Too tall: the top edge
    // does, so the window can still be grabbed.
    const double x = std::min(std::max(centre.x() - w / 2, double(area.x())), double(area.x() + area.width()) - w);
    const double y = std::max(std::min(centre.y() - h / 2, double(area.y() + area.height()) - h), double(area.y()));
    return {QPoint(pixels(x), pixels(y)), size};
}

QPointF centreOf(const QRect &frame)
{
    return {frame.x() + frame.width() / 2.0, frame.y() + frame.height() / 2.0};
}

QRect centeredFrame(QSize size, const QRect &area)
{
    return clampedFrame(size, centreOf(area), area);
}

QSize savedExpandedWindowSize(std::optional<double> width, std::optional<double> height)
{
    // Replacing unusable values has to come before the clamp, because std::clamp would let NaN
    // through. Width and height fall back separately.
    const double w = storedDimension(width, defaultExpandedWindowSize.width());
    const double h = storedDimension(height, defaultExpandedWindowSize.height());
    return {pixels(std::clamp(w, double(expandedWindowMinimumSize.width()), double(expandedWindowMaximumSize.width()))),
            pixels(std::clamp(h, double(expandedWindowMinimumSize.height()), double(expandedWindowMaximumSize.height())))};
}

QSize savedExpandedWindowSize(const Settings &settings)
{
    return savedExpandedWindowSize(settings.readDouble(SettingsKeys::expandedWindowWidth),
                                   settings.readDouble(SettingsKeys::expandedWindowHeight));
}

// Only the minimum is checked. A size above the maximum is stored as it is and brought down by
// savedExpandedWindowSize() when read.
bool shouldPersistExpandedSize(QSize size)
{
    return size.width() >= expandedWindowMinimumSize.width() && size.height() >= expandedWindowMinimumSize.height();
}

bool persistExpandedWindowSize(Settings &settings, QSize size)
{
    if (!shouldPersistExpandedSize(size))
        return false;
    settings.setDouble(SettingsKeys::expandedWindowWidth, size.width());
    settings.setDouble(SettingsKeys::expandedWindowHeight, size.height());
    settings.commit();
    return true;
}

QRect expandedTargetFrame(QSize savedSize, const QRect &area)
{
    // Shrunk to the area first, so a size saved on a larger screen still ends up wholly inside
    // this one.
    return centeredFrame(savedSize.boundedTo(area.size()), area);
}

QRect collapsedTargetFrame(QSize compactSize, const QRect &anchor, const QRect &area)
{
    return clampedFrame(compactSize, centreOf(anchor), area);
}

QRect keptOnScreen(const QRect &frame, const QRect &area)
{
    return clampedFrame(frame.size(), centreOf(frame), area);
}

QRect decoratedWindowContent(QSize wanted, QSize minimum, QMargins decoration, const QRect &area,
                             std::optional<QPoint> frameTopLeft)
{
    const QSize around(decoration.left() + decoration.right(), decoration.top() + decoration.bottom());
    // The minimum is applied last and therefore beats the area. With 500 of height, 40 of
    // decoration and a minimum of 480, a wanted 600 is cut to 460 and raised to 480; the outer
    // frame is then 520 high and clampedFrame() keeps its top edge visible.
    const QSize content = wanted.boundedTo(area.size() - around).expandedTo(minimum);
    const QSize outer = content + around;
    const QRect frame = frameTopLeft ? keptOnScreen({*frameTopLeft, outer}, area) : centeredFrame(outer, area);
    // Placement used the outer frame, but callers get the content rectangle, so the decoration
    // comes off again.
    return frame.marginsRemoved(decoration);
}

// Prefers the area holding the frame's centre, then the one with the largest overlap, then the
// nearest. Far edges are exclusive, so a centre on the border between two adjoining areas belongs
// to just one. On a tie the earlier index wins, and an empty list gives -1.
int areaIndexForFrame(const QRect &frame, const QList<QRect> &areas)
{
    const QPointF centre = centreOf(frame);
    for (int i = 0; i < areas.size(); ++i) {
        const QRect &a = areas[i];
        if (centre.x() >= a.x() && centre.x() < a.x() + a.width() && centre.y() >= a.y() && centre.y() < a.y() + a.height())
            return i;
    }
    int best = -1;
    qint64 bestOverlap = 0;
    for (int i = 0; i < areas.size(); ++i) {
        if (const qint64 overlap = overlapArea(frame, areas[i]); overlap > bestOverlap) {
            best = i;
            bestOverlap = overlap;
        }
    }
    if (best >= 0)
        return best;
    qint64 nearest = std::numeric_limits<qint64>::max();
    for (int i = 0; i < areas.size(); ++i) {
        if (const qint64 distance = squaredDistance(centre, areas[i]); distance < nearest) {
            best = i;
            nearest = distance;
        }
    }
    return best;
}

QRect popoverFrame(const QRect &anchor, QSize size, const QRect &area, int gap)
{
    const int right = anchor.x() + anchor.width() + gap;
    const int left = anchor.x() - gap - size.width();
    const int roomRight = area.x() + area.width() - right;
    const int roomLeft = anchor.x() - gap - area.x();
    int x = right;
    // The right side is preferred; the left is taken only if the right is too narrow and the left
    // fits or at least has more room. For a width of 300 with 200 free on the right and 250 on the
    // left, it goes left and keptOnScreen() shifts it 50 to the right.
    if (roomRight < size.width() && (roomLeft >= size.width() || roomLeft > roomRight))
        x = left;
    const double y = anchor.y() + anchor.height() / 2.0 - size.height() / 2.0;
    return keptOnScreen({QPoint(x, pixels(y)), size}, area);
}

namespace {

bool coversNone(const QRect &place, const QList<QRect> &taken)
{
    return std::none_of(taken.cbegin(), taken.cend(), [&](const QRect &other) { return other.intersects(place); });
}

// Moved across into the area, as far as it fits.
QRect insideAcross(QRect place, const QRect &area)
{
    // The upper bound is never below area.x(), as std::clamp requires. A place wider than the area
    // therefore starts at its left edge.
    place.moveLeft(std::clamp(place.x(), area.x(), std::max(area.x(), area.x() + area.width() - place.width())));
    return place;
}

} // namespace

QRect helpTipFrame(const QRect &tip, const QRect &window, const QList<QRect> &cards, const QRect &area, int gap)
{
    const QList<QRect> taken = QList<QRect>{window} + cards;
    if (coversNone(tip, taken))
        return tip;
    QRect all = window;
    for (const QRect &card : cards)
        all |= card;
    // The union of the window and its cards gives one bottom and one top edge clear of them all.
    // Below is tried first, then above; if neither fits, the tip stays where it was asked for and
    // overlaps.
    for (const int y : {all.y() + all.height() + gap, all.y() - gap - tip.height()}) {
        const QRect place = insideAcross({QPoint(tip.x(), y), tip.size()}, area);
        if (area.contains(place) && coversNone(place, taken))
            return place;
    }
    return tip;
}

QRect guideFrame(QSize guide, const QRect &window, const QList<QRect> &cards, const QRect &area, int gap)
{
    const int x = pixels(window.x() + window.width() / 2.0 - guide.width() / 2.0);
    const QRect places[] = {insideAcross({QPoint(x, window.y() - gap - guide.height()), guide}, area),
                            insideAcross({QPoint(x, window.y() + window.height() + gap), guide}, area)};
    // Above the window comes before below. The first pass wants a place clear of the cards, the
    // second accepts covering one, and the place above is the last resort even if it leaves the
    // area.
    for (const QRect &place : places) {
        if (area.contains(place) && coversNone(place, cards))
            return place;
    }
    for (const QRect &place : places) {
        if (area.contains(place))
            return place;
    }
    return places[0];
}

QRect toolbarTipFrame(QSize tip, int widest, const QRect &button, const QRect &column, const QRect &window,
                      const QList<QRect> &cards, const QRect &area, int gap)
{
    const int right = column.x() + column.width() + gap;
    // The bands use the widest tip, not this one, so that the tips of one column choose the same
    // side and do not jump about as the pointer moves between buttons.
    const int alignedRight = column.x() + column.width() - widest;
    // Where the tips of the whole column would lie on each side.
    const QRect bands[] = {
        {right, column.y(), widest, column.height()},
        insideAcross({alignedRight, window.y() - gap - tip.height(), widest, tip.height()}, area),
        insideAcross({alignedRight, window.y() + window.height() + gap, widest, tip.height()}, area),
    };
    int side = -1;
    for (int i = 0; i < 3 && side < 0; ++i) {
        if (area.contains(bands[i]) && coversNone(bands[i], cards))
            side = i;
    }
    for (int i = 0; i < 3 && side < 0; ++i) {
        if (area.contains(bands[i]))
            side = i;
    }
    // Covers both the right side being chosen (0) and no side fitting (-1). The tip is centred on
    // its button and then kept within the area's height.
    if (side <= 0) {
        const double y = button.y() + button.height() / 2.0 - tip.height() / 2.0;
        const int top = std::clamp(pixels(y), area.y(), std::max(area.y(), area.y() + area.height() - tip.height()));
        return insideAcross({QPoint(right, top), tip}, area);
    }
    // Above or below, the tip's own width is used to line up its right edge with the column's:
    // with that edge at 500, a tip 80 wide starts at 420.
    return insideAcross({QPoint(column.x() + column.width() - tip.width(), bands[side].y()), tip}, area);
}

} // namespace MainWindowGeometry
