#pragma once

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <vector>

class QPainter;

namespace Art {

// Paths in design units, built around a centre point.
namespace Shapes {
QPainterPath ellipse(QPointF centre, double rx, double ry);
QPainterPath circle(QPointF centre, double radius);
QPainterPath roundedRect(const QRectF &rect, double radius);
// The outline of a stroke along `line`, with round caps and joins.
QPainterPath thick(const QPainterPath &line, double width);
QPolygonF starPolygon(QPointF centre, double outer, double inner, int points, double rotationDegrees);
QPainterPath star(QPointF centre, double outer, double inner, int points, double rotationDegrees);
QPolygonF hexagon(QPointF centre, double radius);
QPainterPath spiral(QPointF centre, double radius, double turns, double rotationDegrees);
} // namespace Shapes

// The pixel-space parts of one frame in drawing order. Rendering paints a
// light rim under every part that asks for one, then the parts themselves
// with a dark outline, so the figure stands out on any background.
class Sketch {
public:
    explicit Sketch(QColor outline);

    static QColor outlineColorFor(QColor body);
    // A soft light-from-the-top-left fill for a part within `bounds`.
    static QBrush shade(QColor colour, const QRectF &bounds);

    QColor outline() const { return m_outline; }

    // Filled and outlined; `brush` replaces the plain colour when given.
    void part(const QPainterPath &path, const QColor &colour, bool halo = true, const QBrush &brush = QBrush());
    // Filled, rimmed, and edged in its own colour: small bright effects.
    void badge(const QPainterPath &path, const QColor &fill, const QColor &edge);
    // Filled only: details inside a part.
    void flat(const QPainterPath &path, const QBrush &brush);
    // A stroke of `width` pixels.
    void line(const QPainterPath &path, const QColor &colour, double width, bool halo = false);
    // A stroke kept inside `clip`.
    void clippedLine(const QPainterPath &path, const QPainterPath &clip, const QColor &colour, double width);

    void render(QPainter &painter) const;
    // Extent of the rimmed parts.
    QRectF bounds() const;

private:
    struct Shape {
        QPainterPath path;
        QBrush fill;
        QPen pen;
        bool halo = false;
    };
    QColor m_outline;
    std::vector<Shape> m_shapes;
};

} // namespace Art
