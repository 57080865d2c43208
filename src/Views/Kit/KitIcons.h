#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// Every symbol any window shows, one table named by symbol ("plus",
// "arrow.clockwise", "pin.fill"…): our own SVGs in the resource folder
// :/kit/icons, and the symbols drawn in code (DrawnIcons: lines, solid
// shapes, the debug window's figures). They are drawn white on transparent
// and tinted when painted, so one drawing serves every colour. Rendered
// pixmaps are cached per symbol, size, colour, device pixel ratio and weight.
namespace KitIcons {

// Every symbol the set has.
QStringList names();
bool has(const QString &symbol);

// The symbol tinted with `colour`, `side` logical pixels square. A symbol
// the set lacks gives a null pixmap (and says so once on the debug log).
// `weight` thickens the lines of a symbol drawn in code (1: a tenth of the
// side); an SVG symbol keeps its own.
QPixmap pixmap(const QString &symbol, int side, const QColor &colour, double devicePixelRatio = 1, double weight = 1);

// Paints the symbol centred in `box` (fitted to its shorter side), rendered
// at the resolution the painter's device and transform give it.
void paint(QPainter &painter, const QString &symbol, const QRectF &box, const QColor &colour, double weight = 1);

// The symbol as an icon of `side` pixels (menus, buttons), sharp at twice the size too.
QIcon icon(const QString &symbol, const QColor &colour, int side, double weight = 1);

} // namespace KitIcons
