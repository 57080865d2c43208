// The solid symbols: white shapes, their inner marks punched out so the
// background shows through them, and the pets' padlocks.
#include "Views/Kit/DrawnIcons/DrawnIcons.h"

#include "Pet/Drawing/Glyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace DrawnIcons {

namespace {

// Points in a unit square mapped into the box.
struct Frame {
    QRectF box;
    QPointF at(double x, double y) const { return {box.left() + x * box.width(), box.top() + y * box.height()}; }
    // Lengths go by the width alone, heights and radii included, so round parts stay round while
    // positions follow both sides of the box.
    double len(double fraction) const { return fraction * box.width(); }
    // The corner is placed by both sides but the size by the width: in a box of 20 by 30 at the
    // origin, rect(0.04, 0.3, 0.2, 0.56) starts at (0.8, 9) and measures 4 by 11.2.
    QRectF rect(double x, double y, double w, double h) const { return {at(x, y), QSizeF(len(w), len(h))}; }
};

// What a solid symbol is drawn with: no pen, a white brush.
Frame solid(QPainter &p, const QRectF &box)
{
    // Called first by the symbols that use a Frame, since their shapes rely on this pen and brush.
    // Both stay set on the painter.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    return {box};
}

// From here on marks take away 59 % of what lies under them.
void punching(QPainter &p)
{
    // This mode removes what is already painted in proportion to the alpha of the new paint, whose
    // colour does not matter. It acts on everything at that spot, not just the icon, so the
    // background shows through only if the icon has a transparent surface of its own. The mode is
    // not reset here.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
}
// Alpha 150 of 255 takes away 0.588, so opaque white keeps an alpha of about 105.
const QColor punch(0, 0, 0, 150);

// Adds a four-pointed star to the path. Each side is a curve with the centre as its control point,
// which pulls it inwards: halfway between two tips it is only r / 4 from the centre on each axis.
void star(QPainterPath &path, QPointF c, double r)
{
    path.moveTo(c.x(), c.y() - r);
    path.quadTo(c, QPointF(c.x() + r, c.y()));
    path.quadTo(c, QPointF(c.x(), c.y() + r));
    path.quadTo(c, QPointF(c.x() - r, c.y()));
    path.quadTo(c, QPointF(c.x(), c.y() - r));
    path.closeSubpath();
}

void newspaper(QPainter &p, const QRectF &box)
{
    const Frame f = solid(p, box);
    // The folded-back page behind, then the front page.
    p.drawRoundedRect(f.rect(0.04, 0.3, 0.2, 0.56), f.len(0.08), f.len(0.08));
    p.drawRoundedRect(f.rect(0.16, 0.12, 0.8, 0.76), f.len(0.1), f.len(0.1));
    // Its picture and lines cut right through, wide enough to show at sidebar size.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    // Full alpha removes the white completely, unlike the paler `punch` of the other symbols.
    p.setBrush(Qt::black);
    p.drawRect(f.rect(0.28, 0.26, 0.26, 0.22));
    // Flat caps end the lines exactly at the given points, flush with the picture's left edge at
    // 0.28. In a square box the rows are 0.14 apart and 0.09 thick, which leaves 0.05 of white
    // between them.
    p.setPen(QPen(Qt::black, f.len(0.09), Qt::SolidLine, Qt::FlatCap));
    p.drawLine(f.at(0.62, 0.3), f.at(0.86, 0.3));
    p.drawLine(f.at(0.62, 0.44), f.at(0.86, 0.44));
    p.drawLine(f.at(0.28, 0.6), f.at(0.86, 0.6));
    p.drawLine(f.at(0.28, 0.74), f.at(0.86, 0.74));
}

void pawprint(QPainter &p, const QRectF &box)
{
    const Frame f = solid(p, box);
    p.drawEllipse(f.rect(0.28, 0.48, 0.44, 0.38));
    // Toes are given by centre and radii, in pairs mirrored about x = 0.5.
    for (const QPointF &toe : {QPointF(0.18, 0.36), QPointF(0.36, 0.18), QPointF(0.64, 0.18), QPointF(0.82, 0.36)})
        p.drawEllipse(f.at(toe.x(), toe.y()), f.len(0.1), f.len(0.12));
}

void lockShield(QPainter &p, const QRectF &box)
{
    const Frame f = solid(p, box);
    QPainterPath shield;
    shield.moveTo(f.at(0.5, 0.05));
    shield.lineTo(f.at(0.88, 0.2));
    shield.quadTo(f.at(0.88, 0.75), f.at(0.5, 0.95));
    shield.quadTo(f.at(0.12, 0.75), f.at(0.12, 0.2));
    shield.closeSubpath();
    p.drawPath(shield);
    // The shield must be finished before the mode changes, as from here on drawing removes paint.
    punching(p);
    p.setBrush(punch);
    p.drawRoundedRect(f.rect(0.36, 0.45, 0.28, 0.22), f.len(0.04), f.len(0.04));
    // The shackle is a stroke, so the brush goes off and the pen comes back on. In a square box
    // the arc ends at y = 0.44, just above the body at 0.45.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(punch, f.len(0.06)));
    p.drawArc(f.rect(0.4, 0.3, 0.2, 0.28), 0, 180 * 16);
}

void sparkles(QPainter &p, const QRectF &box)
{
    const Frame f = solid(p, box);
    QPainterPath path;
    // Both stars go into one path, whose default odd-even fill would leave a hole where they
    // overlapped, so they have to stay apart.
    star(path, f.at(0.4, 0.55), f.len(0.36));
    star(path, f.at(0.78, 0.22), f.len(0.18));
    p.drawPath(path);
}

void bubbles(QPainter &p, const QRectF &box)
{
    const Frame f = solid(p, box);
    // Two separate calls, so the overlap of the bubbles stays solid white.
    p.drawEllipse(f.rect(0.05, 0.12, 0.6, 0.46));
    p.drawEllipse(f.rect(0.38, 0.42, 0.56, 0.42));
}

void drive(QPainter &p, const QRectF &box)
{
    const Frame f = solid(p, box);
    p.drawRoundedRect(f.rect(0.05, 0.3, 0.9, 0.42), f.len(0.1), f.len(0.1));
    punching(p);
    p.setBrush(punch);
    // The light sits at half the height of the case: 0.3 + 0.42 / 2 = 0.51.
    p.drawEllipse(f.at(0.78, 0.51), f.len(0.05), f.len(0.05));
}

void hand(QPainter &p, const QRectF &box)
{
    const Frame f = solid(p, box);
    // The distance from 1.5 makes the outer fingers start lower: their tops are at 0.17, 0.11,
    // 0.11 and 0.17. The lower ends disappear in the palm.
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(f.rect(0.2 + i * 0.16, 0.08 + std::abs(1.5 - i) * 0.06, 0.12, 0.5), f.len(0.06), f.len(0.06));
    p.drawRoundedRect(f.rect(0.2, 0.45, 0.62, 0.48), f.len(0.2), f.len(0.2));
    // The thumb is turned about its own anchor: the origin moves there first, then the axes rotate
    // anticlockwise. The other order would swing the anchor away, and without the restore later
    // drawing would be tilted.
    p.save();
    p.translate(f.at(0.16, 0.62));
    p.rotate(-40);
    p.drawRoundedRect(QRectF(-f.len(0.06), -f.len(0.2), f.len(0.12), f.len(0.3)), f.len(0.06), f.len(0.06));
    p.restore();
}

void bellBadge(QPainter &p, const QRectF &box)
{
    const Frame f = solid(p, box);
    QPainterPath bell;
    bell.moveTo(f.at(0.1, 0.78));
    bell.quadTo(f.at(0.22, 0.64), f.at(0.22, 0.44));
    bell.cubicTo(f.at(0.22, 0.1), f.at(0.72, 0.1), f.at(0.72, 0.44));
    bell.quadTo(f.at(0.72, 0.64), f.at(0.84, 0.78));
    bell.closeSubpath();
    p.drawPath(bell);
    p.drawEllipse(f.at(0.47, 0.88), f.len(0.1), f.len(0.08));
    // The badge is a plain white disc by the bell's upper right shoulder.
    p.drawEllipse(f.at(0.8, 0.2), f.len(0.14), f.len(0.14));
}

// The padlocks that mark a return standing in for the live one: the pets' own.
Draw padlock(PetDrawing::Glyph glyph)
{
    // The glyph is captured by value because the function returned here outlives this call.
    return [glyph](QPainter &p, const QRectF &box) {
        // The shorter side keeps the glyph within a box that is not square. Moving it to the
        // centre relies on the glyph's path being laid out around (0, 0).
        const double side = std::min(box.width(), box.height());
        p.fillPath(PetDrawing::glyphPath(glyph, PetDrawing::GlyphWeight::bold, side).translated(box.center()), Qt::white);
    };
}

} // namespace

// Built on the first call and kept until the program ends. The padlocks take their keys from
// glyphName(), so a renamed glyph is renamed here as well.
const QHash<QString, Draw> &shapeIcons()
{
    static const QHash<QString, Draw> all{
        {u"newspaper.fill"_s, newspaper},
        {u"pawprint.fill"_s, pawprint},
        {u"lock.shield.fill"_s, lockShield},
        {u"sparkles"_s, sparkles},
        {u"bubble.left.and.bubble.right.fill"_s, bubbles},
        {u"internaldrive.fill"_s, drive},
        {u"hand.raised.fill"_s, hand},
        {u"bell.badge.fill"_s, bellBadge},
        {QString::fromLatin1(PetDrawing::glyphName(PetDrawing::Glyph::lockFill)), padlock(PetDrawing::Glyph::lockFill)},
        {QString::fromLatin1(PetDrawing::glyphName(PetDrawing::Glyph::lockOpenFill)), padlock(PetDrawing::Glyph::lockOpenFill)},
    };
    return all;
}

} // namespace DrawnIcons
