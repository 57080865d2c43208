#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>

class QPainter;

// Drawing helpers shared by the compact pet's cards, badge and guide.
namespace CardPainting {

// The font at a size in pixels (the design's points are screen pixels here).
QFont pixelFont(const QFont &base, int pixels, QFont::Weight weight);

// A soft black shadow under a rounded rectangle: the shape repeated outwards
// over `blur` pixels with falling opacity, moved by `offset`.
void paintSoftShadow(QPainter &painter, const QRectF &shape, double radius, int blur, QPointF offset, double opacity);

} // namespace CardPainting
