#pragma once

#include "Pet/Drawing/Glyphs.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;

// A figure as a list of simple elements that the painter only draws. Every
// element is laid out in a box centred on the figure's centre, turned about
// the box centre (positive clockwise), then moved by its offset; y grows
// downward. Tests read the list; the painter never decides anything.
namespace PetDrawing {

enum class Shape {
    roundedRect, // fills its box with cornerRadius
    capsule,     // rounded rectangle with half the shorter side as radius
    circle,      // the largest circle centred in the box
    smileArc,    // open curve: top corners through the middle, stroked only
    glyph,       // a symbol centred in its own box
};

// A solid colour, or a linear gradient from the box's top-left corner to
// its bottom-right corner.
struct Paint {
    QColor color;
    std::optional<QColor> gradientEnd;

    static Paint solid(QColor c) { return {c, std::nullopt}; }
    static Paint gradient(QColor from, QColor to) { return {from, to}; }
    bool operator==(const Paint &other) const = default;
};

struct Stroke {
    QColor color;
    double width = 1;
    Qt::PenCapStyle cap = Qt::FlatCap;
    bool operator==(const Stroke &other) const = default;
};

// The element's silhouette in a colour, blurred, beneath it.
struct Halo {
    QColor color;
    double radius = 0;
    bool operator==(const Halo &other) const = default;
};

struct Element {
    const char *name = "";
    Shape shape = Shape::roundedRect;
    QSizeF size;
    double cornerRadius = 0;
    double turnDegrees = 0;
    QPointF offset;
    std::optional<Paint> fill;
    std::optional<Stroke> stroke;
    std::optional<Halo> halo;
    Glyph glyph = Glyph::arrowUp;
    GlyphWeight weight = GlyphWeight::bold;
    double pointSize = 0;

    // The outline in box coordinates, centred on (0, 0).
    QPainterPath path() const;
    // A point given in box coordinates (from the box centre), in figure
    // coordinates (from the figure centre).
    QPointF mapToFigure(QPointF local) const;
};

using DisplayList = std::vector<Element>;

// Draws the list with the figure's centre at `centre`.
void render(QPainter &painter, const DisplayList &list, QPointF centre);

// The first element of that name, or nullptr.
const Element *find(const DisplayList &list, const char *name);

} // namespace PetDrawing

// The bull's smile: from the top-left corner to the top-right corner through
// a quadratic whose control point is the middle of the bottom edge, so its
// lowest point lies halfway down the rectangle.
namespace SmileArc {
QPainterPath path(const QRectF &rect);
}
