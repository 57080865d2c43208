#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// Our own line and solid icons, one SVG each in the resource folder
// :/kit/icons, named by symbol ("plus", "arrow.clockwise", "pin.fill"…).
// They are drawn white on transparent and tinted when painted, so one file
// serves every colour. Rendered pixmaps are cached per symbol, size, colour
// and device pixel ratio.
namespace KitIcons {

// Every symbol the set has.
QStringList names();
bool has(const QString &symbol);

// The symbol tinted with `colour`, `side` logical pixels square. A symbol
// the set lacks gives a null pixmap (and says so once on the debug log).
QPixmap pixmap(const QString &symbol, int side, const QColor &colour, double devicePixelRatio = 1);

// Paints the symbol centred in `box` (fitted to its shorter side), rendered
// at the resolution the painter's device and transform give it.
void paint(QPainter &painter, const QString &symbol, const QRectF &box, const QColor &colour);

} // namespace KitIcons
