#include "Views/Dashboard/PlaceBackground.h"

#include "ViewModels/Dashboard/DashboardFrame.h"
#include "Views/Kit/KitPainting.h"

#include <QPainter>

namespace PlaceBackground {

void paint(QPainter &painter, const QRect &place, const QRegion &dirty, const QColor &colour)
{
    const double radius = DashboardFrame::cornerRadius;
    const QRectF area(place);
    // Patch by patch: the bounding box of cells far apart would fill all that lies between them.
    for (const QRect &patch : dirty) {
        // Away from the bottom corners a plain fill will do.
        if (patch.bottom() < area.bottom() - radius) {
            painter.fillRect(patch, colour);
            continue;
        }
        // The panel's own corner shape; its top corners lie above the place, clipped away.
        const QPainterPath shape = KitPainting::roundedBoxPath(area.adjusted(0, -radius, 0, 0), radius);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(patch.intersected(place));
        painter.fillPath(shape, colour);
        painter.restore();
    }
}

} // namespace PlaceBackground
