// The body, its markings and the front of the hair.
#include "Pet/Art/CharacterFigure.h"

#include <QPainterPath>

#include <cmath>

namespace Art {

// Later shapes are painted over earlier ones, so the order of the blocks is the stacking order.
// Each shape is built in the figure's own coordinates and goes through onBody before sketch gets
// it, and shading is sized from the mapped bounds to match. Chibi figures leave after torso and
// head; the steps below that serve the other figures.
void Figure::drawBody()
{
    if (chibi()) {
        // Dress first, then the head over its collar.
        sketch.part(onBody(g.torso), accent(), true, Sketch::shade(accent(), onBody(g.torso).boundingRect()));
        // drawHairFront shifts its head circle by the same 0.4 of earShift. Change both together,
        // or the hair slides off the head as the shift grows.
        const QPainterPath head = onBody(Shapes::circle(g.headCentre + QPointF(earShift * 0.4, 0), g.headRadius));
        sketch.part(head, body(), true, Sketch::shade(body(), head.boundingRect()));
        return;
    }
    // The pot goes down before the body, so the body covers it where they overlap. The ingot's
    // dome below follows the same order.
    if (d.body == Body::potted) {
        const QPainterPath pot = onBody(g.pot);
        sketch.part(pot, accent(), true, Sketch::shade(accent(), pot.boundingRect()));
        sketch.part(onBody(g.potRim), accent().lighter(112));
    }
    if (d.body == Body::ingot)
        sketch.part(onBody(g.dome), body(), true, Sketch::shade(body(), onBody(g.dome).boundingRect()));
    const QPainterPath shape = onBody(g.body);
    sketch.part(shape, body(), true, Sketch::shade(body(), shape.boundingRect()));
    if (d.body == Body::lantern) {
        sketch.part(onBody(Shapes::roundedRect(QRectF(-26, g.top - 8, 52, 12), 4)), kGold);
        sketch.part(onBody(Shapes::roundedRect(QRectF(-22, -22, 44, 10), 4)), kGold);
        QPainterPath tassel;
        // The strands start at x -5, 0 and 5, on the bottom edge of the lower cap at -12. Only
        // their far ends take tailWag, so they swing from a fixed root.
        for (int k = -1; k <= 1; ++k) {
            tassel.moveTo(k * 5, -12);
            tassel.lineTo(k * 6 + p.tailWag * 2, 2);
        }
        sketch.line(onBody(tassel), kGold.darker(120), px(3), true);
    }
    if (d.body == Body::flame) {
        const QPainterPath inner = onBody(g.inner);
        sketch.flat(inner, belly());
    }
    // A soft highlight sells the roundness.
    const QRectF box = g.body.boundingRect();
    // Placed by fractions of the unmapped box and mapped afterwards, so it keeps its relative
    // place on any body size. A box of 100 by 100 puts the centre 30 across and 22 down, with
    // radii 10 and 6.
    sketch.flat(onBody(Shapes::ellipse({box.left() + box.width() * 0.3, box.top() + box.height() * 0.22},
                                       box.width() * 0.1, box.height() * 0.06)),
                QColor(255, 255, 255, 120));
}

// Paints the one marking picked by d.marking over a body that must already be drawn. Shapes sent
// through clipped or clippedLine are cut to the silhouette; rim, bolts, emblem and the envelope's
// seal are not, so their own numbers decide where they land.
void Figure::drawMarkings()
{
    const QPainterPath shape = onBody(chibi() ? g.torso : g.body);
    // Both paths are mapped before they are intersected, since they must share one coordinate
    // space. Whatever reaches past the silhouette is cut away, so cases can pass oversized shapes.
    auto clipped = [&](const QPainterPath &local, const QColor &colour) { sketch.flat(shape.intersected(onBody(local)), colour); };
    switch (d.marking) {
    case Marking::none:
    // Patches add nothing here; drawEars reads this marking to colour the round ears.
    case Marking::patches:
        break;
    case Marking::belly:
        clipped(Shapes::ellipse(g.belly.center(), g.belly.width() / 2, g.belly.height() / 2), belly());
        break;
    case Marking::facePatch:
        clipped(Shapes::ellipse(faceCentre + QPointF(0, 3), 31 * g.faceScale, 25 * g.faceScale), belly());
        break;
    case Marking::spots: {
        const QRectF box = g.body.boundingRect();
        const QPointF spots[] = {{0.2, 0.3}, {0.78, 0.22}, {0.86, 0.62}, {0.14, 0.7}, {0.62, 0.86}, {0.36, 0.12}};
        const double radii[] = {7, 6, 8, 6, 5, 4};
        // The count comes from spots alone, so radii needs an entry for each spot. Positions scale
        // with the body's box while the radii stay fixed.
        for (size_t i = 0; i < std::size(spots); ++i)
            clipped(Shapes::circle({box.left() + box.width() * spots[i].x(), box.top() + box.height() * spots[i].y()}, radii[i]),
                    detail());
        break;
    }
    case Marking::stripes:
        // Bars 11 high start every 22, which leaves gaps of 11. They are 160 wide and leave it to
        // the clip to end them at the outline.
        for (double y : {g.top + 30.0, g.top + 52.0, g.top + 74.0})
            clipped(Shapes::roundedRect(QRectF(-80, y, 160, 11), 2), detail());
        break;
    case Marking::calico:
        clipped(Shapes::ellipse(headPoint(-40, 0.7), 20, 16), accent());
        clipped(Shapes::ellipse(headPoint(46, 0.78), 15, 12), detail());
        clipped(Shapes::ellipse({28, -26}, 14, 10), accent());
        break;
    case Marking::band:
        clipped(Shapes::roundedRect(QRectF(-70, -40, 140, 44), 2), detail());
        clipped(Shapes::roundedRect(QRectF(-8, -34, 16, 10), 3), detail().lighter(140));
        break;
    case Marking::rim: {
        const QPointF c = g.body.boundingRect().center();
        // Half the width serves as the radius, so the ring suits a round body: a width of 100
        // gives a ring of radius 41.
        const double r = g.body.boundingRect().width() / 2;
        sketch.line(onBody(Shapes::circle(c, r * 0.82)), body().darker(125), px(3));
        sketch.flat(onBody(Shapes::roundedRect(QRectF(c.x() - 7, g.top + 8, 14, 11), 3)), body().darker(140));
        break;
    }
    case Marking::ribs: {
        QPainterPath ribs;
        for (double x : {-34.0, -14.0, 14.0, 34.0}) {
            ribs.moveTo(x * 0.55, g.top + 4);
            // The control point lies further out than the curve reaches. For x = 34 the ends sit
            // at 18.7, the control at 42.5 and the middle of the rib at 30.6.
            ribs.quadTo(x * 1.25, g.centreY, x * 0.55, -18);
        }
        sketch.clippedLine(onBody(ribs), shape, body().darker(130), px(2.2));
        break;
    }
    case Marking::shell: {
        clipped(Shapes::ellipse(faceCentre + QPointF(0, 6), 34, 26), belly());
        QPainterPath cells;
        for (int k = -2; k <= 2; ++k) {
            const QPointF c(k * 22, g.top + 14 + std::abs(k) * 6);
            cells.addPolygon(Shapes::hexagon(c, 10));
        }
        sketch.clippedLine(onBody(cells), shape, detail(), px(2.6));
        break;
    }
    case Marking::bolts:
        for (int side : {-1, 1})
            for (double y : {g.top + 12.0, -18.0})
                sketch.flat(onBody(Shapes::circle({side * 34.0, y}, 3.2)), body().darker(135));
        break;
    case Marking::emblem: {
        const QPointF c(0, -32);
        sketch.part(onBody(Shapes::circle(c, 14)), kGold);
        QPainterPath diamond;
        diamond.moveTo(c + QPointF(0, -8));
        diamond.lineTo(c + QPointF(8, 0));
        diamond.lineTo(c + QPointF(0, 8));
        diamond.lineTo(c + QPointF(-8, 0));
        diamond.closeSubpath();
        sketch.flat(onBody(diamond), body());
        break;
    }
    case Marking::pearls: {
        clipped(Shapes::roundedRect(QRectF(-60, g.top, 120, 18), 2), belly());
        const QPointF pearls[] = {{-24, -14}, {-8, -12}, {8, -15}, {24, -13}, {-16, -24}, {0, -26}, {16, -24}};
        for (const QPointF &pearl : pearls)
            clipped(Shapes::circle(pearl, 6), QColor(0x4a, 0x2c, 0x25));
        break;
    }
    case Marking::envelope: {
        QPainterPath flap;
        flap.moveTo(-46, g.top + 2);
        flap.lineTo(0, g.top + 34);
        flap.lineTo(46, g.top + 2);
        flap.closeSubpath();
        clipped(flap, body().darker(112));
        QPainterPath edge;
        edge.moveTo(-44, g.top + 4);
        edge.lineTo(0, g.top + 34);
        edge.lineTo(44, g.top + 4);
        sketch.clippedLine(onBody(edge), shape, kGold, px(2.6));
        // Centred on the flap's tip and drawn last, so it covers the point where the gold edges
        // meet.
        sketch.part(onBody(Shapes::circle({0, g.top + 34}, 8)), kGold, false);
        break;
    }
    }
}

// Lays the front hair, hat or helmet over a chibi head that must already be painted.
void Figure::drawHairFront()
{
    if (!chibi())
        return;
    const QPointF c = g.headCentre + QPointF(earShift * 0.4, 0);
    const double r = g.headRadius;
    const QColor hair = detail();
    const QPainterPath head = Shapes::circle(c, r + 1.5);
    const double fringeY = faceCentre.y() - 17;
    // Cuts the lower edge of a block that overhangs the head into locks, walking right to left,
    // then keeps what lies within the head circle. The returned path is still unmapped, so callers
    // pass it through onBody.
    auto fringe = [&](bool spiky) {
        QPainterPath region;
        region.moveTo(c.x() - r - 4, c.y() - r - 20);
        region.lineTo(c.x() + r + 4, c.y() - r - 20);
        region.lineTo(c.x() + r + 4, fringeY + 10);
        const int n = spiky ? 6 : 4;
        for (int i = n; i > 0; --i) {
            // With c.x() at 0, r = 40 and four locks, the first pass (i = 4) covers 22 to 44 with
            // its middle at 33. The double factor comes before the division by n, so no integer
            // division takes place.
            const double x1 = c.x() - r - 4 + (2 * r + 8) * (i - 1) / n;
            const double xm = (x1 + c.x() - r - 4 + (2 * r + 8) * i / n) / 2;
            if (spiky) {
                region.lineTo(xm, fringeY + 10);
                region.lineTo(x1 + (xm - x1) * 0.2, fringeY - 2);
            } else {
                region.quadTo(xm, fringeY - 6 + (i % 2) * 4, x1, fringeY + 8);
            }
        }
        region.closeSubpath();
        return region.intersected(head);
    };
    switch (d.hair) {
    case Hair::none:
        return;
    case Hair::bob:
    case Hair::longStraight:
    case Hair::twinTails:
    case Hair::sideTail:
        sketch.part(onBody(fringe(false)), hair);
        break;
    case Hair::spiky:
    case Hair::ninja:
        sketch.part(onBody(fringe(true)), hair);
        break;
    case Hair::hood: {
        sketch.part(onBody(fringe(false)), hair);
        // The hood's rim around the face.
        QPainterPath rim = Shapes::circle(c, r + 9).subtracted(Shapes::ellipse(c + QPointF(0, 4), r - 2, r - 1));
        // The hole is moved down by 4, which makes the rim 14 thick at the top and 6 at the
        // bottom.
        sketch.part(onBody(rim), accent());
        break;
    }
    case Hair::witchHat: {
        sketch.part(onBody(fringe(false)), hair);
        const QPointF brim = c + QPointF(0, -r * 0.62);
        QPainterPath cone;
        cone.moveTo(brim + QPointF(-30, 2));
        cone.cubicTo(brim + QPointF(-20, -30), brim + QPointF(0, -48), brim + QPointF(28 + 4 * p.tailWag, -54));
        cone.cubicTo(brim + QPointF(12, -40), brim + QPointF(22, -16), brim + QPointF(30, 2));
        cone.closeSubpath();
        sketch.part(onBody(Shapes::ellipse(brim, r + 20, 10)), accent());
        sketch.part(onBody(cone), accent());
        sketch.flat(onBody(cone).intersected(onBody(Shapes::roundedRect(QRectF(brim.x() - 40, brim.y() - 10, 80, 8), 1))), kGold);
        sketch.part(onBody(Shapes::star(brim + QPointF(2, -24), 7, 3, 5, 0)), kGold);
        break;
    }
    case Hair::helmet: {
        // The opening starts 14 above the face centre, and the ridge below stops 2 short of it, at
        // 16 above.
        const QPainterPath dome = Shapes::circle(c, r + 4).subtracted(
            Shapes::roundedRect(QRectF(c.x() - r + 4, faceCentre.y() - 14, 2 * r - 8, r + 40), 14));
        sketch.part(onBody(dome), kSteel.lighter(118), true, Sketch::shade(kSteel.lighter(118), onBody(dome).boundingRect()));
        sketch.line(onBody([&] {
            QPainterPath ridge;
            ridge.moveTo(c + QPointF(0, -r - 3));
            ridge.lineTo(c + QPointF(0, faceCentre.y() - c.y() - 16));
            return ridge;
        }()), kSteel.darker(130), px(2.4));
        break;
    }
    }
}

} // namespace Art
