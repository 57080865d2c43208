// The parts drawn first: wings, tail, the back of the hair, spines, and the legs.
#include "Pet/Art/CharacterFigure.h"

#include <QPainterPath>

#include <cmath>

namespace Art {

// Order decides overlap: wings lie furthest back, then the tail, the hair and the spines. build()
// draws the body afterwards, which hides the roots of these parts.
void Figure::drawBehind()
{
    if (d.accessory == Accessory::wings)
        drawWings(false);
    if (d.accessory == Accessory::batWings)
        drawWings(true);
    drawTail();
    if (chibi())
        drawBackHair();
    if (d.ears == Ears::spines) {
        // A crown of spikes around the upper body.
        QPainterPath spikes;
        // Twelve points span -100 to 100 degrees, about 18.2 apart, with 0 pointing straight up.
        // Even points are valleys at factor 1.0 and odd ones tips at 1.32, so the crown starts in
        // a valley and ends on a tip.
        const int n = 11;
        for (int i = 0; i <= n; ++i) {
            const double a = radians(-100 + 200.0 * i / n);
            const double r = i % 2 == 0 ? 1.0 : 1.32;
            const QPointF point = g.headCentre + QPointF(g.headRadius * 1.08 * r * std::sin(a) + earShift * 0.5,
                                                         -g.headRadius * 1.02 * r * std::cos(a));
            i == 0 ? spikes.moveTo(point) : spikes.lineTo(point);
        }
        // Closing through a point below the head's centre gives the crown a solid base for the
        // body to cover.
        spikes.lineTo(g.headCentre + QPointF(0, g.headRadius * 0.4));
        spikes.closeSubpath();
        sketch.part(onBody(spikes), detail());
    }
}

// The wings beat once per unit of phase. At phase 0.25 flap is 6, so the bat wing's first tip
// rises from -26 to -32, y being negative upwards. Points near the root leave flap out, which
// keeps the wing attached while its outer part moves.
void Figure::drawWings(bool bat)
{
    for (int side : {-1, 1}) {
        QPainterPath wing;
        const double flap = 6 * std::sin(p.phase * 2 * kPi);
        const QPointF root(side * g.shoulder.x() * 0.6, g.shoulder.y() - 6);
        if (bat) {
            wing.moveTo(root);
            wing.lineTo(root + QPointF(side * 40, -26 - flap));
            wing.lineTo(root + QPointF(side * 34, -6 - flap));
            wing.lineTo(root + QPointF(side * 42, 4 - flap));
            wing.lineTo(root + QPointF(side * 26, 6));
            wing.lineTo(root + QPointF(side * 20, 16));
            wing.closeSubpath();
            sketch.part(onBody(wing), detail().darker(115));
        } else {
            wing.moveTo(root);
            wing.cubicTo(root + QPointF(side * 20, -34 - flap), root + QPointF(side * 46, -30 - flap),
                         root + QPointF(side * 44, -12 - flap));
            wing.cubicTo(root + QPointF(side * 40, -4), root + QPointF(side * 34, 4), root + QPointF(side * 28, 2));
            wing.cubicTo(root + QPointF(side * 26, 12), root + QPointF(side * 14, 14), root);
            sketch.part(onBody(wing), kWhite);
        }
    }
}

// Each tail is drawn growing from the origin towards positive x, and scaling by side mirrors it.
// With facing 1, side is -1, so a control point at x 18 lands 18 units left of the base, behind
// the pet.
void Figure::drawTail()
{
    const double side = tailSide();
    const double wag = p.tailWag;
    QTransform t = bodyT;
    t.translate(side * g.tailBase.x(), g.tailBase.y());
    t.scale(side, 1);
    QPainterPath path;
    switch (d.tail) {
    case Tail::none:
    case Tail::tassel:
        return;
    case Tail::cat: {
        QPainterPath line;
        line.moveTo(0, 0);
        // The wag factor grows from 0 at the root to 8 at the end, so the tail bends instead of
        // sliding: a wag of 1 moves the end from x 16 to 24.
        line.cubicTo(18, 2, 24 + wag * 4, -18, 16 + wag * 8, -34);
        sketch.part(t.map(Shapes::thick(line, 8)), d.detailColor == d.bodyColor ? body() : detail());
        return;
    }
    case Tail::curl: {
        QPainterPath line;
        line.moveTo(0, 0);
        line.cubicTo(10, -2, 14, -12, 8, -14);
        line.cubicTo(2, -16, 2, -6, 10, -6);
        sketch.part(t.map(Shapes::thick(line, 5)), body().darker(108));
        return;
    }
    case Tail::fluffy:
        sketch.part(t.map(Shapes::circle({6, -4 + wag}, 11)), belly());
        return;
    case Tail::fox: {
        path.moveTo(0, 0);
        path.cubicTo(26, 12, 50 + wag * 4, -24, 34 + wag * 6, -56);
        path.cubicTo(24 + wag * 4, -40, 12, -20, 0, -10);
        path.closeSubpath();
        const QPainterPath tail = t.map(path);
        sketch.part(tail, body());
        // The circle shifts by the same wag * 6 as the tail's end, so the pale tip follows it, and
        // the intersection keeps the colour inside the tail.
        const QPainterPath tip = tail.intersected(t.map(Shapes::circle({34 + wag * 6, -52}, 16)));
        sketch.flat(tip, belly());
        // The outline is stroked again because the tip's fill reaches right up to the tail's edge.
        sketch.line(tail, sketch.outline(), 3.0);
        return;
    }
    case Tail::stub:
        sketch.part(t.map(Shapes::ellipse({6, -2 + wag}, 8, 7)), body());
        return;
    case Tail::fin:
        path.moveTo(0, 4);
        path.cubicTo(16, 0, 28, -16 + wag * 3, 26, -28 + wag * 4);
        path.cubicTo(16, -22, 6, -12, 0, -10);
        path.closeSubpath();
        // The detail colour is only tested here: 0 keeps the plain body colour, while another
        // value selects a darker body shade.
        sketch.part(t.map(path), d.detailColor == 0 ? body() : body().darker(110));
        return;
    case Tail::stinger:
        path.moveTo(-2, -8);
        path.lineTo(16, 2 + wag * 2);
        path.lineTo(-2, 8);
        path.closeSubpath();
        sketch.part(t.map(path), detail());
        return;
    case Tail::devil: {
        QPainterPath line;
        line.moveTo(0, 0);
        line.cubicTo(20, 6, 30 + wag * 4, -10, 26 + wag * 6, -26);
        sketch.part(t.map(Shapes::thick(line, 5)), detail());
        QPainterPath spade;
        // This must match the end point of the line above, or the spade would come off the tail as
        // it wags.
        const QPointF tip(26 + wag * 6, -26);
        spade.moveTo(tip + QPointF(0, -12));
        spade.lineTo(tip + QPointF(8, 2));
        spade.lineTo(tip + QPointF(-8, 2));
        spade.closeSubpath();
        sketch.part(t.map(spade), accent());
        return;
    }
    case Tail::ribbon:
        return;
    }
}

// Called for chibi bodies only. The hair takes 0.4 of the ear shift, so at facing 1 it moves 2
// units where the ears move 5.
void Figure::drawBackHair()
{
    const QPointF c = g.headCentre + QPointF(earShift * 0.4, 0);
    const double r = g.headRadius;
    const QColor hair = detail();
    switch (d.hair) {
    case Hair::bob:
    case Hair::witchHat:
        // The box reaches 5 units past the head at the sides and below, and 3 above, leaving a rim
        // of hair once the head covers the middle.
        sketch.part(onBody(Shapes::roundedRect(QRectF(c.x() - r - 5, c.y() - r - 3, 2 * r + 10, 2 * r + 8), r * 0.9)), hair);
        break;
    case Hair::longStraight: {
        // Locks that fall past the shoulders and taper off above the hem.
        QPainterPath locks;
        const double sway = 3 * p.tailWag;
        locks.moveTo(c.x() - r - 4, c.y());
        // The lower ends sit at a fixed -16, measured from the feet and not from the head, and
        // only these lower points sway.
        locks.cubicTo(c.x() - r - 8, c.y() + 30, c.x() - r + sway, -30, c.x() - r + 12 + sway, -16);
        locks.lineTo(c.x() + r - 12 + sway, -16);
        locks.cubicTo(c.x() + r + sway, -30, c.x() + r + 8, c.y() + 30, c.x() + r + 4, c.y());
        locks.closeSubpath();
        // Uniting the locks with the cap gives one shape, so no outline runs between them.
        sketch.part(onBody(locks.united(Shapes::circle(c, r + 4))), hair);
        break;
    }
    case Hair::twinTails:
    case Hair::sideTail: {
        sketch.part(onBody(Shapes::circle(c, r + 3)), hair);
        for (int side : {-1, 1}) {
            // A side tail keeps only the positive x side, whichever way the pet looks.
            if (d.hair == Hair::sideTail && side < 0)
                continue;
            const double sway = 5 * p.tailWag;
            QPainterPath tail;
            const QPointF root = c + QPointF(side * (r - 2), -r * 0.45);
            tail.moveTo(root);
            tail.cubicTo(root + QPointF(side * 34, -6), root + QPointF(side * (30 + sway), 46),
                         root + QPointF(side * (16 + sway), 66));
            tail.cubicTo(root + QPointF(side * (12 + sway), 46), root + QPointF(side * 6, 20), root + QPointF(0, 14));
            tail.closeSubpath();
            sketch.part(onBody(tail), hair);
            // The hair tie.
            sketch.part(onBody(Shapes::circle(root + QPointF(side * 4, 2), 5.5)), accent());
        }
        break;
    }
    case Hair::spiky:
    case Hair::ninja: {
        QPainterPath spikes;
        // Ten points run from -120 to 120 degrees, alternating between r + 4 and r + 16, which
        // makes five tips. The circle united with them fills in the head below the straight
        // closing edge.
        const int n = 9;
        for (int i = 0; i <= n; ++i) {
            const double a = radians(-120 + 240.0 * i / n);
            const double rr = (i % 2 == 0 ? r + 4 : r + 16);
            const QPointF point = c + QPointF(rr * std::sin(a), -rr * std::cos(a));
            i == 0 ? spikes.moveTo(point) : spikes.lineTo(point);
        }
        spikes.closeSubpath();
        sketch.part(onBody(spikes.united(Shapes::circle(c, r + 3))), hair);
        break;
    }
    case Hair::hood: {
        // The hood takes the accent colour, not the hair's. Its ears are merged into the circle
        // before drawing, and the lighter inner ears must follow as flat patches on top.
        const QColor hood = accent();
        QPainterPath shape = Shapes::circle(c, r + 9);
        for (int side : {-1, 1}) {
            QPainterPath ear;
            ear.moveTo(c + QPointF(side * (r * 0.35), -r - 5));
            ear.lineTo(c + QPointF(side * (r * 0.95), -r - 26));
            ear.lineTo(c + QPointF(side * (r + 6), -r * 0.45));
            ear.closeSubpath();
            shape = shape.united(ear);
        }
        sketch.part(onBody(shape), hood);
        for (int side : {-1, 1}) {
            QPainterPath inner;
            inner.moveTo(c + QPointF(side * (r * 0.55), -r - 4));
            inner.lineTo(c + QPointF(side * (r * 0.9), -r - 16));
            inner.lineTo(c + QPointF(side * (r * 0.98), -r * 0.6));
            inner.closeSubpath();
            sketch.flat(onBody(inner), hood.lighter(135));
        }
        break;
    }
    case Hair::helmet:
    case Hair::none:
        break;
    }
}

// ---- legs, ears, body ---------------------------------------------------

void Figure::drawLegs()
{
    const double shift = p.facing * 3.0;
    QColor foot = d.mouth == Mouth::beak ? accent() : body().darker(112);
    // This comes after the beak test, so a chibi's shoes win over beak-coloured feet.
    if (chibi())
        foot = accent().darker(135);
    for (int side : {-1, 1}) {
        const double x = side * g.hipX + shift + (side < 0 ? p.footLeftX : p.footRightX);
        const double lift = side < 0 ? p.footLeftLift : p.footRightLift;
        switch (d.legs) {
        case Legs::none:
        case Legs::pot:
            break;
        case Legs::feet:
            sketch.part(onFigure(Shapes::ellipse({x, -6 - lift}, chibi() ? 10 : 13, 7.5)), foot);
            break;
        case Legs::robot:
            sketch.part(onFigure(Shapes::roundedRect(QRectF(x - 13, -16 - lift, 26, 16), 5)), kSteel.darker(115));
            // The shin spans -24 to -14 and the foot starts at -16, so they overlap by 2 units;
            // sharing the same lift keeps them joined when the foot rises.
            sketch.part(onFigure(Shapes::roundedRect(QRectF(x - 7, -24 - lift, 14, 10), 3)), kSteel);
            break;
        }
    }
}

} // namespace Art
