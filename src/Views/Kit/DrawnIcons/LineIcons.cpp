// The line symbols: strokes of the pen the painter comes with, a few filled
// discs with a mark cut out of them.
#include "Views/Kit/DrawnIcons/DrawnIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace DrawnIcons {

namespace {

// A point given in fractions of the box.
QPointF at(const QRectF &b, double x, double y)
{
    // Fractions are not clamped: 0 is the left or top edge and 1 the right or bottom one, so in a
    // box that starts at 5 and is 20 wide, x = 0.14 lands on 5 + 2.8 = 7.8. Each axis scales by
    // its own side, so a box that is not square stretches the icon.
    return {b.left() + b.width() * x, b.top() + b.height() * y};
}

// Takes raw fractions and maps them itself, so callers must not run the points through at() first.
// The result is an open path that is not painted yet; an empty list gives an empty path.
QPainterPath polyline(const QRectF &b, std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &point : points) {
        // The first point has to be a move: a lineTo on an empty path would draw a stroke from (0,
        // 0) of the painter to it.
        if (first)
            path.moveTo(at(b, point.x(), point.y()));
        else
            path.lineTo(at(b, point.x(), point.y()));
        first = false;
    }
    return path;
}

// A filled disc with `mark` (a stroked path) cut out of it.
void discWithMark(QPainter &p, const QRectF &b, const QPainterPath &mark)
{
    // The cut is made in the geometry rather than by erasing pixels, so whatever was painted under
    // the icon stays and shows through the mark.
    QPainterPath disc;
    disc.addEllipse(b.adjusted(b.width() * 0.04, b.height() * 0.04, -b.width() * 0.04, -b.height() * 0.04));
    // An open line has no area to subtract, so the stroker first turns the mark into the outline
    // of a thick stroke.
    QPainterPathStroker stroker;
    // The mark is 11 % of the width but at least 1: a box 20 wide gives 2.2, while one 8 wide
    // would give 0.88 and gets 1.
    stroker.setWidth(std::max(1.0, b.width() * 0.11));
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // With a pen left on, the edges of the disc and of the cut would be stroked too, and the mark
    // would close up. Pen and brush stay changed when this returns.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(disc.subtracted(stroker.createStroke(mark)));
}

void pencilClipboard(QPainter &p, const QRectF &b)
{
    // The board, its clip, two lines of writing, and a pencil across its corner.
    p.drawRoundedRect(QRectF(at(b, 0.14, 0.16), at(b, 0.70, 0.92)), b.width() * 0.07, b.width() * 0.07);
    // Both corner radii come from the width, so the corners stay circular even in a box that is
    // not square. The clip runs from 0.06 to 0.22 and so straddles the board's top edge at 0.16.
    p.drawRoundedRect(QRectF(at(b, 0.30, 0.06), at(b, 0.54, 0.22)), b.width() * 0.04, b.width() * 0.04);
    p.drawLine(at(b, 0.26, 0.42), at(b, 0.56, 0.42));
    p.drawLine(at(b, 0.26, 0.58), at(b, 0.46, 0.58));
    // Runs from the blunt end at the upper right round to the tip at (0.53, 0.86); closing the
    // subpath draws the last long side, from (0.56, 0.74) back to the start.
    QPainterPath pencil;
    pencil.moveTo(at(b, 0.90, 0.40));
    pencil.lineTo(at(b, 0.98, 0.48));
    pencil.lineTo(at(b, 0.64, 0.82));
    pencil.lineTo(at(b, 0.53, 0.86));
    pencil.lineTo(at(b, 0.56, 0.74));
    pencil.closeSubpath();
    p.drawPath(pencil);
}

void arrowLeftRight(QPainter &p, const QRectF &b)
{
    // The shaft stops at 0.86, a little before the tip at 0.88, so that its end stays within the
    // arrowhead.
    p.drawLine(at(b, 0.12, 0.32), at(b, 0.86, 0.32));
    p.drawPolyline(QPolygonF{at(b, 0.68, 0.14), at(b, 0.88, 0.32), at(b, 0.68, 0.50)});
    // The lower arrow is the upper one turned by half a circle about (0.50, 0.51); a change to one
    // needs the matching change here, for example 0.68 becomes 0.32.
    p.drawLine(at(b, 0.14, 0.70), at(b, 0.88, 0.70));
    p.drawPolyline(QPolygonF{at(b, 0.32, 0.52), at(b, 0.12, 0.70), at(b, 0.32, 0.88)});
}

void function(QPainter &p, const QRectF &b)
{
    // A slanted f with a hooked top and tail, crossed near its middle.
    QPainterPath stem;
    // Hook, slanted stroke and tail are one path, so the pen joins them instead of putting a cap
    // at each seam.
    stem.moveTo(at(b, 0.80, 0.16));
    stem.cubicTo(at(b, 0.66, 0.02), at(b, 0.50, 0.12), at(b, 0.48, 0.34));
    stem.lineTo(at(b, 0.42, 0.74));
    stem.cubicTo(at(b, 0.40, 0.94), at(b, 0.24, 0.98), at(b, 0.14, 0.86));
    p.drawPath(stem);
    // At this height the stem is at about x = 0.47, so a bar from 0.26 to 0.70, with its middle at
    // 0.48, sticks out about equally on both sides.
    p.drawLine(at(b, 0.26, 0.42), at(b, 0.70, 0.42));
}

void trash(QPainter &p, const QRectF &b)
{
    p.drawLine(at(b, 0.14, 0.24), at(b, 0.86, 0.24));
    // The handle and the bin are open lines that begin and end at y = 0.24, where the lid's line
    // closes them.
    p.drawPolyline(QPolygonF{at(b, 0.38, 0.24), at(b, 0.40, 0.10), at(b, 0.60, 0.10), at(b, 0.62, 0.24)});
    p.drawPolyline(QPolygonF{at(b, 0.24, 0.24), at(b, 0.30, 0.90), at(b, 0.70, 0.90), at(b, 0.76, 0.24)});
    // The two ribs lean towards each other going down, as the sides of the bin do.
    p.drawLine(at(b, 0.43, 0.40), at(b, 0.44, 0.74));
    p.drawLine(at(b, 0.57, 0.40), at(b, 0.56, 0.74));
}

void padlock(QPainter &p, const QRectF &b)
{
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so 180 * 16 is
    // the upper half of the ellipse. That ellipse reaches from 0.08 to 0.62, so the arc ends at
    // its middle, y = 0.35.
    p.drawArc(QRectF(at(b, 0.30, 0.08), at(b, 0.70, 0.62)), 0, 180 * 16);
    // The straight legs carry the shackle from the ends of the arc at 0.35 down to the top of the
    // body at 0.44.
    p.drawLine(at(b, 0.30, 0.35), at(b, 0.30, 0.44));
    p.drawLine(at(b, 0.70, 0.35), at(b, 0.70, 0.44));
    p.drawRoundedRect(QRectF(at(b, 0.16, 0.44), at(b, 0.84, 0.94)), b.width() * 0.08, b.width() * 0.08);
}

void photoBadgePlus(QPainter &p, const QRectF &b)
{
    p.drawRoundedRect(QRectF(at(b, 0.06, 0.18), at(b, 0.74, 0.84)), b.width() * 0.08, b.width() * 0.08);
    p.drawPolyline(QPolygonF{at(b, 0.12, 0.76), at(b, 0.32, 0.52), at(b, 0.46, 0.66), at(b, 0.56, 0.56), at(b, 0.70, 0.72)});
    p.drawEllipse(QRectF(at(b, 0.44, 0.28), at(b, 0.56, 0.40)));
    // The strokes of the plus are both 0.32 long and cross at (0.84, 0.20), over the upper right
    // corner of the frame.
    p.drawLine(at(b, 0.84, 0.04), at(b, 0.84, 0.36));
    p.drawLine(at(b, 0.68, 0.20), at(b, 1.00, 0.20));
}

void textViewfinder(QPainter &p, const QRectF &b)
{
    // Each entry is a corner and the direction that leads inwards from it. The upper right one,
    // (0.92, 0.08) with -1 and 1, gives the points (0.92, 0.32), (0.92, 0.08) and (0.68, 0.08).
    for (const auto &[x, y, dx, dy] : {std::array{0.08, 0.08, 1.0, 1.0}, std::array{0.92, 0.08, -1.0, 1.0},
                                       std::array{0.08, 0.92, 1.0, -1.0}, std::array{0.92, 0.92, -1.0, -1.0}}) {
        p.drawPolyline(QPolygonF{at(b, x, y + dy * 0.24), at(b, x, y), at(b, x + dx * 0.24, y)});
    }
    p.drawLine(at(b, 0.30, 0.40), at(b, 0.70, 0.40));
    p.drawLine(at(b, 0.30, 0.60), at(b, 0.58, 0.60));
}

void exclamationCircle(QPainter &p, const QRectF &b)
{
    p.drawEllipse(b.adjusted(b.width() * 0.08, b.height() * 0.08, -b.width() * 0.08, -b.height() * 0.08));
    p.drawLine(at(b, 0.50, 0.28), at(b, 0.50, 0.56));
    // A point takes its size from the pen's width, and it is a round dot only when the pen has a
    // round cap.
    p.drawPoint(at(b, 0.50, 0.72));
}

void calendar(QPainter &p, const QRectF &b)
{
    // A page with a header bar, two rings over it and a grid of days.
    p.drawRoundedRect(QRectF(at(b, 0.10, 0.18), at(b, 0.90, 0.90)), b.width() * 0.1, b.width() * 0.1);
    p.drawLine(at(b, 0.10, 0.38), at(b, 0.90, 0.38));
    p.drawLine(at(b, 0.32, 0.08), at(b, 0.32, 0.26));
    p.drawLine(at(b, 0.68, 0.08), at(b, 0.68, 0.26));
    // A copy, because the dots below replace the painter's pen and the old one is put back at the
    // end.
    const QPen pen = p.pen();
    // The dots are points, so the pen is what gives them size: a pen 2 wide makes dots of 2.4, and
    // the round cap makes them circles.
    p.setPen(QPen(pen.color(), pen.widthF() * 1.2, Qt::SolidLine, Qt::RoundCap));
    // Two rows of three; the outer columns stand under the rings at 0.32 and 0.68.
    for (const double y : {0.55, 0.74})
        for (const double x : {0.32, 0.50, 0.68})
            p.drawPoint(at(b, x, y));
    p.setPen(pen);
}

void listBullet(QPainter &p, const QRectF &b)
{
    // The bullets are points and grow with the pen; the rows lie 0.28 apart around the middle.
    for (const double y : {0.22, 0.50, 0.78}) {
        p.drawPoint(at(b, 0.14, y));
        p.drawLine(at(b, 0.36, y), at(b, 0.90, y));
    }
}

void waveform(QPainter &p, const QRectF &b)
{
    // Bar heights as shares of the box height, each centred on 0.5: the bar of 0.8 runs from 0.1
    // to 0.9.
    constexpr std::array heights{0.2, 0.5, 0.8, 0.45, 0.7, 0.35, 0.15};
    for (size_t i = 0; i < heights.size(); ++i) {
        // Seven bars 0.133 apart run from 0.1 to 0.898. The step does not follow the number of
        // heights: an eighth bar would land at 1.031, outside the box, so a longer list needs a
        // smaller step.
        const double x = 0.1 + double(i) * 0.133;
        p.drawLine(at(b, x, 0.5 - heights[i] / 2), at(b, x, 0.5 + heights[i] / 2));
    }
}

void headphones(QPainter &p, const QRectF &b)
{
    QPainterPath path;
    path.moveTo(at(b, 0.14, 0.7));
    path.lineTo(at(b, 0.14, 0.5));
    // The curve only leans towards its control points at 0.05: its top is at 0.75 * 0.05 + 0.25 *
    // 0.5 = 0.1625.
    path.cubicTo(at(b, 0.14, 0.05), at(b, 0.86, 0.05), at(b, 0.86, 0.5));
    path.lineTo(at(b, 0.86, 0.7));
    const double r = b.width() * 0.06;
    // The ear cups reach from 0.55 to 0.9, so the ends of the band at 0.7 finish inside them.
    path.addRoundedRect(QRectF(at(b, 0.1, 0.55), at(b, 0.28, 0.9)), r, r);
    path.addRoundedRect(QRectF(at(b, 0.72, 0.55), at(b, 0.9, 0.9)), r, r);
    p.drawPath(path);
}

void speaker(QPainter &p, const QRectF &b)
{
    QPainterPath path;
    path.moveTo(at(b, 0.08, 0.38));
    path.lineTo(at(b, 0.25, 0.38));
    path.lineTo(at(b, 0.45, 0.18));
    path.lineTo(at(b, 0.45, 0.82));
    path.lineTo(at(b, 0.25, 0.62));
    path.lineTo(at(b, 0.08, 0.62));
    path.closeSubpath();
    // Each rectangle holds a whole ellipse of which only the right-hand part is drawn, from 50
    // degrees above three o'clock to 50 below. QPainterPath takes whole degrees here, not the
    // sixteenths of drawArc.
    for (const QRectF &wave : {QRectF(at(b, 0.4, 0.3), at(b, 0.68, 0.7)), QRectF(at(b, 0.4, 0.14), at(b, 0.9, 0.86))}) {
        // Without this move, arcTo would join the wave to the path's current point with a straight
        // line.
        path.arcMoveTo(wave, 50);
        path.arcTo(wave, 50, -100);
    }
    p.drawPath(path);
}

void scope(QPainter &p, const QRectF &b)
{
    p.drawEllipse(QRectF(at(b, 0.16, 0.16), at(b, 0.84, 0.84)));
    // The four ticks cross the ring, whose edge is at 0.16 and 0.84, and leave the middle from 0.3
    // to 0.7 open.
    p.drawLine(at(b, 0.5, 0.02), at(b, 0.5, 0.3));
    p.drawLine(at(b, 0.5, 0.7), at(b, 0.5, 0.98));
    p.drawLine(at(b, 0.02, 0.5), at(b, 0.3, 0.5));
    p.drawLine(at(b, 0.7, 0.5), at(b, 0.98, 0.5));
}

void pencilLine(QPainter &p, const QRectF &b)
{
    QPainterPath path;
    path.moveTo(at(b, 0.15, 0.7));
    path.lineTo(at(b, 0.65, 0.2));
    path.lineTo(at(b, 0.8, 0.35));
    path.lineTo(at(b, 0.3, 0.85));
    path.lineTo(at(b, 0.12, 0.88));
    path.closeSubpath();
    // The underline needs its own move: after closeSubpath the path stands at the pencil's first
    // point again, and a line would start from there.
    path.moveTo(at(b, 0.5, 0.95));
    path.lineTo(at(b, 0.95, 0.95));
    p.drawPath(path);
}

// A thin ring with a cross: the pet menu's "close".
void xmarkCircle(QPainter &p, const QRectF &b)
{
    const double w = b.width();
    // Brings its own white pen, 8 % of the width but at least 1, in place of the caller's: 1.6 for
    // a box 20 wide, 1 for one 10 wide. It stays set afterwards.
    p.setPen(QPen(Qt::white, std::max(1.0, w * 0.08)));
    // The inset is taken from the width on all four sides, so the ring is a circle only in a
    // square box.
    p.drawEllipse(b.adjusted(w * 0.08, w * 0.08, -w * 0.08, -w * 0.08));
    // Measured inwards from each corner, so both strokes pass through the centre of the box.
    const double d = w * 0.3;
    p.drawLine(QPointF(b.left() + d, b.top() + d), QPointF(b.right() - d, b.bottom() - d));
    p.drawLine(QPointF(b.right() - d, b.top() + d), QPointF(b.left() + d, b.bottom() - d));
}

} // namespace

// The table is filled on the first call and lives until the program ends, so callers may keep the
// reference. Keys are matched exactly, and of two entries with the same name the later one would
// win. Entries that set no pen draw with the one the painter already holds.
const QHash<QString, Draw> &lineIcons()
{
    static const QHash<QString, Draw> all{
        {u"pencil.and.list.clipboard"_s, pencilClipboard},
        {u"arrow.left.arrow.right"_s, arrowLeftRight},
        {u"function"_s, function},
        {u"minus"_s, [](QPainter &p, const QRectF &b) { p.drawLine(at(b, 0.14, 0.5), at(b, 0.86, 0.5)); }},
        {u"checkmark"_s,
         [](QPainter &p, const QRectF &b) { p.drawPolyline(QPolygonF{at(b, 0.14, 0.54), at(b, 0.40, 0.80), at(b, 0.88, 0.22)}); }},
        {u"trash"_s, trash},
        {u"calendar"_s, calendar},
        {u"chevron.down"_s,
         [](QPainter &p, const QRectF &b) { p.drawPolyline(QPolygonF{at(b, 0.16, 0.34), at(b, 0.50, 0.68), at(b, 0.84, 0.34)}); }},
        {u"chevron.left"_s,
         [](QPainter &p, const QRectF &b) { p.drawPolyline(QPolygonF{at(b, 0.66, 0.16), at(b, 0.32, 0.50), at(b, 0.66, 0.84)}); }},
        {u"chevron.right"_s,
         [](QPainter &p, const QRectF &b) { p.drawPolyline(QPolygonF{at(b, 0.34, 0.16), at(b, 0.68, 0.50), at(b, 0.34, 0.84)}); }},
        {u"list.bullet"_s, listBullet},
        {u"circle.fill"_s,
         [](QPainter &p, const QRectF &b) {
             // A filled symbol sets pen and brush itself, since the line symbols' pen would add an
             // outline and make the disc larger.
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawEllipse(b.adjusted(b.width() * 0.06, b.height() * 0.06, -b.width() * 0.06, -b.height() * 0.06));
         }},
        {u"xmark.circle.fill"_s,
         [](QPainter &p, const QRectF &b) {
             // Two separate lines in one path: continuing with lineTo instead of addPath would
             // also draw the edge between their ends.
             QPainterPath cross = polyline(b, {{0.34, 0.34}, {0.66, 0.66}});
             cross.addPath(polyline(b, {{0.66, 0.34}, {0.34, 0.66}}));
             discWithMark(p, b, cross);
         }},
        {u"lock"_s, padlock},
        {u"photo.badge.plus"_s, photoBadgePlus},
        {u"arrow.down.to.line"_s,
         [](QPainter &p, const QRectF &b) {
             p.drawLine(at(b, 0.50, 0.06), at(b, 0.50, 0.68));
             p.drawPolyline(QPolygonF{at(b, 0.24, 0.44), at(b, 0.50, 0.70), at(b, 0.76, 0.44)});
             p.drawLine(at(b, 0.14, 0.92), at(b, 0.86, 0.92));
         }},
        {u"arrow.up.circle.fill"_s,
         [](QPainter &p, const QRectF &b) {
             // Shaft and head share the tip at (0.50, 0.28), so their widened strokes merge into
             // one cut-out.
             QPainterPath arrow = polyline(b, {{0.50, 0.74}, {0.50, 0.28}});
             arrow.addPath(polyline(b, {{0.32, 0.46}, {0.50, 0.28}, {0.68, 0.46}}));
             discWithMark(p, b, arrow);
         }},
        {u"checkmark.circle.fill"_s,
         [](QPainter &p, const QRectF &b) { discWithMark(p, b, polyline(b, {{0.30, 0.52}, {0.44, 0.66}, {0.70, 0.36}})); }},
        {u"text.viewfinder"_s, textViewfinder},
        {u"exclamationmark.circle"_s, exclamationCircle},
        {u"waveform"_s, waveform},
        {u"headphones"_s, headphones},
        {u"speaker.wave.2"_s, speaker},
        {u"circle"_s, [](QPainter &p, const QRectF &b) { p.drawEllipse(QRectF(at(b, 0.08, 0.08), at(b, 0.92, 0.92))); }},
        {u"plus.circle"_s,
         [](QPainter &p, const QRectF &b) {
             p.drawEllipse(QRectF(at(b, 0.08, 0.08), at(b, 0.92, 0.92)));
             p.drawLine(at(b, 0.5, 0.3), at(b, 0.5, 0.7));
             p.drawLine(at(b, 0.3, 0.5), at(b, 0.7, 0.5));
         }},
        {u"scope"_s, scope},
        {u"pencil.line"_s, pencilLine},
        {u"xmark.circle"_s, xmarkCircle},
    };
    return all;
}

} // namespace DrawnIcons
