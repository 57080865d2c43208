#pragma once

#include <QPainterPath>
#include <QSizeF>

// Our drawings of the few symbols the pets use: arrows, stars, a chevron, a
// drop, a dollar sign, the filled arrow discs and the padlocks that mark a
// return standing in for the live one. Each is built for a point
// size and a weight, centred on the origin; its box is the path's extent.
namespace PetDrawing {

enum class Glyph {
    arrowUp,
    arrowDown,
    sparkle,  // one four-pointed star
    sparkles, // a small cluster of stars
    chevronUp,
    dropFill,
    dollar,
    arrowUpCircleFill,
    arrowDownCircleFill,
    lockFill,     // closed padlock: a locked demonstration return
    lockOpenFill, // open padlock: a debugging mock, not kept
};

enum class GlyphWeight { bold, black };

// Centred on (0, 0). The unit shapes are built once per glyph and weight.
QPainterPath glyphPath(Glyph glyph, GlyphWeight weight, double pointSize);
QSizeF glyphSize(Glyph glyph, GlyphWeight weight, double pointSize);

// The symbol name each glyph stands for ("arrow.up", "sparkles", "$"…).
const char *glyphName(Glyph glyph);

} // namespace PetDrawing
