/*
 * Builds each symbol as a vector outline about one unit across, with y growing downward, and
 * scales it by the point size on request. Unit outlines are centred and cached by glyph and
 * weight, and both drawing and measuring start from the cached outline, so a reported size matches
 * the drawn path. The cache is a plain static without a lock, so calls must not overlap between
 * threads.
 */
#include "Pet/Drawing/Glyphs.h"

#include "Pet/Art/Sketch.h"

#include <QFont>
#include <QHash>
#include <QTransform>

#include <cmath>

namespace PetDrawing {

namespace {

// Stroke-built glyphs get a thicker line at the heavier weight.
double strokeWidth(GlyphWeight weight)
{
    return weight == GlyphWeight::black ? 0.17 : 0.13;
}

QPainterPath arrowUp(GlyphWeight weight)
{
    QPainterPath line;
    line.moveTo(0, 0.32);
    line.lineTo(0, -0.3);
    line.moveTo(-0.27, -0.05);
    line.lineTo(0, -0.32);
    line.lineTo(0.27, -0.05);
    return Art::Shapes::thick(line, strokeWidth(weight));
}

// Four points joined by curves that pinch towards the middle.
QPainterPath star(QPointF centre, double radius)
{
    // The control points sit near the centre, which bends the sides inward. At radius 0.5 the
    // middle of the upper right side lies at (0.165, -0.165), where a straight side would pass
    // through (0.25, -0.25).
    const double pinch = radius * 0.16;
    QPainterPath path;
    path.moveTo(centre + QPointF(0, -radius));
    path.quadTo(centre + QPointF(pinch, -pinch), centre + QPointF(radius, 0));
    path.quadTo(centre + QPointF(pinch, pinch), centre + QPointF(0, radius));
    path.quadTo(centre + QPointF(-pinch, pinch), centre + QPointF(-radius, 0));
    path.quadTo(centre + QPointF(-pinch, -pinch), centre + QPointF(0, -radius));
    path.closeSubpath();
    return path;
}

QPainterPath sparkles()
{
    QPainterPath path = star(QPointF(-0.08, 0.08), 0.42);
    path.addPath(star(QPointF(0.33, -0.3), 0.19));
    path.addPath(star(QPointF(0.36, 0.33), 0.13));
    return path;
}

QPainterPath chevronUp(GlyphWeight weight)
{
    QPainterPath line;
    line.moveTo(-0.34, 0.17);
    line.lineTo(0, -0.17);
    line.lineTo(0.34, 0.17);
    return Art::Shapes::thick(line, strokeWidth(weight) * 1.1);
}

QPainterPath drop()
{
    QPainterPath path;
    const double r = 0.3;
    const QPointF bulb(0, 0.16);
    path.moveTo(0, -0.47);
    path.cubicTo(QPointF(0.08, -0.3), QPointF(r, -0.1), QPointF(r, bulb.y()));
    // Starts at the right end of the bulb, exactly where the first curve stopped, and sweeps
    // clockwise through the bottom to the left end, so no connecting line appears.
    path.arcTo(QRectF(bulb.x() - r, bulb.y() - r, 2 * r, 2 * r), 0, -180);
    path.cubicTo(QPointF(-r, -0.1), QPointF(-0.08, -0.3), QPointF(0, -0.47));
    path.closeSubpath();
    return path;
}

QPainterPath dollar(GlyphWeight weight)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The outline is taken at 100 pixels and scaled by 0.01, which makes the font's em one unit.
    // The text stands on its baseline here and is centred later with the other glyphs.
    font.setPixelSize(100);
    font.setWeight(weight == GlyphWeight::black ? QFont::Black : QFont::Bold);
    QPainterPath text;
    text.addText(0, 0, font, QStringLiteral("$"));
    QTransform toUnit;
    toUnit.scale(0.01, 0.01);
    return toUnit.map(text);
}

QPainterPath disc(bool up)
{
    QPainterPath circle;
    circle.addEllipse(QPointF(0, 0), 0.5, 0.5);
    // The arrow is cut out of the disc, so whatever lies behind shows through it. It always uses
    // the black weight; a negative y scale points it down.
    QPainterPath arrow = QTransform::fromScale(0.62, up ? 0.62 : -0.62).map(arrowUp(GlyphWeight::black));
    return circle.subtracted(arrow);
}

// A body with a keyhole under a shackle; the open one lifts its shackle and
// swings it to the right.
QPainterPath padlock(bool open, GlyphWeight weight)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(-0.34, -0.04, 0.68, 0.52), 0.1, 0.1);
    QPainterPath keyhole;
    keyhole.addEllipse(QPointF(0, 0.17), 0.075, 0.075);
    keyhole.addRect(QRectF(-0.03, 0.19, 0.06, 0.14));
    QPainterPath shackle;
    const double lift = open ? 0.12 : 0;
    const double shift = open ? 0.18 : 0;
    // Closed, both legs end at y = 0, inside the body whose top is at -0.04, so the union joins
    // them. Open, the left leg ends at -0.14 and the right one at -0.32, both above the body.
    shackle.moveTo(-0.21 + shift, -0.04 - lift + (open ? 0.02 : 0.04));
    shackle.lineTo(-0.21 + shift, -0.24 - lift);
    // The arc starts at the top of the left leg and runs clockwise over the top; its lowest points
    // are level with that leg's upper end.
    shackle.arcTo(QRectF(-0.21 + shift, -0.45 - lift, 0.42, 0.42), 180, -180);
    shackle.lineTo(0.21 + shift, open ? -0.2 - lift : 0);
    QPainterPath out = Art::Shapes::thick(shackle, strokeWidth(weight)).united(body).subtracted(keyhole);
    out.setFillRule(Qt::WindingFill);
    return out;
}

QPainterPath unitPath(Glyph glyph, GlyphWeight weight)
{
    switch (glyph) {
    case Glyph::arrowUp: return arrowUp(weight);
    case Glyph::arrowDown: return QTransform::fromScale(1, -1).map(arrowUp(weight));
    case Glyph::sparkle: return star(QPointF(0, 0), 0.48);
    case Glyph::sparkles: return sparkles();
    case Glyph::chevronUp: return chevronUp(weight);
    case Glyph::dropFill: return drop();
    case Glyph::dollar: return dollar(weight);
    case Glyph::arrowUpCircleFill: return disc(true);
    case Glyph::arrowDownCircleFill: return disc(false);
    case Glyph::lockFill: return padlock(false, weight);
    case Glyph::lockOpenFill: return padlock(true, weight);
    }
    // Reached only for a value outside the enum. A new glyph needs a case here and in glyphName.
    return {};
}

// The unit path moved so that its extent is centred on the origin.
const QPainterPath &centredUnitPath(Glyph glyph, GlyphWeight weight)
{
    static QHash<int, QPainterPath> cache;
    // Two keys per glyph, one for each weight: a black dollar is 6 * 2 + 1 = 13. A third weight
    // would collide with the next glyph's keys.
    const int key = int(glyph) * 2 + int(weight);
    auto it = cache.find(key);
    if (it == cache.end()) {
        QPainterPath path = unitPath(glyph, weight);
        // The sparkles reach from -0.5 to 0.52 across and from -0.49 to 0.5 down, so they move by
        // -0.01 and -0.005.
        path.translate(-path.boundingRect().center());
        it = cache.insert(key, path);
    }
    // The reference points into the hash and may dangle after a later insertion, so callers use it
    // at once and do not keep it.
    return *it;
}

} // namespace

QPainterPath glyphPath(Glyph glyph, GlyphWeight weight, double pointSize)
{
    return QTransform::fromScale(pointSize, pointSize).map(centredUnitPath(glyph, weight));
}

QSizeF glyphSize(Glyph glyph, GlyphWeight weight, double pointSize)
{
    return centredUnitPath(glyph, weight).boundingRect().size() * pointSize;
}

const char *glyphName(Glyph glyph)
{
    switch (glyph) {
    case Glyph::arrowUp: return "arrow.up";
    case Glyph::arrowDown: return "arrow.down";
    case Glyph::sparkle: return "sparkle";
    case Glyph::sparkles: return "sparkles";
    case Glyph::chevronUp: return "chevron.up";
    case Glyph::dropFill: return "drop.fill";
    case Glyph::dollar: return "$";
    case Glyph::arrowUpCircleFill: return "arrow.up.circle.fill";
    case Glyph::arrowDownCircleFill: return "arrow.down.circle.fill";
    case Glyph::lockFill: return "lock.fill";
    case Glyph::lockOpenFill: return "lock.open.fill";
    }
    return "";
}

} // namespace PetDrawing
