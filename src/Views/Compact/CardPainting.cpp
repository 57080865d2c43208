/*
 * Derives pixel-sized fonts from a base font and fakes a blurred shadow by stacking translucent
 * rounded rectangles.
 */
#include "Views/Compact/CardPainting.h"

#include <QColor>
#include <QPainter>

namespace CardPainting {

QFont pixelFont(const QFont &base, int pixels, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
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
        // Drawn from the largest ring inwards, each stronger than the last: with blur 10 and
        // opacity 0.4 the outermost has alpha about 0.0008, the innermost about 0.083.
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(opacity * fraction * fraction * 2.5 / blur)));
        const double grow = step / 2.0;
        painter.drawRoundedRect(shape.translated(offset).adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
    painter.restore();
}

} // namespace CardPainting
