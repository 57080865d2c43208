// Effects around the figure: tears, sweat, sleep, stars, rain, beams, dust and the props an action throws.
#include "Pet/Art/CharacterFigure.h"

#include <QPainterPath>

#include <cmath>

namespace Art {

// Each block checks its own pose value. The timed effects treat a negative value as off and 0 as
// their first moment, while impact and charge need a value above 0, and magnifier, question and
// speedLines are plain switches. Shapes built in local coordinates go through onBody or onFigure,
// and some are then shifted by nudgeInside. Props at the hand start from hand(1), skip that
// mapping and scale themselves by unit instead.
void Figure::drawEffects()
{
    const QPointF head = g.headCentre;
    // y grows downwards, so the smaller value is the higher of body and head.
    const double top = std::min(g.top, head.y() - g.headRadius);
    if (p.tears >= 0) {
        const double fs = g.faceScale;
        for (int side : {-1, 1}) {
            // The two tears run half a cycle apart: at tears = 0.7 the one for side -1 is at 0.7
            // and the other wraps to 0.2.
            const double t = std::fmod(p.tears + (side > 0 ? 0.5 : 0), 1.0);
            const QPointF at = faceCentre + QPointF(side * 17 * fs, 4 + t * 26);
            QPainterPath drop;
            drop.moveTo(at + QPointF(0, -6));
            drop.cubicTo(at + QPointF(5, 0), at + QPointF(4, 5), at + QPointF(0, 5));
            drop.cubicTo(at + QPointF(-4, 5), at + QPointF(-5, 0), at + QPointF(0, -6));
            QColor tear = kTear;
            tear.setAlpha(int(255 * (1 - 0.5 * t)));
            sketch.flat(onBody(drop), tear);
        }
    }
    if (p.rain >= 0) {
        const QPointF c(12, top - 22);
        QPainterPath cloud;
        cloud = Shapes::circle(c + QPointF(-12, 2), 10).united(Shapes::circle(c + QPointF(2, -4), 13)).united(
            Shapes::circle(c + QPointF(16, 3), 9)).united(Shapes::roundedRect(QRectF(c.x() - 20, c.y(), 44, 12), 6));
        // Worked out from the cloud alone and reused for the drops, so the rain stays under it.
        const QPointF nudge = nudgeInside(onFigure(cloud));
        sketch.part(onFigure(cloud).translated(nudge), QColor(0x9d, 0xae, 0xc4));
        QPainterPath drops;
        for (int k = 0; k < 3; ++k) {
            // Drops start 7 apart and wrap every 18. At rain = 0.5 their offsets are 9, 16 and 5.
            const double y = c.y() + 16 + std::fmod(p.rain * 18 + k * 7, 18.0);
            drops.moveTo(c.x() - 10 + k * 12, y);
            drops.lineTo(c.x() - 12 + k * 12, y + 6);
        }
        sketch.line(onFigure(drops).translated(nudge), kTear, px(2.6), true);
    }
    if (p.zzz >= 0) {
        for (int k = 0; k < 3; ++k) {
            const double rise = std::fmod(p.zzz + k / 3.0, 1.0);
            const double size = 6 + 5 * rise;
            const QPointF at(head.x() + g.headRadius * 0.7 + rise * 22, top + 6 - rise * 34);
            QPainterPath z;
            z.moveTo(at + QPointF(-size / 2, -size / 2));
            z.lineTo(at + QPointF(size / 2, -size / 2));
            z.lineTo(at + QPointF(-size / 2, size / 2));
            z.lineTo(at + QPointF(size / 2, size / 2));
            QColor ink(0x5b, 0x6e, 0xe1);
            // Full strength until rise reaches 0.6, then fading to about 0.6 of it just before the
            // letter wraps to its start.
            ink.setAlpha(int(255 * std::min(1.0, 1.6 - rise)));
            const QPainterPath mapped = onFigure(z);
            sketch.line(mapped.translated(nudgeInside(mapped)), ink, px(2.8), true);
        }
    }
    if (p.sparkles >= 0) {
        for (int k = 0; k < 4; ++k) {
            const double a = radians(k * 90 + 45 + p.sparkles * 90);
            const QPointF at(g.headRadius * 1.45 * std::cos(a), g.centreY - 8 + g.headRadius * 1.15 * std::sin(a));
            // The pulse swings between 0.4 and 1, a quarter cycle apart from star to star, so the
            // outer radius runs from 4.4 to 11.
            const double pulse = 0.7 + 0.3 * std::sin((p.sparkles * 2 + k * 0.25) * 2 * kPi);
            const QPainterPath star = onFigure(Shapes::star(at, 11 * pulse, 3.6 * pulse, 4, 0));
            sketch.badge(star.translated(nudgeInside(star)), QColor(0xff, 0xd4, 0x47), QColor(0xe0, 0x8a, 0x00));
        }
    }
    if (p.magnifier) {
        const QPointF h = hand(1);
        const QPointF lens = h + QPointF(6 * unit, -18 * unit);
        QPainterPath handle;
        handle.moveTo(h);
        handle.lineTo(lens + QPointF(-3 * unit, 8 * unit));
        // Drawn before the glass, so the lens lies over the end of the handle.
        sketch.line(handle, QColor(0x7a, 0x55, 0x3a), 5 * unit, true);
        QPainterPath glass;
        glass.addEllipse(lens, 11 * unit, 11 * unit);
        sketch.part(glass, QColor(0xcf, 0xec, 0xff, 170));
        sketch.line(glass, QColor(0x56, 0x5f, 0x6e), 3.2 * unit);
    }
    if (p.question) {
        const QPointF at(-g.headRadius * 0.9 - 6, top - 4);
        QPainterPath mark;
        mark.moveTo(at + QPointF(-6, -8));
        mark.cubicTo(at + QPointF(-6, -16), at + QPointF(7, -16), at + QPointF(7, -8));
        mark.cubicTo(at + QPointF(7, -2), at + QPointF(0, -2), at + QPointF(0, 4));
        // The dot below reuses this shift, which keeps it under the curve.
        const QPointF nudge = nudgeInside(onFigure(mark));
        sketch.line(onFigure(mark).translated(nudge), QColor(0x4c, 0x8b, 0xf5), px(3.4), true);
        sketch.part(onFigure(Shapes::circle(at + QPointF(0, 10), 2.4)).translated(nudge), QColor(0x4c, 0x8b, 0xf5), false);
    }
    if (p.dust >= 0) {
        // Facing 0 raises dust on both sides; otherwise it trails on the side opposite to facing.
        const QList<int> sides = p.facing == 0 ? QList<int>{-1, 1} : QList<int>{-p.facing};
        for (int side : sides)
            for (int k = 0; k < 2; ++k) {
                const double t = std::fmod(p.dust + k * 0.5, 1.0);
                const QPointF at(side * (g.hipX + 18 + t * 26), -6 - t * 6);
                QColor puff(0xd8, 0xcf, 0xc0);
                puff.setAlpha(int(230 * (1 - t)));
                sketch.part(onFigure(Shapes::circle(at, 4 + 5 * (1 - t))), puff, false);
            }
    }
    if (p.speedLines && p.facing != 0) {
        QPainterPath lines;
        for (int k = 0; k < 3; ++k) {
            const double y = g.centreY - 22 + k * 20;
            // With facing 1 and a body 100 wide, the lines start at x -60, -68 and -60 and run 18
            // further back. Facing 0 would put them at x = 0 with no length, so the block is
            // skipped then.
            const double x = -p.facing * (g.body.boundingRect().width() / 2 + 10 + (k % 2) * 8);
            lines.moveTo(x, y);
            lines.lineTo(x - p.facing * 18, y);
        }
        sketch.line(onFigure(lines), QColor(0x8a, 0x93, 0xa6, 200), px(2.6), true);
    }
    if (p.sweat >= 0) {
        const QPointF at = head + QPointF(g.headRadius * 0.85 + p.sweat * 6, -g.headRadius * 0.45 + p.sweat * 4);
        QPainterPath drop;
        drop.moveTo(at + QPointF(0, -7));
        drop.cubicTo(at + QPointF(5, 0), at + QPointF(4, 5), at + QPointF(0, 5));
        drop.cubicTo(at + QPointF(-4, 5), at + QPointF(-5, 0), at + QPointF(0, -7));
        sketch.part(onBody(drop), QColor(0xa8, 0xdc, 0xff), false);
    }
    if (p.dizzyStars >= 0) {
        const QPointF c = head + QPointF(0, -g.headRadius - 6);
        for (int k = 0; k < 3; ++k) {
            const double a = radians(p.dizzyStars * 360 + k * 120);
            // A wide, flat orbit of 30 by 8 makes the circle look tilted. The stars sit 120
            // degrees apart and go round once per unit of dizzyStars.
            const QPointF at = c + QPointF(30 * std::cos(a), 8 * std::sin(a));
            const QPainterPath star = onBody(Shapes::star(at, 8, 3.6, 5, p.dizzyStars * 180));
            sketch.badge(star.translated(nudgeInside(star)), QColor(0xff, 0xd4, 0x47), QColor(0xe0, 0x8a, 0x00));
        }
    }
    if (p.impact > 0) {
        const QPointF h = hand(1);
        const QPointF at = h + QPointF(12 * unit, 0);
        QPainterPath burst;
        // The first radius grows from 14 units to 28 as impact goes to 1, while the second stays
        // at 8.
        burst.addPolygon(Shapes::starPolygon(at, (14 + 14 * p.impact) * unit, 8 * unit, 8, 12));
        burst.closeSubpath();
        sketch.part(burst, QColor(0xff, 0xc8, 0x3d));
    }
    if (p.charge > 0) {
        QPainterPath glow;
        glow.addEllipse(hand(1), 11 * unit, 11 * unit);
        QColor light = color(d.eyeColor);
        light.setAlpha(200);
        sketch.part(glow, light, false);
    }
    if (p.beam >= 0) {
        const QPointF h = hand(1);
        const double length = 70 * unit;
        // Thins from 15 to 9 units as beam goes from 0 to 1. The white core below takes the middle
        // two fifths of it.
        const double thickness = (15 - 6 * p.beam) * unit;
        QPainterPath beam;
        beam.addRoundedRect(QRectF(h.x(), h.y() - thickness / 2, length, thickness), thickness / 2, thickness / 2);
        QColor light = color(d.eyeColor);
        sketch.part(beam, light, false);
        QPainterPath core;
        core.addRoundedRect(QRectF(h.x() + 4, h.y() - thickness / 5, length - 8, thickness / 2.5), 2, 2);
        sketch.flat(core, kWhite);
    }
    if (p.snowball >= 0) {
        // At 0 the ball sits 8 units above the hand, and at 1 it is 78 above and 12 ahead.
        const QPointF h = hand(1);
        // Tossed up and forward, so it stays inside the frame.
        const QPointF at = h + QPointF(p.snowball * 12 * unit, -(8 + p.snowball * 70) * unit);
        QPainterPath ball;
        ball.addEllipse(at, 10 * unit, 10 * unit);
        sketch.part(ball, QColor(0xf4, 0xfb, 0xff));
    }
}

} // namespace Art
