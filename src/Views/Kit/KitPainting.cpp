/*
 * Sizes fonts in pixels and paints shadows and rounded boxes with a caller's painter. The font
 * helpers build on one another, and filling and outlining share one path builder, so a box keeps
 * the same radius limit in both. Painter state changed here is saved and restored around the
 * drawing.
 */
#include "Views/Kit/KitPainting.h"

#include "Views/Kit/KitFonts.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace KitPainting {

QFont pixelFont(const QFont &base, int pixels, QFont::Weight weight)
{
    QFont font = base;
    // Qt rejects a pixel size of 0 or less, so 1 is the floor.
    font.setPixelSize(std::max(1, pixels));
    font.setWeight(weight);
    return font;
}

QFont pixelFont(int pixels, QFont::Weight weight)
{
    return pixelFont(QApplication::font(), pixels, weight);
}

QFont monospacedPixelFont(int pixels, QFont::Weight weight)
{
    return KitFonts::monospaced(pixelFont(pixels, weight));
}

void paintSoftShadow(QPainter &painter, const QRectF &shape, double radius, int blur, QPointF offset, double opacity)
{
    if (blur <= 0)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    // Each ring adds a little darkness; together they fall off smoothly.
    for (int step = blur; step > 0; --step) {
        const double fraction = 1.0 - double(step) / (blur + 1);
        // With blur 4 and opacity 0.4, the outermost ring has fraction 0.2 and alpha 0.01, the
        // innermost 0.8 and 0.16.
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(opacity * fraction * fraction * 2.5 / blur)));
        const double grow = step / 2.0;
        painter.drawRoundedRect(shape.translated(offset).adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
    painter.restore();
}

QPainterPath roundedBoxPath(const QRectF &box, double radius)
{
    QPainterPath path;
    // A 100 by 20 box with radius 50 gets 10, a capsule.
    const double r = std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2);
    path.addRoundedRect(box, r, r);
    return path;
}

void paintRoundedBox(QPainter &painter, const QRectF &box, double radius, const QBrush &fill, const QColor &outline,
                     double outlineWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(roundedBoxPath(box, radius));
    if (outline.alpha() > 0 && outlineWidth > 0) {
        // A pen straddles its path: a width of 1 needs an inset of 0.5 to keep the stroke inside
        // the box, and a radius of 8 becomes 7.5.
        const double inset = outlineWidth / 2;
        painter.setPen(QPen(outline, outlineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedBoxPath(box.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset)));
    }
    painter.restore();
}

} // namespace KitPainting
