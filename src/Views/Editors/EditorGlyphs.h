#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// The editors' line glyphs, drawn to fit a square: a clipboard with a pencil
// (the holding editor's badge), a cross (close), two opposed arrows (exchange
// rate), a function sign (the adjustment preview), plus, minus and a tick;
// for the trade journal a calendar, chevrons, a bin, a bulleted list and a dot.
namespace EditorGlyphs {

enum class Glyph {
    pencilClipboard,
    xmark,
    arrowLeftRight,
    function,
    plus,
    minus,
    checkmark,
    calendar,
    chevronDown,
    chevronLeft,
    chevronRight,
    trash,
    listBullet,
    dot,
};

// Strokes about a tenth of the box wide; `weight` scales them (1: regular).
void paint(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour, double weight = 1);

// The glyph as a button icon of `size` pixels.
QIcon icon(Glyph glyph, const QColor &colour, int size, double weight = 1);

} // namespace EditorGlyphs
