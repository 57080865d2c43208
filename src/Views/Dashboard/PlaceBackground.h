#pragma once

#include <QColor>
#include <QRect>
#include <QRegion>

class QPainter;

// The tint a dashboard place lays over the panel. The places fill the panel
// to its bottom edge, so the tint keeps to the panel's rounded bottom corners.
namespace PlaceBackground {

void paint(QPainter &painter, const QRect &place, const QRegion &dirty, const QColor &colour);

} // namespace PlaceBackground
