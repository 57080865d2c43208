/*
 * Draws small line icons whose points are fractions of the target box, so each glyph scales with
 * it. The paint function sets up pen and brush, picks the drawing by glyph and restores the
 * painter at the end. The helpers rely on that: they take colour and stroke width from the
 * painter's pen, expect an empty brush and may change both. The icon function goes through paint
 * as well, into pixmaps of two densities.
 */
#include "Views/Editors/EditorGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>

#include <algorithm>
#include <array>

namespace EditorGlyphs {

namespace {

// Maps fractions to painter coordinates, with y growing downwards. In a box at 10, 20 that is 20
// by 20, the fractions 0.5, 0.25 give the point 20, 25. Nothing is clamped, so a fraction above 1
// lands outside the box.
QPointF at(const QRectF &b, double x, double y)
{
    return {b.left() + b.width() * x, b.top() + b.height() * y};
}

void pencilClipboard(QPainter &p, const QRectF &b)
{
    // The board, its clip, two lines of writing, and a pencil across its corner.
    p.drawRoundedRect(QRectF(at(b, 0.14, 0.16), at(b, 0.70, 0.92)), b.width() * 0.07, b.width() * 0.07);
    p.drawRoundedRect(QRectF(at(b, 0.30, 0.06), at(b, 0.54, 0.22)), b.width() * 0.04, b.width() * 0.04);
    p.drawLine(at(b, 0.26, 0.42), at(b, 0.56, 0.42));
    p.drawLine(at(b, 0.26, 0.58), at(b, 0.46, 0.58));
    QPainterPath pencil;
    // The long sides are parallel, each running 0.34 left and 0.34 down, and the short edges after
    // them meet in the tip at 0.53, 0.86.
    pencil.moveTo(at(b, 0.90, 0.40));
    pencil.lineTo(at(b, 0.98, 0.48));
    pencil.lineTo(at(b, 0.64, 0.82));
    pencil.lineTo(at(b, 0.53, 0.86));
    pencil.lineTo(at(b, 0.56, 0.74));
    pencil.closeSubpath();
    p.drawPath(pencil);
}

// The lower arrow is the upper one mirrored left to right. Each shaft stops 0.02 short of its
// head's tip, so its end stays under the corner of the head.
void arrowLeftRight(QPainter &p, const QRectF &b)
{
    p.drawLine(at(b, 0.12, 0.32), at(b, 0.86, 0.32));
    p.drawPolyline(QPolygonF{at(b, 0.68, 0.14), at(b, 0.88, 0.32), at(b, 0.68, 0.50)});
    p.drawLine(at(b, 0.14, 0.70), at(b, 0.88, 0.70));
    p.drawPolyline(QPolygonF{at(b, 0.32, 0.52), at(b, 0.12, 0.70), at(b, 0.32, 0.88)});
}

void function(QPainter &p, const QRectF &b)
{
    // A slanted f with a hooked top and tail, crossed near its middle.
    QPainterPath stem;
    // Hook, stem and tail form one open path. It relies on the empty brush set by paint, since a
    // brush would fill the hollows of both curves.
    stem.moveTo(at(b, 0.80, 0.16));
    stem.cubicTo(at(b, 0.66, 0.02), at(b, 0.50, 0.12), at(b, 0.48, 0.34));
    stem.lineTo(at(b, 0.42, 0.74));
    stem.cubicTo(at(b, 0.40, 0.94), at(b, 0.24, 0.98), at(b, 0.14, 0.86));
    p.drawPath(stem);
    p.drawLine(at(b, 0.26, 0.42), at(b, 0.70, 0.42));
}

void chartUptrend(QPainter &p, const QRectF &b)
{
    p.drawPolyline(QPolygonF{at(b, 0.10, 0.08), at(b, 0.10, 0.90), at(b, 0.92, 0.90)});
    // Smaller y is higher up: the line climbs from 0.70 to 0.48, dips to 0.60 and ends at 0.26,
    // just under the corner of the arrowhead.
    p.drawPolyline(QPolygonF{at(b, 0.24, 0.70), at(b, 0.44, 0.48), at(b, 0.58, 0.60), at(b, 0.86, 0.26)});
    p.drawPolyline(QPolygonF{at(b, 0.68, 0.24), at(b, 0.86, 0.24), at(b, 0.86, 0.42)});
}

void magnifyingGlass(QPainter &p, const QRectF &b)
{
    p.drawEllipse(QRectF(at(b, 0.10, 0.10), at(b, 0.66, 0.66)));
    // The lens has radius 0.28 around 0.38, so its rim crosses the diagonal at about 0.58 while
    // the handle starts at 0.62. Half the rim's stroke and the handle's round cap, each 0.05 at
    // weight 1, bridge that gap. A much thinner pen would leave it open.
    p.drawLine(at(b, 0.62, 0.62), at(b, 0.90, 0.90));
}

// A filled disc with `mark` (a stroked path in box fractions) cut out of it.
void discWithMark(QPainter &p, const QRectF &b, const QPainterPath &mark)
{
    QPainterPath disc;
    disc.addEllipse(b.adjusted(b.width() * 0.04, b.height() * 0.04, -b.width() * 0.04, -b.height() * 0.04));
    // The stroker turns the mark's centre line into an outline with an area, which can then be
    // subtracted from the disc. The background shows through the cut, so no second colour is
    // needed. The width comes from the box alone, 2.2 for a box of 20, and does not follow the
    // weight.
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(1.0, b.width() * 0.11));
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // Read before the pen is replaced, because the colour is known only through that pen.
    const QColor colour = p.pen().color();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(disc.subtracted(stroker.createStroke(mark)));
}

// Turns box fractions into a path in painter coordinates, ready for stroking. The first point
// starts the path and the others extend it; an empty list gives an empty path.
QPainterPath polyline(const QRectF &b, std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &point : points) {
        const QPointF at_ = at(b, point.x(), point.y());
        if (first)
            path.moveTo(at_);
        else
            path.lineTo(at_);
        first = false;
    }
    return path;
}

void trash(QPainter &p, const QRectF &b)
{
    p.drawLine(at(b, 0.14, 0.24), at(b, 0.86, 0.24));
    p.drawPolyline(QPolygonF{at(b, 0.38, 0.24), at(b, 0.40, 0.10), at(b, 0.60, 0.10), at(b, 0.62, 0.24)});
    // The sides taper from 0.24 at the top to 0.30 at the bottom. The shape is left open above,
    // where the lid line closes it.
    p.drawPolyline(QPolygonF{at(b, 0.24, 0.24), at(b, 0.30, 0.90), at(b, 0.70, 0.90), at(b, 0.76, 0.24)});
    p.drawLine(at(b, 0.43, 0.40), at(b, 0.44, 0.74));
    p.drawLine(at(b, 0.57, 0.40), at(b, 0.56, 0.74));
}

void padlock(QPainter &p, const QRectF &b, bool filled)
{
    const QRectF body(at(b, 0.16, 0.44), at(b, 0.84, 0.94));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
    // this is the upper half of the ellipse. It ends at half the ellipse's height, (0.08 + 0.62) /
    // 2 = 0.35, where the two legs take over down to the body at 0.44.
    p.drawArc(QRectF(at(b, 0.30, 0.08), at(b, 0.70, 0.62)), 0, 180 * 16);
    p.drawLine(at(b, 0.30, 0.35), at(b, 0.30, 0.44));
    p.drawLine(at(b, 0.70, 0.35), at(b, 0.70, 0.44));
    // The open and filled padlocks differ only in this brush, which fills the body drawn next.
    if (filled)
        p.setBrush(p.pen().color());
    p.drawRoundedRect(body, b.width() * 0.08, b.width() * 0.08);
}

void arrowClockwise(QPainter &p, const QRectF &b)
{
    // Most of a circle, open at the top right, its arrowhead pointing on round.
    p.drawArc(QRectF(at(b, 0.12, 0.12), at(b, 0.88, 0.88)), 60 * 16, 300 * 16);
    p.drawPolyline(QPolygonF{at(b, 0.52, 0.06), at(b, 0.70, 0.17), at(b, 0.56, 0.32)});
}

void photoBadgePlus(QPainter &p, const QRectF &b)
{
    p.drawRoundedRect(QRectF(at(b, 0.06, 0.18), at(b, 0.74, 0.84)), b.width() * 0.08, b.width() * 0.08);
    p.drawPolyline(QPolygonF{at(b, 0.12, 0.76), at(b, 0.32, 0.52), at(b, 0.46, 0.66), at(b, 0.56, 0.56), at(b, 0.70, 0.72)});
    p.drawEllipse(QRectF(at(b, 0.44, 0.28), at(b, 0.56, 0.40)));
    // The plus is centred on 0.84, 0.20 with arms of 0.16, so it lies over the top right corner of
    // the picture frame.
    p.drawLine(at(b, 0.84, 0.04), at(b, 0.84, 0.36));
    p.drawLine(at(b, 0.68, 0.20), at(b, 1.00, 0.20));
}

void sparkles(QPainter &p, const QRectF &b)
{
    // Each side is a curve whose control point is the star's centre, which pulls it inwards and
    // leaves four sharp points. For a radius of 0.36 the middle of a side is only 0.09 from the
    // centre in each direction.
    const auto star = [&](double cx, double cy, double r) {
        QPainterPath path;
        path.moveTo(at(b, cx, cy - r));
        path.quadTo(at(b, cx, cy), at(b, cx + r, cy));
        path.quadTo(at(b, cx, cy), at(b, cx, cy + r));
        path.quadTo(at(b, cx, cy), at(b, cx - r, cy));
        path.quadTo(at(b, cx, cy), at(b, cx, cy - r));
        p.drawPath(path);
    };
    p.setBrush(p.pen().color());
    star(0.40, 0.56, 0.36);
    star(0.78, 0.22, 0.18);
}

void textViewfinder(QPainter &p, const QRectF &b)
{
    // Each entry is a corner followed by the direction into the box. For 0.92, 0.08 with -1, 1 the
    // bracket runs from 0.92, 0.32 through the corner to 0.68, 0.08.
    for (const auto &[x, y, dx, dy] : {std::array{0.08, 0.08, 1.0, 1.0}, std::array{0.92, 0.08, -1.0, 1.0},
                                       std::array{0.08, 0.92, 1.0, -1.0}, std::array{0.92, 0.92, -1.0, -1.0}}) {
        p.drawPolyline(QPolygonF{at(b, x, y + dy * 0.24), at(b, x, y), at(b, x + dx * 0.24, y)});
    }
    p.drawLine(at(b, 0.30, 0.40), at(b, 0.70, 0.40));
    p.drawLine(at(b, 0.30, 0.60), at(b, 0.58, 0.60));
}

void exclamationTriangleFill(QPainter &p, const QRectF &b)
{
    QPainterPath triangle;
    triangle.moveTo(at(b, 0.50, 0.06));
    triangle.lineTo(at(b, 0.96, 0.90));
    triangle.lineTo(at(b, 0.04, 0.90));
    triangle.closeSubpath();
    QPainterPath mark = polyline(b, {{0.50, 0.34}, {0.50, 0.58}});
    // The dot starts as a tiny ellipse 0.03 across. Stroking widens it by the stroke width, so it
    // is cut out together with the bar above it.
    mark.addEllipse(QRectF(at(b, 0.485, 0.735), at(b, 0.515, 0.765)));
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(1.0, b.width() * 0.11));
    stroker.setCapStyle(Qt::RoundCap);
    const QColor colour = p.pen().color();
    // The round joins of this pen soften the triangle's corners. It replaces the pen from paint,
    // so the weight has no effect on this glyph.
    QPen rounded(colour, std::max(1.0, b.width() * 0.08), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(rounded);
    p.setBrush(colour);
    p.drawPath(triangle.subtracted(stroker.createStroke(mark)));
}

void exclamationCircle(QPainter &p, const QRectF &b)
{
    p.drawEllipse(b.adjusted(b.width() * 0.08, b.height() * 0.08, -b.width() * 0.08, -b.height() * 0.08));
    p.drawLine(at(b, 0.50, 0.28), at(b, 0.50, 0.56));
    // A point drawn with a round-capped pen is a disc as wide as the stroke, so the dot grows with
    // the weight.
    p.drawPoint(at(b, 0.50, 0.72));
}

void calendar(QPainter &p, const QRectF &b)
{
    // A page with a header bar, two rings over it and a grid of days.
    p.drawRoundedRect(QRectF(at(b, 0.10, 0.18), at(b, 0.90, 0.90)), b.width() * 0.1, b.width() * 0.1);
    p.drawLine(at(b, 0.10, 0.38), at(b, 0.90, 0.38));
    p.drawLine(at(b, 0.32, 0.08), at(b, 0.32, 0.26));
    p.drawLine(at(b, 0.68, 0.08), at(b, 0.68, 0.26));
    const QPen pen = p.pen();
    // The days are points too, in two rows of three, and a pen 1.2 times as wide sets them off
    // from the lines. The former pen is put back afterwards.
    p.setPen(QPen(pen.color(), pen.widthF() * 1.2, Qt::SolidLine, Qt::RoundCap));
    for (const double y : {0.55, 0.74})
        for (const double x : {0.32, 0.50, 0.68})
            p.drawPoint(at(b, x, y));
    p.setPen(pen);
}

void listBullet(QPainter &p, const QRectF &b)
{
    for (const double y : {0.22, 0.50, 0.78}) {
        // The bullet is a point made round by the pen's cap, level with the line beside it.
        p.drawPoint(at(b, 0.14, y));
        p.drawLine(at(b, 0.36, y), at(b, 0.90, y));
    }
}

} // namespace

void paint(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour, double weight)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A box of 20 at weight 1 gets a stroke of 2. A box of 16 at weight 0.5 would get 0.8 and is
    // raised to 1, so thin strokes do not fade away.
    QPen pen(colour, std::max(1.0, box.width() * 0.1 * weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // There is no default case: a glyph added to the enum draws nothing until it gets a case here.
    switch (glyph) {
    case Glyph::pencilClipboard:
        pencilClipboard(painter, box);
        break;
    case Glyph::xmark:
        painter.drawLine(at(box, 0.18, 0.18), at(box, 0.82, 0.82));
        painter.drawLine(at(box, 0.82, 0.18), at(box, 0.18, 0.82));
        break;
    case Glyph::arrowLeftRight:
        arrowLeftRight(painter, box);
        break;
    case Glyph::function:
        function(painter, box);
        break;
    case Glyph::plus:
        painter.drawLine(at(box, 0.5, 0.14), at(box, 0.5, 0.86));
        painter.drawLine(at(box, 0.14, 0.5), at(box, 0.86, 0.5));
        break;
    case Glyph::minus:
        painter.drawLine(at(box, 0.14, 0.5), at(box, 0.86, 0.5));
        break;
    case Glyph::checkmark:
        painter.drawPolyline(QPolygonF{at(box, 0.14, 0.54), at(box, 0.40, 0.80), at(box, 0.88, 0.22)});
        break;
    case Glyph::calendar:
        calendar(painter, box);
        break;
    case Glyph::chevronDown:
        painter.drawPolyline(QPolygonF{at(box, 0.16, 0.34), at(box, 0.50, 0.68), at(box, 0.84, 0.34)});
        break;
    case Glyph::chevronLeft:
        painter.drawPolyline(QPolygonF{at(box, 0.66, 0.16), at(box, 0.32, 0.50), at(box, 0.66, 0.84)});
        break;
    case Glyph::chevronRight:
        painter.drawPolyline(QPolygonF{at(box, 0.34, 0.16), at(box, 0.68, 0.50), at(box, 0.34, 0.84)});
        break;
    case Glyph::listBullet:
        listBullet(painter, box);
        break;
    case Glyph::dot:
        // The dot fills the whole box and has no outline, so the weight does not change it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(box);
        break;
    case Glyph::chartUptrend:
        chartUptrend(painter, box);
        break;
    case Glyph::magnifyingGlass:
        magnifyingGlass(painter, box);
        break;
    case Glyph::xmarkCircleFill: {
        QPainterPath cross = polyline(box, {{0.34, 0.34}, {0.66, 0.66}});
        // The second stroke is added as a subpath of its own. Continuing the first one would draw
        // a line between the two.
        cross.addPath(polyline(box, {{0.66, 0.34}, {0.34, 0.66}}));
        discWithMark(painter, box, cross);
        break;
    }
    case Glyph::trash:
        trash(painter, box);
        break;
    case Glyph::lock:
    case Glyph::lockFill:
        padlock(painter, box, glyph == Glyph::lockFill);
        break;
    case Glyph::arrowClockwise:
        arrowClockwise(painter, box);
        break;
    case Glyph::photoBadgePlus:
        photoBadgePlus(painter, box);
        break;
    case Glyph::arrowDownToLine:
        painter.drawLine(at(box, 0.50, 0.06), at(box, 0.50, 0.68));
        painter.drawPolyline(QPolygonF{at(box, 0.24, 0.44), at(box, 0.50, 0.70), at(box, 0.76, 0.44)});
        painter.drawLine(at(box, 0.14, 0.92), at(box, 0.86, 0.92));
        break;
    case Glyph::arrowUpCircleFill: {
        QPainterPath arrow = polyline(box, {{0.50, 0.74}, {0.50, 0.28}});
        // Shaft and head share the tip at 0.50, 0.28, and discWithMark cuts both out as one mark.
        arrow.addPath(polyline(box, {{0.32, 0.46}, {0.50, 0.28}, {0.68, 0.46}}));
        discWithMark(painter, box, arrow);
        break;
    }
    case Glyph::checkmarkCircleFill:
        discWithMark(painter, box, polyline(box, {{0.30, 0.52}, {0.44, 0.66}, {0.70, 0.36}}));
        break;
    case Glyph::sparkles:
        sparkles(painter, box);
        break;
    case Glyph::textViewfinder:
        textViewfinder(painter, box);
        break;
    case Glyph::exclamationTriangleFill:
        exclamationTriangleFill(painter, box);
        break;
    case Glyph::exclamationCircle:
        exclamationCircle(painter, box);
        break;
    }
    painter.restore();
}

// Renders the glyph at single and double density so that QIcon can pick the sharper one. Size 16
// gives pixmaps of 16 and 32 pixels, but the device pixel ratio lets both be painted in the same
// 16-unit box.
QIcon icon(Glyph glyph, const QColor &colour, int size, double weight)
{
    QIcon out;
    for (const double scale : {1.0, 2.0}) {
        QPixmap pixmap(int(size * scale), int(size * scale));
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap has undefined content, so it is cleared before a glyph that covers only
        // part of it is drawn.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(painter, glyph, QRectF(0, 0, size, size), colour, weight);
        // Painting ends before the pixmap is handed to the icon.
        painter.end();
        out.addPixmap(pixmap);
    }
    return out;
}

} // namespace EditorGlyphs
