#include "Views/Dashboard/PlaceBackground.h"

#include "MainView/DashboardFrame.h"
#include "Views/Kit/KitPainting.h"

#include <QPainter>

namespace PlaceBackground {

void paint(QPainter &painter, const QRect &place, const QRect &dirty, const QColor &colour)
{
    const double radius = DashboardFrame::cornerRadius;
    const QRectF area(place);
    // Away from the bottom corners a plain fill will do.
    if (dirty.bottom() < area.bottom() - radius) {
        painter.fillRect(dirty, colour);
        return;
    }
    // The panel's own corner shape; its top corners lie above the place, clipped away.
    const QPainterPath shape = KitPainting::roundedBoxPath(area.adjusted(0, -radius, 0, 0), radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(dirty.intersected(place));
    painter.fillPath(shape, colour);
    painter.restore();
}

} // namespace PlaceBackground
