#include "Views/Kit/ShapeMask.h"

#include "Views/Kit/KitPainting.h"

#include <QPainter>

#include <cmath>

void RoundedBoxMask::paint(QPainter &painter, const QRectF &box, double radius, const QColor &fill)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    // Whole pixels around the box; the box keeps its fraction within them.
    const QPoint origin(int(std::floor(box.left())), int(std::floor(box.top())));
    const QRectF inside = box.translated(-origin);
    const QSize pixels((QSizeF(std::ceil(inside.right()), std::ceil(inside.bottom())) * ratio).toSize());
    if (m_mask.size() != pixels || m_mask.devicePixelRatio() != ratio || m_box != inside || m_radius != radius) {
        // Opaque white: each pixel's alpha is the coverage the fill would give it.
        m_mask = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_mask.setDevicePixelRatio(ratio);
        m_mask.fill(Qt::transparent);
        QPainter mask(&m_mask);
        KitPainting::paintRoundedBox(mask, inside, radius, Qt::white, Qt::transparent);
        m_tinted = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_tinted.setDevicePixelRatio(ratio);
        m_box = inside;
        m_radius = radius;
    }
    {
        QPainter tint(&m_tinted);
        // The colour as the painter's own fill would premultiply it, then scaled by the coverage.
        tint.setCompositionMode(QPainter::CompositionMode_Source);
        tint.fillRect(QRectF(QPointF(), m_tinted.deviceIndependentSize()), fill);
        tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        tint.drawImage(0, 0, m_mask);
    }
    painter.drawImage(origin, m_tinted);
}
