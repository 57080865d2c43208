#pragma once

#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

// The kit's symbols drawn in code rather than kept as SVG files, in three
// families: lines (most editor and settings symbols), solid shapes (the
// settings' filled symbols and the padlocks) and figures (the debug window's
// action symbols). Each draws in white into a square box in logical pixels;
// KitIcons tints and caches the result. Only KitIcons reads these.
namespace DrawnIcons {

// The painter comes antialiased, with a white pen a tenth of the box wide
// (times the caller's weight, at least a pixel), round caps and joins, and no
// brush. Filled parts are drawn white; parts punched out of a shape are
// drawn with CompositionMode_DestinationOut.
using Draw = std::function<void(QPainter &painter, const QRectF &box)>;

const Draw *find(const QString &symbol);
QStringList names();

const QHash<QString, Draw> &lineIcons();
const QHash<QString, Draw> &shapeIcons();
const QHash<QString, Draw> &figureIcons();

} // namespace DrawnIcons
