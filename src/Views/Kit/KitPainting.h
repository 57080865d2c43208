#pragma once

#include "ViewModels/Shared/Palette.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

// Drawing helpers every window shares: fonts sized in pixels (the design's
// points are screen pixels here), white and colours at an opacity, soft
// shadows, rounded boxes and capsules with a thin outline.
namespace KitPainting {

// The font at a size in pixels.
QFont pixelFont(const QFont &base, int pixels, QFont::Weight weight);
// The application font at a size in pixels.
QFont pixelFont(int pixels, QFont::Weight weight);
// The system's fixed-width font at a size in pixels (codes and clock times).
QFont monospacedPixelFont(int pixels, QFont::Weight weight);

// White and colours at an opacity: the palette's.
using Palette::faded;
using Palette::white;
using Palette::withOpacity;

// A soft black shadow under a rounded rectangle: the shape repeated outwards
// over `blur` pixels with falling opacity, moved by `offset`.
void paintSoftShadow(QPainter &painter, const QRectF &shape, double radius, int blur, QPointF offset, double opacity);

// A rounded rectangle filled with `fill` and outlined (1 px, inside the
// rectangle) with `outline`; either may be transparent. A radius of half the
// height or more gives a capsule.
void paintRoundedBox(QPainter &painter, const QRectF &box, double radius, const QBrush &fill, const QColor &outline,
                     double outlineWidth = 1);
QPainterPath roundedBoxPath(const QRectF &box, double radius);

} // namespace KitPainting
