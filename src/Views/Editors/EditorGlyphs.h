#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// The editors' line glyphs, drawn to fit a square: a clipboard with a pencil
// (the holding editor's badge), a cross (close), two opposed arrows (exchange
// rate), a function sign (the adjustment preview), plus, minus and a tick.
namespace EditorGlyphs {

enum class Glyph { pencilClipboard, xmark, arrowLeftRight, function, plus, minus, checkmark };

// Strokes about a tenth of the box wide; `weight` scales them (1: regular).
void paint(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour, double weight = 1);

// The glyph as a button icon of `size` pixels.
QIcon icon(Glyph glyph, const QColor &colour, int size, double weight = 1);

} // namespace EditorGlyphs
