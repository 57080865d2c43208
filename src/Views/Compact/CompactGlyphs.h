#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// Small line glyphs for the compact toolbar and the pet's menu, drawn to fit
// a square: a bell (news), a ladybug (debug), a gear (settings).
namespace CompactGlyphs {

enum class Glyph { bell, ladybug, gear, closeCircle };

void paint(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour);

// The glyph as a menu icon in the palette's text colour.
QIcon icon(Glyph glyph, const QColor &colour);

} // namespace CompactGlyphs
