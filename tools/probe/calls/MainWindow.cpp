// Probe calls for the main window's geometry (Qt screen coordinates: origin
// top left, y down; rectangles as {x, y, width, height}), its resize handles,
// the compact positions card's layout, and the main view's status sentence
// and badge colour.
#include "ProbeRegistry.h"

#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shell/MainWindowGeometry.h"
#include "ViewModels/Compact/PositionsCard.h"
#include "ViewModels/Shell/WindowResize.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;
namespace Geometry = MainWindowGeometry;

namespace {

// Reads a pixel value for the rectangles, sizes and points below, and for gaps and counts.
// Negative values are allowed, because screens left of or above the main one have negative
// coordinates; a fraction such as 2.5 is refused instead of being rounded unnoticed.
int whole(const QJsonObject &object, QLatin1StringView key)
{
    const double value = number(object, key);
    // The bound comes before the cast because converting a double that does not fit in an int is
    // undefined behaviour. It also leaves room for sums: x plus width is at most 2,000,000, far
    // below the limit of an int.
    if (std::abs(value) > 1e6 || value != std::floor(value))
        throw Error(u"argument \""_s + QString(key) + u"\" must be a whole number of pixels"_s);
    return int(value);
}

// Braced values are read from left to right, so when several are wrong the error is about the
// first of x, y, width and height. Only that inner key is named, not the rectangle it belongs to,
// and a negative width or height is not refused.
QRect rectFrom(const QJsonObject &r)
{
    return {whole(r, "x"_L1), whole(r, "y"_L1), whole(r, "width"_L1), whole(r, "height"_L1)};
}

// The lookup by key is kept apart from rectFrom because entries of an array have no key of their
// own.
QRect rect(const QJsonObject &arguments, QLatin1StringView key)
{
    return rectFrom(object(arguments, key));
}

// Keeps the order of the array. An empty array gives an empty list, which is how a call says that
// no cards are open.
QList<QRect> rects(const QJsonObject &arguments, QLatin1StringView key)
{
    QList<QRect> out;
    for (const QJsonValue &entry : array(arguments, key)) {
        // toObject() would turn a number or text into an empty object, and the complaint would
        // then be about a missing "x". Checking first lets the error name the array.
        if (!entry.isObject())
            throw Error(u"every entry of \""_s + QString(key) + u"\" must be a rectangle"_s);
        out.append(rectFrom(entry.toObject()));
    }
    return out;
}

// Zero passes through unchecked, which WindowResize.resizedFrame relies on: there a limit of 0
// means no limit.
QSize size(const QJsonObject &arguments, QLatin1StringView key)
{
    const QJsonObject s = object(arguments, key);
    return {whole(s, "width"_L1), whole(s, "height"_L1)};
}

// Takes whole pixels only. MainWindow.clampedFrame reads its centre itself, because a centre may
// lie on half a pixel.
QPoint point(const QJsonObject &arguments, QLatin1StringView key)
{
    const QJsonObject p = object(arguments, key);
    return {whole(p, "x"_L1), whole(p, "y"_L1)};
}

// Writes width() and height() rather than edges, since QRect::right() is x + width - 1, one less
// than the geometric edge. The result has the same shape that rectFrom reads, so it can be passed
// on as an argument to another call.
QJsonObject json(const QRect &r)
{
    return {{u"x"_s, r.x()}, {u"y"_s, r.y()}, {u"width"_s, r.width()}, {u"height"_s, r.height()}};
}

QJsonObject json(const QSize &s)
{
    return {{u"width"_s, s.width()}, {u"height"_s, s.height()}};
}

// These names are used in both directions: WindowResize.regionAt writes them and region() matches
// against them, so a changed name changes what callers must send as well as what they receive.
const char *regionName(WindowResizeRegion region)
{
    using R = WindowResizeRegion;
    // There is no default branch, so a compiler can warn when a new region is added without a
    // name. The return after the switch only serves a value outside the listed ones.
    switch (region) {
    case R::none: return "none";
    case R::left: return "left";
    case R::right: return "right";
    case R::top: return "top";
    case R::bottom: return "bottom";
    case R::topLeft: return "topLeft";
    case R::topRight: return "topRight";
    case R::bottomLeft: return "bottomLeft";
    case R::bottomRight: return "bottomRight";
    }
    return "";
}

// Finds the region by comparing the text with the name of each handle, so no second table of names
// has to be kept in step with regionName. The match is exact, including case.
WindowResizeRegion region(const QJsonObject &arguments)
{
    const QString text = string(arguments, "region"_L1);
    for (WindowResizeRegion candidate : WindowResize::handles()) {
        if (text == QLatin1StringView(regionName(candidate)))
            return candidate;
    }
    // "none" is tested by itself, so it is accepted without depending on handles() to list it.
    if (text == "none"_L1)
        return WindowResizeRegion::none;
    throw Error(u"unknown value for \"region\": "_s + text);
}

// The handlers hold no state: each turns JSON into Qt rectangles, sizes and points, calls one or
// more geometry functions and turns the result back. A wrong argument throws before any geometry
// is worked out.
const Registrar registrar{{
    {u"MainWindow.compactWindowSize"_s,
     u"The compact window's size for a pet scale, and how far below its centre the badge sits"_s,
     uR"({"scale":1})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const double scale = number(arguments, "scale"_L1);
         // The badge offset is added to the size object, so the reply has width, height and
         // badgeCentreBelow side by side, all for the same scale.
         QJsonObject out = json(Geometry::compactWindowSize(scale));
         out.insert(u"badgeCentreBelow"_s, Geometry::badgeCentreOffset(scale));
         return out;
     }},
    {u"MainWindow.startupCompactWindowContentSize"_s,
     u"The launch clamp: a width of 208 to 360 and a height of 220 to 360 stay, others become 208 or 220"_s,
     uR"({"size":{"width":400,"height":300}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Width and height are judged separately: in the example 400 is too wide and becomes 208,
         // while 300 lies within 220 to 360 and stays.
         return json(Geometry::startupCompactWindowContentSize(size(arguments, "size"_L1)));
     }},
    {u"MainWindow.defaultCompactFrame"_s,
     u"The start-up place: 34 px in from the right and 44 px up from the bottom of the usable area"_s,
     uR"({"size":{"width":208,"height":220},"area":{"x":0,"y":25,"width":1440,"height":795}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // For the example, x is 1440 - 34 - 208 = 1198. The area ends at 25 + 795 = 820, so y is
         // 820 - 44 - 220 = 556. Later examples use this same frame as their anchor or window.
         return json(Geometry::defaultCompactFrame(size(arguments, "size"_L1), rect(arguments, "area"_L1)));
     }},
    {u"MainWindow.clampedFrame"_s,
     u"A frame of a size centred on a point and pushed inside an area (too large: right and top edges on the area's)"_s,
     uR"({"size":{"width":1000,"height":700},"centre":{"x":400,"y":300},"area":{"x":0,"y":0,"width":800,"height":600}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The centre is read with number() instead of point(), so half pixels are possible. In
         // the example 1000 by 700 does not fit in 800 by 600; with the right and top edges
         // aligned, the frame starts at x -200 and y 0.
         const QJsonObject centre = object(arguments, "centre"_L1);
         return json(Geometry::clampedFrame(size(arguments, "size"_L1),
                                            QPointF(number(centre, "x"_L1), number(centre, "y"_L1)),
                                            rect(arguments, "area"_L1)));
     }},
    {u"MainWindow.savedExpandedWindowSize"_s,
     u"The expanded size from the stored width and height (null: not stored), with defaults and limits"_s,
     uR"({"width":200,"height":null})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The optional reading keeps "not stored" apart from a stored 0: the first asks for the
         // default, the second is a number to be brought within the limits.
         return json(Geometry::savedExpandedWindowSize(optionalNumber(arguments, "width"_L1),
                                                       optionalNumber(arguments, "height"_L1)));
     }},
    {u"MainWindow.expandedTargetFrame"_s,
     u"Where the dashboard opens: the saved size, no larger than the usable area, centred in it"_s,
     uR"({"saved":{"width":980,"height":700},"area":{"x":0,"y":25,"width":1440,"height":795}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The example's size fits, so x is (1440 - 980) / 2 = 230. Vertically 95 px are left
         // over, an odd number, so the frame cannot be centred exactly on whole pixels.
         return json(Geometry::expandedTargetFrame(size(arguments, "saved"_L1), rect(arguments, "area"_L1)));
     }},
    {u"MainWindow.collapsedTargetFrame"_s,
     u"Where the pet returns: the compact size centred on the frame it had before expanding, inside the area"_s,
     uR"({"size":{"width":324,"height":336},"anchor":{"x":1198,"y":556,"width":208,"height":220},"area":{"x":0,"y":25,"width":1440,"height":795}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The example's anchor has its centre at 1302, 666. Centred there, a 324 by 336 window
         // would start at 1140, 498 and reach 1464 and 834, past the area's edges at 1440 and 820,
         // so it is pushed back to 1116, 484.
         return json(Geometry::collapsedTargetFrame(size(arguments, "size"_L1), rect(arguments, "anchor"_L1),
                                                    rect(arguments, "area"_L1)));
     }},
    {u"MainWindow.keptOnScreen"_s,
     u"Which usable area a moved window belongs to (-1: none) and where it is put back on it"_s,
     uR"({"frame":{"x":-150,"y":-60,"width":208,"height":220},"areas":[{"x":0,"y":25,"width":1440,"height":795},{"x":-1440,"y":25,"width":1440,"height":795}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QRect frame = rect(arguments, "frame"_L1);
         QList<QRect> areas;
         for (const QJsonValue &area : array(arguments, "areas"_L1)) {
             if (!area.isObject())
                 throw Error(u"every entry of \"areas\" must be a rectangle"_s);
             areas.append(rectFrom(area.toObject()));
         }
         // The area is chosen first and the frame is then corrected against that area alone. Of
         // the example frame's 208 px of width, 150 lie over the second area and 58 over the
         // first.
         const int index = Geometry::areaIndexForFrame(frame, areas);
         // An index of -1 must never reach areas[index], so without a matching area the frame is
         // reported as null.
         return QJsonObject{{u"area"_s, index},
                            {u"frame"_s, index < 0 ? QJsonValue() : QJsonValue(json(Geometry::keptOnScreen(frame, areas[index])))}};
     }},
    {u"MainWindow.popoverFrame"_s,
     u"Where a card of a size goes beside an anchor: right with a gap when there is room, else left; inside the area"_s,
     uR"({"anchor":{"x":1198,"y":556,"width":208,"height":220},"size":{"width":168,"height":120},"area":{"x":0,"y":25,"width":1440,"height":795},"gap":8})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // In the example the anchor ends at 1406, and a gap of 8 plus a width of 168 would reach
         // 1582, past 1440. The card therefore goes left, to 1198 - 8 - 168 = 1022.
         return json(Geometry::popoverFrame(rect(arguments, "anchor"_L1), size(arguments, "size"_L1),
                                            rect(arguments, "area"_L1), whole(arguments, "gap"_L1)));
     }},
    {u"MainWindow.helpTipFrame"_s,
     u"Where the pet's help tooltip goes, first placed at tip, so that it covers neither the pet's window nor the open cards"_s,
     uR"({"tip":{"x":706,"y":360,"width":260,"height":22},"window":{"x":600,"y":300,"width":208,"height":220},"cards":[{"x":816,"y":350,"width":168,"height":120}],"area":{"x":0,"y":25,"width":1440,"height":795},"gap":8})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Tip, window and area are all plain rectangles, so swapping two of them still compiles;
         // the order has to follow the function's. The example tip spans x 706 to 966 and so
         // overlaps both the window and the card.
         return json(Geometry::helpTipFrame(rect(arguments, "tip"_L1), rect(arguments, "window"_L1),
                                            rects(arguments, "cards"_L1), rect(arguments, "area"_L1),
                                            whole(arguments, "gap"_L1)));
     }},
    {u"MainWindow.guideFrame"_s,
     u"Where the first-hover guide's card goes: above the pet's window, else below it, off the open cards"_s,
     uR"({"guide":{"width":128,"height":42},"window":{"x":600,"y":300,"width":208,"height":220},"cards":[],"area":{"x":0,"y":25,"width":1440,"height":795},"gap":8})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The guide comes as a size only, since its place is the result. The example has room
         // above the window: 300 - 8 - 42 = 250, well under the area's top at 25.
         return json(Geometry::guideFrame(size(arguments, "guide"_L1), rect(arguments, "window"_L1),
                                          rects(arguments, "cards"_L1), rect(arguments, "area"_L1),
                                          whole(arguments, "gap"_L1)));
     }},
    {u"MainWindow.toolbarTipFrame"_s,
     u"Where a compact toolbar button's tooltip goes: with the column's other tips, right of the column, else above or below the window, off the open cards"_s,
     uR"({"tip":{"width":60,"height":21},"widest":120,"button":{"x":1376,"y":627,"width":25,"height":25},"column":{"x":1367,"y":556,"width":39,"height":101},"window":{"x":1198,"y":556,"width":208,"height":220},"cards":[{"x":1022,"y":606,"width":168,"height":120}],"area":{"x":0,"y":25,"width":1440,"height":795},"gap":8})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // "widest" is passed besides the tip's own size so that the tips of one column can be
         // placed alike. In the example the column ends at 1406, and 8 + 120 more would reach
         // 1534, past 1440, so the place to the right is ruled out.
         return json(Geometry::toolbarTipFrame(size(arguments, "tip"_L1), whole(arguments, "widest"_L1),
                                               rect(arguments, "button"_L1), rect(arguments, "column"_L1),
                                               rect(arguments, "window"_L1), rects(arguments, "cards"_L1),
                                               rect(arguments, "area"_L1), whole(arguments, "gap"_L1)));
     }},
    {u"WindowResize.regionAt"_s, u"The resize handle under a point of the expanded window, and its rectangle"_s,
     uR"({"point":{"x":3,"y":3},"size":{"width":980,"height":700}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QSize window = size(arguments, "size"_L1);
         // The point is measured from the window's own top left corner, not the screen's. The same
         // size is used for the hit test and for the rectangle, so the reported handle belongs to
         // the region found; for "none" it is null.
         const WindowResizeRegion found = WindowResize::regionAt(point(arguments, "point"_L1), window);
         return QJsonObject{{u"region"_s, QString::fromLatin1(regionName(found))},
                            {u"handle"_s, found == WindowResizeRegion::none
                                              ? QJsonValue()
                                              : QJsonValue(json(WindowResize::handleRect(found, window)))}};
     }},
    {u"WindowResize.resizedFrame"_s,
     u"One resize step from the frame and pointer at the press to the pointer now, within the limits (0: none)"_s,
     uR"({"region":"left","frame":{"x":200,"y":100,"width":980,"height":700},"press":{"x":600,"y":400},"pointer":{"x":550,"y":400},"minimum":{"width":360,"height":280},"maximum":{"width":1600,"height":1100}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Movement is measured from the press, not from the step before, so repeated steps do not
         // add up errors. In the example the pointer moves 50 px left: the left edge goes from 200
         // to 150, the width from 980 to 1030, and the right edge stays at 1180.
         return json(WindowResize::resizedFrame(region(arguments), rect(arguments, "frame"_L1), point(arguments, "press"_L1),
                                                point(arguments, "pointer"_L1), size(arguments, "minimum"_L1),
                                                size(arguments, "maximum"_L1)));
     }},
    {u"PositionsCard.layout"_s, u"The positions card's visible rows, list height and scroll hint for a number of holdings"_s,
     uR"({"positions":4})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const int count = whole(arguments, "positions"_L1);
         // whole() lets negative numbers through for coordinates, so a count needs its own check.
         // Zero holdings is a valid case.
         if (count < 0)
             throw Error(u"argument \"positions\" must not be negative"_s);
         return QJsonObject{{u"visibleRows"_s, PositionsCard::visibleRowCount(count)},
                            {u"listHeight"_s, PositionsCard::listHeight(count)},
                            {u"scrollHint"_s, PositionsCard::showsScrollHint(count)}};
     }},
    {u"MainView.statusText"_s, u"The pet's status sentence for a shown return in percent (null: none yet)"_s,
     uR"({"return":-3})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Null and 0 are different questions: no return yet, against a return of exactly nothing.
         return MainViewModel::statusText(optionalNumber(arguments, "return"_L1));
     }},
    {u"MainView.compactReturnBadgeColor"_s,
     u"The return badge's colour (#AARRGGBB) for a shown return (null: none) under a price colour style"_s,
     uR"({"return":0.5,"style":"greenUpRedDown"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QColor colour = MainViewModel::compactReturnBadgeColor(optionalNumber(arguments, "return"_L1),
                                                                      enumeration<PriceColorStyle>(arguments, "style"_L1));
         // HexArgb keeps the alpha part, so a translucent badge colour can be told from an opaque
         // one.
         return colour.name(QColor::HexArgb);
     }},
}};

} // namespace
