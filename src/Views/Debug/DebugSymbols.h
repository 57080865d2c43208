#pragma once

#include <QColor>
#include <QRectF>
#include <QStringView>

class QPainter;

// Our drawings of the symbols the debug window, the pet picker and the shop
// name (the sixteen actions' icons, the panel's headers and buttons), keyed
// by the symbol names the view-models give ("hand.wave", "pin.fill"…). Each
// is a few strokes and fills drawn to fit a square. A name not drawn here is
// taken from the widget kit's icons (KitIcons).
namespace DebugSymbols {

bool has(QStringView name);
// Nothing is drawn for an unknown name.
void paint(QPainter &painter, QStringView name, const QRectF &box, const QColor &colour);

} // namespace DebugSymbols
