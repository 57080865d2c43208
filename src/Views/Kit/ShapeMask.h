#pragma once

#include <QImage>
#include <QRectF>

class QColor;
class QPainter;

// A rounded box's coverage, traced once: laid down in any colour it gives
// the very pixels KitPainting::paintRoundedBox fills (without an outline),
// without tracing the path again at every frame of an animation.
class RoundedBoxMask {
public:
    // The painter's transform must be a whole-pixel translation.
    void paint(QPainter &painter, const QRectF &box, double radius, const QColor &fill);

private:
    QImage m_mask;
    QImage m_tinted;
    QRectF m_box;
    double m_radius = -1;
};
