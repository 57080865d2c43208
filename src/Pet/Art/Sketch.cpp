/*
 * Collects styled paths and paints them as one figure. Each drawing call appends a shape with its
 * fill, pen and rim flag, and nothing reaches the painter until render walks the list. The order
 * of the calls is therefore the stacking order. The rim flag matters twice: it selects what gets a
 * light edge and what counts towards the bounds. The shape helpers only build paths and keep no
 * state.
 */
#include "Pet/Art/Sketch.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>
#include <numbers>

namespace Art {

namespace {

constexpr double kOutlineWidth = 3.2;
constexpr double kHaloWidth = 2.6;
const QColor kHalo(255, 255, 255, 235);
const QColor kInk(0x33, 0x23, 0x2e);

QPen roundPen(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

namespace Shapes {

QPainterPath ellipse(QPointF centre, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

QPainterPath circle(QPointF centre, double radius)
{
    return ellipse(centre, radius, radius);
}

QPainterPath roundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Simplifying merges the overlaps where the line bends or crosses itself, so an outline drawn
// around the result has no seams inside.
QPainterPath thick(const QPainterPath &line, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line).simplified();
}

// Outer and inner points alternate, starting with an outer one straight up at rotation 0 and going
// clockwise on screen. Five points give ten vertices, 36 degrees apart.
QPolygonF starPolygon(QPointF centre, double outer, double inner, int points, double rotationDegrees)
{
    QPolygonF polygon;
    for (int i = 0; i < points * 2; ++i) {
        const double a = (rotationDegrees + 180.0 * i / points) * std::numbers::pi / 180.0;
        const double r = i % 2 == 0 ? outer : inner;
        polygon << centre + QPointF(r * std::sin(a), -r * std::cos(a));
    }
    return polygon;
}

QPainterPath star(QPointF centre, double outer, double inner, int points, double rotationDegrees)
{
    QPainterPath path;
    path.addPolygon(starPolygon(centre, outer, inner, points, rotationDegrees));
    path.closeSubpath();
    return path;
}

QPolygonF hexagon(QPointF centre, double radius)
{
    QPolygonF polygon;
    // Seven vertices for six corners: the last repeats the first, which closes the polygon when it
    // is drawn as a line.
    for (int i = 0; i <= 6; ++i) {
        const double a = (30 + 60.0 * i) * std::numbers::pi / 180.0;
        polygon << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
    }
    return polygon;
}

// Grows evenly from the centre to the full radius, with 24 segments per turn, so two turns take
// 48. The step count is a divisor, so turns must be at least 1/24.
QPainterPath spiral(QPointF centre, double radius, double turns, double rotationDegrees)
{
    QPainterPath path;
    const int steps = int(turns * 24);
    for (int i = 0; i <= steps; ++i) {
        const double f = double(i) / steps;
        const double a = (rotationDegrees + f * turns * 360.0) * std::numbers::pi / 180.0;
        const QPointF point = centre + QPointF(radius * f * std::cos(a), radius * f * std::sin(a));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    return path;
}

} // namespace Shapes

Sketch::Sketch(QColor outline)
    : m_outline(std::move(outline))
{
}

// Mixes 80 % ink with 20 % body colour; the red of a white body becomes 0.2 + 0.8 * 0.2 = 0.36.
// The body's alpha is dropped, so the outline is opaque.
QColor Sketch::outlineColorFor(QColor body)
{
    // A dark ink tinted by the body, so outlines look drawn, not stamped.
    const double t = 0.8;
    return QColor::fromRgbF(float(body.redF() * (1 - t) + kInk.redF() * t),
                            float(body.greenF() * (1 - t) + kInk.greenF() * t),
                            float(body.blueF() * (1 - t) + kInk.blueF() * t));
}

// The gradient is placed in the coordinates of the bounds, so they must be in the same space as
// the path. For a 100 by 100 box the highlight sits at (35, 30) and the radius is 85.
QBrush Sketch::shade(QColor colour, const QRectF &bounds)
{
    QRadialGradient gradient(bounds.left() + bounds.width() * 0.35, bounds.top() + bounds.height() * 0.3,
                             std::max(bounds.width(), bounds.height()) * 0.85);
    gradient.setColorAt(0, colour.lighter(112));
    gradient.setColorAt(0.55, colour);
    gradient.setColorAt(1, colour.darker(112));
    return QBrush(gradient);
}

void Sketch::part(const QPainterPath &path, const QColor &colour, bool halo, const QBrush &brush)
{
    // A default-constructed brush has the style NoBrush, which stands for no brush given.
    m_shapes.push_back({path, brush.style() == Qt::NoBrush ? QBrush(colour) : brush, roundPen(m_outline, kOutlineWidth), halo});
}

void Sketch::badge(const QPainterPath &path, const QColor &fill, const QColor &edge)
{
    m_shapes.push_back({path, QBrush(fill), roundPen(edge, 1.8), true});
}

void Sketch::flat(const QPainterPath &path, const QBrush &brush)
{
    m_shapes.push_back({path, brush, QPen(Qt::NoPen), false});
}

void Sketch::line(const QPainterPath &path, const QColor &colour, double width, bool halo)
{
    m_shapes.push_back({path, QBrush(Qt::NoBrush), roundPen(colour, width), halo});
}

// Turns the stroke into a filled area first, because only an area can be cut to the clip with its
// full width. It has no rim and doesn't count towards the bounds.
void Sketch::clippedLine(const QPainterPath &path, const QPainterPath &clip, const QColor &colour, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    flat(stroker.createStroke(path).intersected(clip), colour);
}

void Sketch::render(QPainter &painter) const
{
    // All rims go down before any part; otherwise the rim of a later part would cut across the
    // parts already painted.
    for (const Shape &shape : m_shapes) {
        if (!shape.halo)
            continue;
        // A stroke is centred on its path, so half of each width falls outside. An outlined part
        // gets 3.2 + 5.2 = 8.4, reaching 4.2 out; the outline covers 1.6 of that and 2.6 stays
        // visible.
        const double width = (shape.pen.style() == Qt::NoPen ? 0 : shape.pen.widthF()) + 2 * kHaloWidth;
        painter.strokePath(shape.path, roundPen(kHalo, width));
        if (shape.fill.style() != Qt::NoBrush)
            painter.fillPath(shape.path, kHalo);
    }
    for (const Shape &shape : m_shapes) {
        if (shape.fill.style() != Qt::NoBrush)
            painter.fillPath(shape.path, shape.fill);
        if (shape.pen.style() != Qt::NoPen)
            painter.strokePath(shape.path, shape.pen);
    }
}

// Measures the bare paths without pen or rim width, so the painted figure reaches slightly
// further. With no rimmed shapes the result is an empty rectangle.
QRectF Sketch::bounds() const
{
    QRectF box;
    for (const Shape &shape : m_shapes)
        if (shape.halo)
            box = box.united(shape.path.boundingRect());
    return box;
}

} // namespace Art
