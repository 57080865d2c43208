#include "Views/Kit/ShapeMask.h"

#include "Views/Kit/KitPainting.h"

#include <QPainter>
#include <QRgba64>

#include <cmath>

namespace {

// A premultiplied pixel times a / 255, rounded as the raster engine's blending rounds it.
uint scaled(uint pixel, uint a)
{
    uint redBlue = (pixel & 0xff00ff) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint alphaGreen = ((pixel >> 8) & 0xff00ff) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

} // namespace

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
    // The colour premultiplied as the painter's solid fill premultiplies it,
    // then each pixel scaled by its coverage as the fill's blending scales it.
    const uint colour = qPremultiply(fill.rgba64()).toArgb32();
    const int count = int(m_mask.sizeInBytes() / 4);
    const auto *coverage = reinterpret_cast<const uint *>(m_mask.constBits());
    auto *out = reinterpret_cast<uint *>(m_tinted.bits());
    for (int i = 0; i < count; ++i)
        out[i] = scaled(colour, qAlpha(coverage[i]));
    painter.drawImage(origin, m_tinted);
}
