#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// The editors' glyphs, drawn to fit a square: a clipboard with a pencil (the
// holding editor's badge), a cross (close), two opposed arrows (exchange
// rate), a function sign (the adjustment preview), plus, minus, a tick and a
// bin; for the trade journal a calendar, chevrons, a bulleted list and a dot;
// for the positions editor a rising chart (its badge), a magnifier, a filled
// circle with a cross (clear), padlocks, a refresh arrow, a picture with a
// plus, an arrow down to a line, a filled circle with an arrow up, a filled
// circle with a tick, sparkles, a viewfinder over text, and warning signs (a
// filled triangle and an outlined circle with "!").
namespace EditorGlyphs {

enum class Glyph {
    pencilClipboard,
    xmark,
    arrowLeftRight,
    function,
    plus,
    minus,
    checkmark,
    trash,
    calendar,
    chevronDown,
    chevronLeft,
    chevronRight,
    listBullet,
    dot,
    chartUptrend,
    magnifyingGlass,
    xmarkCircleFill,
    lock,
    lockFill,
    arrowClockwise,
    photoBadgePlus,
    arrowDownToLine,
    arrowUpCircleFill,
    checkmarkCircleFill,
    sparkles,
    textViewfinder,
    exclamationTriangleFill,
    exclamationCircle,
};

// Strokes about a tenth of the box wide; `weight` scales them (1: regular).
void paint(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour, double weight = 1);

// The glyph as a button icon of `size` pixels.
QIcon icon(Glyph glyph, const QColor &colour, int size, double weight = 1);

} // namespace EditorGlyphs
