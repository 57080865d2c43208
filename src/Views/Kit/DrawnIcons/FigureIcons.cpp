// The figures: the debug window's action symbols, each a few strokes and
// fills in a unit square, turned into one outline once and filled.
#include "Views/Kit/DrawnIcons/DrawnIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>
#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace DrawnIcons {

namespace {

// A symbol in a unit square centred on the origin: lines stroked with round
// ends, shapes filled; `cut` is punched out of the fills.
struct Shape {
    // Holds centre lines only; unitOutline() gives them their width.
    QPainterPath strokes;
    QPainterPath fills;
    QPainterPath cut;
    // In units of the square, so it scales with the icon: 0.09 is 1.8 pixels in a 20 pixel box. A
    // builder may change it, but one width serves all strokes of a symbol.
    double lineWidth = 0.09;
};

using Builder = std::function<void(Shape &)>;

// Needs at least one point, since the first is read unchecked. Each call begins a new subpath, so
// several separate lines can share one path.
void polyline(QPainterPath &path, std::initializer_list<QPointF> points)
{
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it)
        path.lineTo(*it);
}

// The two points must differ, as their distance is used as a divisor. For an arrow from (0, 0.38)
// to (0, -0.38) the unit vector is (0, -1) and the normal (1, 0), so the head's ends land at
// (0.26, -0.12) and (-0.26, -0.12), 45 degrees off the shaft.
void arrow(Shape &s, QPointF from, QPointF to)
{
    polyline(s.strokes, {from, to});
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    const QPointF unit = d / length;
    const QPointF normal(-unit.y(), unit.x());
    const double head = 0.26;
    polyline(s.strokes, {to - unit * head + normal * head, to, to - unit * head - normal * head});
}

void head(Shape &s, QPointF centre)
{
    s.fills.addEllipse(centre, 0.1, 0.1);
}

// Ten points, 36 degrees apart, alternate between the outer and the inner radius, starting
// straight up because y grows downwards.
QPolygonF starPolygon(double outer, double inner)
{
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 == 0 ? outer : inner;
        // A five-pointed star reaches further up than down, 0.46 against about 0.37, so the shift
        // of 0.03 brings it closer to the middle.
        points << QPointF(r * std::cos(angle), r * std::sin(angle) + 0.03);
    }
    // addPolygon() leaves its subpath open; repeating the first point closes the outline when it
    // is stroked.
    points << points.first();
    return points;
}

// `at` is the pointer's tip and the other points are offsets scaled by `size`. From (-0.2, -0.42)
// at size 0.9 the lowest point lies at y = -0.42 + 0.81 = 0.39.
void cursor(Shape &s, QPointF at, double size, bool filled)
{
    QPainterPath pointer;
    pointer.addPolygon(QPolygonF{at, at + QPointF(0, 0.8) * size, at + QPointF(0.22, 0.6) * size,
                                 at + QPointF(0.36, 0.9) * size, at + QPointF(0.48, 0.84) * size,
                                 at + QPointF(0.34, 0.55) * size, at + QPointF(0.6, 0.55) * size, at});
    pointer.closeSubpath();
    (filled ? s.fills : s.strokes).addPath(pointer);
}

// One unbroken line: top edge, diagonal, bottom edge.
void zed(QPainterPath &path, QPointF topLeft, double size)
{
    polyline(path, {topLeft, topLeft + QPointF(size, 0), topLeft + QPointF(0, size), topLeft + QPointF(size, size)});
}

// The recipes by symbol name. Negative y is up, and a stroke reaches half its width beyond its
// points, so lines near the edge of the square need that margin. The recipes run while the
// outlines are built, not at each drawing.
const QHash<QString, Builder> &builders()
{
    static const QHash<QString, Builder> all{
        {u"figure.stand"_s, [](Shape &s) {
             head(s, {0, -0.36});
             polyline(s.strokes, {{0, -0.22}, {0, 0.1}});
             polyline(s.strokes, {{-0.2, 0.02}, {-0.16, -0.16}, {0, -0.2}, {0.16, -0.16}, {0.2, 0.02}});
             // Both legs are one line bending at (0, 0.1), where the body line ends, so the joint
             // has no gap.
             polyline(s.strokes, {{-0.1, 0.44}, {0, 0.1}, {0.1, 0.44}});
         }},
        {u"figure.run"_s, [](Shape &s) {
             head(s, {0.12, -0.37});
             polyline(s.strokes, {{0.06, -0.22}, {-0.04, 0.08}});
             polyline(s.strokes, {{-0.24, -0.06}, {-0.06, -0.18}, {0.06, -0.2}, {0.16, -0.04}, {0.28, -0.02}});
             // This leg and the next both start at (-0.04, 0.08), the lower end of the body.
             polyline(s.strokes, {{-0.04, 0.08}, {0.16, 0.2}, {0.12, 0.44}});
             polyline(s.strokes, {{-0.04, 0.08}, {-0.18, 0.28}, {-0.36, 0.26}});
         }},
        {u"figure.walk"_s, [](Shape &s) {
             head(s, {0.04, -0.37});
             polyline(s.strokes, {{0.02, -0.22}, {0, 0.1}});
             polyline(s.strokes, {{-0.16, 0.02}, {0.02, -0.16}, {0.18, 0.0}});
             polyline(s.strokes, {{-0.14, 0.44}, {0, 0.1}, {0.12, 0.26}, {0.16, 0.44}});
         }},
        {u"face.smiling"_s, [](Shape &s) {
             s.strokes.addEllipse(QPointF(0, 0), 0.42, 0.42);
             s.fills.addEllipse(QPointF(-0.14, -0.1), 0.05, 0.06);
             s.fills.addEllipse(QPointF(0.14, -0.1), 0.05, 0.06);
             s.strokes.moveTo(-0.2, 0.08);
             // A quadratic curve does not reach its control point: the mouth is lowest at y =
             // 0.19, halfway between 0.08 and 0.3.
             s.strokes.quadTo(0, 0.3, 0.2, 0.08);
         }},
        {u"cloud.rain"_s, [](Shape &s) {
             QPainterPath cloud;
             cloud.addEllipse(QPointF(-0.18, -0.12), 0.18, 0.15);
             cloud.addEllipse(QPointF(0.04, -0.22), 0.22, 0.2);
             cloud.addEllipse(QPointF(0.24, -0.1), 0.16, 0.14);
             cloud.addRoundedRect(QRectF(-0.36, -0.14, 0.76, 0.18), 0.09, 0.09);
             // A painter path fills by the odd-even rule by default, so overlapping ellipses would
             // leave holes; simplified() merges them into one outline first.
             s.fills.addPath(cloud.simplified());
             for (double x : {-0.2, 0.02, 0.24})
                 polyline(s.strokes, {{x, 0.18}, {x - 0.06, 0.38}});
         }},
        {u"hand.wave"_s, [](Shape &s) {
             s.fills.addRoundedRect(QRectF(-0.24, -0.06, 0.42, 0.42), 0.16, 0.16);
             // `x` is the middle of a finger 0.1 wide: the first one spans -0.24 to -0.14.
             for (const auto &[x, top] : {std::pair{-0.19, -0.3}, {-0.07, -0.4}, {0.05, -0.38}, {0.15, -0.26}})
                 s.fills.addRoundedRect(QRectF(x - 0.05, top, 0.1, 0.4), 0.05, 0.05);
             s.fills.addRoundedRect(QRectF(0.1, 0.02, 0.28, 0.1), 0.05, 0.05);
             s.strokes.moveTo(-0.42, -0.18);
             s.strokes.quadTo(-0.46, 0.0, -0.38, 0.12);
         }},
        {u"arrow.up"_s, [](Shape &s) { arrow(s, {0, 0.38}, {0, -0.38}); }},
        {u"arrow.down"_s, [](Shape &s) { arrow(s, {0, -0.38}, {0, 0.38}); }},
        {u"arrow.left"_s, [](Shape &s) { arrow(s, {0.38, 0}, {-0.38, 0}); }},
        {u"arrow.right"_s, [](Shape &s) { arrow(s, {-0.38, 0}, {0.38, 0}); }},
        {u"arrow.up.right"_s, [](Shape &s) { arrow(s, {-0.3, 0.3}, {0.3, -0.3}); }},
        {u"arrow.down.right"_s, [](Shape &s) { arrow(s, {-0.3, -0.3}, {0.3, 0.3}); }},
        {u"zzz"_s, [](Shape &s) {
             zed(s.strokes, {-0.42, 0.08}, 0.3);
             zed(s.strokes, {-0.02, -0.14}, 0.22);
             zed(s.strokes, {0.28, -0.36}, 0.15);
             // The smallest letter is only 0.15 high, so a thinner line keeps its edges apart:
             // 0.075 stays open between top and bottom instead of 0.06.
             s.lineWidth = 0.075;
         }},
        {u"text.magnifyingglass"_s, [](Shape &s) {
             polyline(s.strokes, {{-0.42, -0.3}, {0.3, -0.3}});
             // The lower two lines stop short of the lens, whose left edge is at 0.12 - 0.17 =
             // -0.05.
             polyline(s.strokes, {{-0.42, -0.08}, {-0.1, -0.08}});
             polyline(s.strokes, {{-0.42, 0.14}, {-0.16, 0.14}});
             s.strokes.addEllipse(QPointF(0.12, 0.12), 0.17, 0.17);
             // The handle starts on the lens itself: (0.24, 0.24) is about 0.17 from its centre.
             polyline(s.strokes, {{0.24, 0.24}, {0.4, 0.4}});
         }},
        {u"bolt.fill"_s, [](Shape &s) {
             s.fills.addPolygon(QPolygonF{{0.1, -0.46}, {-0.28, 0.06}, {-0.02, 0.06}, {-0.1, 0.46}, {0.28, -0.08},
                                          {0.02, -0.08}, {0.1, -0.46}});
         }},
        {u"bandage"_s, [](Shape &s) {
             QPainterPath strip;
             strip.addRoundedRect(QRectF(-0.46, -0.15, 0.92, 0.3), 0.15, 0.15);
             QPainterPath pad;
             pad.addRect(QRectF(-0.14, -0.12, 0.28, 0.24));
             // With y pointing down a negative angle turns anticlockwise, raising the right end.
             // Strip and pad share the turn about the origin, so they stay aligned.
             const QTransform turn = QTransform().rotate(-40);
             s.strokes.addPath(turn.map(strip));
             s.strokes.addPath(turn.map(pad));
         }},
        {u"exclamationmark.triangle"_s, [](Shape &s) {
             QPainterPath triangle;
             triangle.addPolygon(QPolygonF{{0, -0.4}, {0.44, 0.36}, {-0.44, 0.36}, {0, -0.4}});
             s.strokes.addPath(triangle);
             polyline(s.strokes, {{0, -0.12}, {0, 0.1}});
             s.fills.addEllipse(QPointF(0, 0.23), 0.05, 0.05);
         }},
        {u"play.rectangle"_s, [](Shape &s) {
             s.strokes.addRoundedRect(QRectF(-0.44, -0.32, 0.88, 0.64), 0.12, 0.12);
             // The triangle's box sits right of the middle, but its centre of gravity is at x =
             // -0.01, which makes it look centred.
             s.fills.addPolygon(QPolygonF{{-0.1, -0.15}, {0.17, 0}, {-0.1, 0.15}, {-0.1, -0.15}});
         }},
        {u"waveform.path.ecg"_s, [](Shape &s) {
             polyline(s.strokes, {{-0.46, 0.02}, {-0.24, 0.02}, {-0.14, -0.2}, {-0.02, 0.32}, {0.1, -0.38}, {0.2, 0.12},
                                  {0.28, 0.02}, {0.46, 0.02}});
         }},
        {u"star"_s, [](Shape &s) {
             s.strokes.addPolygon(starPolygon(0.46, 0.2));
             s.lineWidth = 0.08;
         }},
        {u"star.fill"_s, [](Shape &s) { s.fills.addPolygon(starPolygon(0.48, 0.21)); }},
        {u"cursorarrow"_s, [](Shape &s) {
             cursor(s, {-0.2, -0.42}, 0.9, false);
             s.lineWidth = 0.07;
         }},
        {u"cursorarrow.motionlines"_s, [](Shape &s) {
             cursor(s, {-0.04, -0.42}, 0.85, true);
             polyline(s.strokes, {{-0.44, -0.1}, {-0.2, -0.1}});
             polyline(s.strokes, {{-0.4, 0.08}, {-0.16, 0.08}});
             polyline(s.strokes, {{-0.36, 0.26}, {-0.12, 0.26}});
         }},
        {u"square.grid.2x2"_s, [](Shape &s) {
             // The squares span -0.42 to -0.06 and 0.06 to 0.42. Of the 0.12 between them the 0.08
             // line takes half a width on each side, leaving 0.04 open.
             for (double x : {-0.42, 0.06})
                 for (double y : {-0.42, 0.06})
                     s.strokes.addRoundedRect(QRectF(x, y, 0.36, 0.36), 0.08, 0.08);
             s.lineWidth = 0.08;
         }},
    };
    return all;
}

// The symbol as one filled outline in the unit square.
QPainterPath unitOutline(const Builder &build)
{
    Shape shape;
    build(shape);
    QPainterPathStroker stroker;
    stroker.setWidth(shape.lineWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The cut punches the fills only; strokes lie over it.
    QPainterPath fills = shape.fills;
    if (!shape.cut.isEmpty())
        fills = fills.subtracted(shape.cut);
    // Widening the lines into an area and joining it with the fills leaves a single shape to fill,
    // whose line widths scale along with it.
    return stroker.createStroke(shape.strokes).united(fills);
}

} // namespace

// The first call builds every outline; later calls return the same table. It is constant and lives
// until the program ends, so pointers to its entries stay valid.
const QHash<QString, Draw> &figureIcons()
{
    static const QHash<QString, Draw> all = [] {
        QHash<QString, Draw> out;
        for (auto it = builders().cbegin(); it != builders().cend(); ++it) {
            // The outline is computed once, at insertion, and stored in the lambda. Drawing only
            // maps and fills it, so the painter's pen has no effect on these symbols.
            out.insert(it.key(), [outline = unitOutline(it.value())](QPainter &p, const QRectF &box) {
                const double side = std::min(box.width(), box.height());
                QTransform toBox;
                toBox.translate(box.center().x(), box.center().y());
                // The last operation added is applied first: points are scaled about the origin,
                // then moved to the centre. In a 20 by 16 box at the origin the side is 16, and
                // (0.5, -0.5) lands at (18, 0). In the other order the centre would be scaled too.
                toBox.scale(side, side);
                p.fillPath(toBox.map(outline), Qt::white);
            });
        }
        return out;
    }();
    return all;
}

} // namespace DrawnIcons
