#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// Small line glyphs for the compact toolbar, the news card and the pet's
// menu, drawn to fit a square: a bell (news), a ladybug (debug), a gear
// (settings), a bolt (the news card's title), a circular arrow (refresh), a
// crossed-out eye (hide all) and a cross (hide one).
namespace CompactGlyphs {

enum class Glyph { bell, ladybug, gear, closeCircle, bolt, refresh, eyeSlash, xmark };

void paint(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour);

// The glyph as a menu icon in the palette's text colour.
QIcon icon(Glyph glyph, const QColor &colour);

} // namespace CompactGlyphs
