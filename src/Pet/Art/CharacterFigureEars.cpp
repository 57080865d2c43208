// The ears, behind the head and in front of it.
#include "Pet/Art/CharacterFigure.h"

#include <QPainterPath>

#include <cmath>

namespace Art {

// Meant to run twice, with front false for what sits behind the head and true for what sits before
// it. Most styles return at once on the pass they don't belong to; slot and woolTuft draw
// something different on each, and spines and none draw nothing here. Paths built in local
// coordinates go through onBody, while those built around a pinned transform go straight to sketch
// after t.map, without onBody.
void Figure::drawEars(bool front)
{
    const QColor inner = accent();
    const double droop = p.earDroop;
    // Calls draw for side -1, then for 1. A return inside the passed lambda skips that side only
    // and does not leave drawEars.
    auto pair = [&](auto &&draw) {
        for (int side : {-1, 1})
            draw(side);
    };
    switch (d.ears) {
    case Ears::cat:
    case Ears::fox:
        if (front)
            return;
        pair([&](int side) {
            const bool fox = d.ears == Ears::fox;
            // The base spans a - 22 to a + 20 on the outward side, so a cat ear sits between 18
            // and 60 and a fox ear between 14 and 56.
            const double a = side * (fox ? 36 : 40);
            const QPointF base1 = headPoint(a - side * 22, 0.96);
            const QPointF base2 = headPoint(a + side * 20, 0.96);
            // Droop shortens the ear, and the tip line below also halves its rise. A cat ear's tip
            // goes from a rise of 26 at droop 0 to 9.75 at droop 1, where len is 19.5, while it
            // slides outwards.
            const double len = (fox ? 34 : 26) * (1 - 0.25 * droop);
            const QPointF tip = headPoint(a + side * (4 + 18 * droop), 1.0) +
                                QPointF(side * len * 0.45, -len * (1 - 0.5 * droop));
            QPainterPath ear;
            ear.moveTo(base1);
            ear.quadTo((base1 + tip) / 2 + QPointF(-side * 2, -4), tip);
            ear.quadTo((base2 + tip) / 2 + QPointF(side * 4, 0), base2);
            ear.closeSubpath();
            const QPainterPath mapped = onBody(ear);
            sketch.part(mapped, body());
            QPainterPath in;
            const QPointF c = (base1 + base2) / 2;
            // The inner ear is the outer triangle pulled towards the middle of its base, by 0.55
            // at the corners and 0.78 at the tip, so it follows droop without numbers of its own.
            in.moveTo(c + (base1 - c) * 0.55);
            in.lineTo(c + (tip - c) * 0.78);
            in.lineTo(c + (base2 - c) * 0.55);
            in.closeSubpath();
            sketch.flat(onBody(in), inner);
            // Intersecting with the mapped ear keeps the coloured tip inside the ear's outline.
            if (fox)
                sketch.flat(mapped.intersected(onBody(Shapes::circle(tip, 11))), detail());
        });
        return;
    case Ears::round:
        if (front)
            return;
        pair([&](int side) {
            const QPointF c = headPoint(side * (44 + 10 * droop), 0.92);
            // The && binds before the conditional, so both tests must hold for the detail colour;
            // otherwise the ear takes the body's colour.
            sketch.part(onBody(Shapes::circle(c, 14)), d.detailColor != d.bodyColor && d.marking == Marking::patches ? detail() : body());
            sketch.flat(onBody(Shapes::circle(c + QPointF(-side * 1.5, 1.5), 7.5)), inner);
        });
        return;
    case Ears::bunny:
        if (front)
            return;
        pair([&](int side) {
            const QPointF base = headPoint(side * 18, 0.9);
            // The turn grows from 10 at droop 0 to 80 at droop 1, mirrored by side. The ear's box
            // runs from -50 to 4 about the pinned point, so its root reaches 4 past the joint.
            const QTransform t = pinned(base, side * (10 + 70 * droop));
            sketch.part(t.map(Shapes::roundedRect(QRectF(-10, -50, 20, 54), 10)), body());
            sketch.flat(t.map(Shapes::roundedRect(QRectF(-5, -43, 10, 38), 5)), inner);
        });
        return;
    case Ears::floppy:
        if (!front)
            return;
        pair([&](int side) {
            const QPointF base = headPoint(side * 62, 0.96);
            // Droop moves the turn from -14 to -4. The wag is multiplied by side too, so the two
            // ears swing in mirror image.
            const QTransform t = pinned(base, side * (-14 + 10 * droop + 6 * p.tailWag));
            QPainterPath ear;
            ear.moveTo(-8, -6);
            ear.cubicTo(side * 16, -10, side * 20, 26, side * 10, 36);
            ear.cubicTo(side * 2, 40, -side * 8, 30, -8, -6);
            sketch.part(t.map(ear), detail());
        });
        return;
    case Ears::tufts:
        if (front)
            return;
        pair([&](int side) {
            const QPointF b1 = headPoint(side * 30, 0.9);
            const QPointF b2 = headPoint(side * 56, 0.9);
            const QPointF tip = headPoint(side * 52, 1.0) + QPointF(side * 14, -20 + 8 * droop);
            QPainterPath tuft;
            tuft.moveTo(b1);
            tuft.quadTo(tip + QPointF(-side * 10, 2), tip);
            tuft.quadTo(b2 + QPointF(side * 4, -4), b2);
            tuft.closeSubpath();
            sketch.part(onBody(tuft), body().darker(112));
        });
        return;
    case Ears::frogEyes:
        if (front)
            return;
        // eyeBumps holds the point for side -1 at index 0 and the one for side 1 at index 1.
        // earShift is added here, so the bumps move with the other ear shapes that use it.
        pair([&](int side) { sketch.part(onBody(Shapes::circle(g.eyeBumps[side < 0 ? 0 : 1] + QPointF(earShift, 0), 17)), body()); });
        return;
    case Ears::antennae:
    case Ears::radar:
        if (!front)
            return;
        pair([&](int side) {
            // Radar has one mast in the middle, so one side is skipped and the stalk is not drawn
            // twice.
            if (d.ears == Ears::radar && side < 0)
                return;
            const QPointF base = d.ears == Ears::radar ? headPoint(0, 0.98) : headPoint(side * 22, 0.96);
            const QPointF tip = base + QPointF(side * (d.ears == Ears::radar ? 0 : 12) + p.tailWag * 3, -26);
            QPainterPath stalk;
            stalk.moveTo(base);
            stalk.quadTo(base + QPointF(0, -14), tip);
            sketch.line(onBody(stalk), sketch.outline(), px(3.2));
            sketch.part(onBody(Shapes::circle(tip, 6)), d.ears == Ears::radar ? color(d.eyeColor) : detail());
        });
        return;
    case Ears::sprout: {
        if (!front)
            return;
        const QPointF base = headPoint(0, 0.98);
        QPainterPath stem;
        stem.moveTo(base);
        stem.quadTo(base + QPointF(2, -10), base + QPointF(p.tailWag * 2, -20));
        sketch.line(onBody(stem), accent().darker(140), px(3.4), true);
        // Repeats the end point of the stem. Keep the two expressions equal, or the leaves come
        // away from the stem when tailWag moves it.
        const QPointF top = base + QPointF(p.tailWag * 2, -20);
        for (int side : {-1, 1}) {
            // The spread narrows from 58 to 44 as droop reaches 1. The wag is added outside the
            // side factor, so both leaves tilt the same way instead of mirroring.
            const QTransform t = pinned(top, side * (58 - 14 * p.earDroop) + 4 * p.tailWag);
            QPainterPath leaf;
            leaf.moveTo(0, 0);
            leaf.cubicTo(-12, -8, -10, -30, 0, -34);
            leaf.cubicTo(10, -30, 12, -8, 0, 0);
            sketch.part(t.map(leaf), accent());
            QPainterPath vein;
            vein.moveTo(0, -4);
            vein.lineTo(0, -26);
            sketch.line(t.map(vein), accent().darker(130), px(1.6));
        }
        return;
    }
    case Ears::antlers:
        if (front)
            return;
        pair([&](int side) {
            const QPointF base = headPoint(side * 26, 0.92);
            QPainterPath antler;
            antler.moveTo(base);
            antler.cubicTo(base + QPointF(side * 2, -14), base + QPointF(side * 8, -22), base + QPointF(side * 14, -32));
            // Each further moveTo starts a separate prong in the same path, so the stem and both
            // prongs are thickened and painted as one shape.
            antler.moveTo(base + QPointF(side * 5, -18));
            antler.lineTo(base + QPointF(side * 18, -20));
            antler.moveTo(base + QPointF(side * 9, -25));
            antler.lineTo(base + QPointF(side * 4, -36));
            sketch.part(onBody(Shapes::thick(antler, 6)), detail());
            // The little ear beside each antler.
            const QPointF earBase = headPoint(side * 58, 0.94);
            const QTransform t = pinned(earBase, side * (70 + 20 * p.earDroop));
            sketch.part(t.map(Shapes::ellipse({0, -12}, 7, 13)), body());
            sketch.flat(t.map(Shapes::ellipse({0, -12}, 3.5, 8)), inner);
        });
        return;
    case Ears::horns:
        if (!front)
            return;
        pair([&](int side) {
            const QPointF base = headPoint(side * 32, 0.95);
            QPainterPath horn;
            horn.moveTo(base + QPointF(-side * 7, 2));
            horn.quadTo(base + QPointF(side * 4, -10), base + QPointF(side * 10, -20));
            horn.quadTo(base + QPointF(side * 10, -6), base + QPointF(side * 8, 4));
            horn.closeSubpath();
            sketch.part(onBody(horn), accent());
        });
        return;
    case Ears::gills:
        if (front)
            return;
        pair([&](int side) {
            for (int k = 0; k < 3; ++k) {
                const QPointF base = headPoint(side * (58 + k * 20), 0.9);
                // The three gills fan out: k moves the base to 58, 78 and 98 and the turn to 30,
                // 58 and 86, before wag and droop are added.
                const QTransform t = pinned(base, side * (30 + k * 28 + 8 * p.tailWag + 20 * droop));
                sketch.part(t.map(Shapes::roundedRect(QRectF(-6, -26, 12, 28), 6)), accent());
            }
        });
        return;
    case Ears::pleats: {
        if (!front)
            return;
        const QPointF top = headPoint(0, 0.93);
        QPainterPath folds;
        for (int k = -2; k <= 2; ++k) {
            folds.moveTo(top + QPointF(k * 13, 20 - std::abs(k) * 2));
            folds.quadTo(top + QPointF(k * 7, 6), top + QPointF(0, 0));
        }
        sketch.line(onBody(folds), body().darker(125), px(2.4));
        // Drawn after the folds to cover the point where all five meet.
        sketch.part(onBody(Shapes::ellipse(top + QPointF(0, -1), 7, 5)), body());
        return;
    }
    case Ears::mushroomCap: {
        if (!front)
            return;
        const QPointF c = g.headCentre + QPointF(earShift, -g.headRadius * 0.55);
        QPainterPath cap;
        cap.moveTo(c + QPointF(-66, 14));
        cap.cubicTo(c + QPointF(-66, -50), c + QPointF(66, -50), c + QPointF(66, 14));
        // The control point is 10 above the two corners, so the underside arches up by 5 in the
        // middle.
        cap.quadTo(c + QPointF(0, 4), c + QPointF(-66, 14));
        const QPainterPath mapped = onBody(cap);
        sketch.part(mapped, accent());
        // A spot with y of exactly 0 gets radius 6 and the rest get 9; here that is (-12, 0)
        // alone. The intersection trims spots at the cap's edge.
        for (const QPointF &spot : {QPointF(-36, -8), QPointF(0, -26), QPointF(34, -6), QPointF(-12, 0), QPointF(18, -20)})
            sketch.flat(mapped.intersected(onBody(Shapes::circle(c + spot, spot.y() == 0 ? 6 : 9))), kWhite);
        return;
    }
    case Ears::knot: {
        if (!front)
            return;
        const QPointF neck(0, g.neckY);
        QPainterPath frill;
        frill.moveTo(neck + QPointF(-16, 0));
        frill.cubicTo(neck + QPointF(-30, -14), neck + QPointF(-22, -24), neck + QPointF(-8, -18));
        frill.quadTo(neck + QPointF(0, -26), neck + QPointF(8, -18));
        frill.cubicTo(neck + QPointF(22, -24), neck + QPointF(30, -14), neck + QPointF(16, 0));
        frill.closeSubpath();
        sketch.part(onBody(frill), body());
        sketch.part(onBody(Shapes::roundedRect(QRectF(-20, g.neckY - 5, 40, 10), 5)), accent());
        for (int side : {-1, 1}) {
            QPainterPath loop;
            loop.moveTo(side * 6, g.neckY);
            loop.cubicTo(side * 22, g.neckY - 12, side * 30, g.neckY + 6, side * 10, g.neckY + 4);
            sketch.line(onBody(loop), accent(), px(4), true);
        }
        return;
    }
    case Ears::strawLid: {
        if (!front)
            return;
        const double top = g.top;
        QPainterPath straw;
        straw.moveTo(10, top - 2);
        straw.lineTo(22 + p.tailWag * 2, top - 40);
        // The straw goes first so that the lid hides its foot. The foot is at top - 2, below the
        // lid's highest point of about top - 12.5, and only the upper end sways.
        sketch.part(onBody(Shapes::thick(straw, 8)), accent());
        QPainterPath lid;
        lid.moveTo(-50, top + 4);
        lid.cubicTo(-44, top - 18, 44, top - 18, 50, top + 4);
        lid.closeSubpath();
        sketch.part(onBody(lid), QColor(0xf4, 0xf8, 0xfb));
        sketch.part(onBody(Shapes::roundedRect(QRectF(-54, top, 108, 10), 5)), QColor(0xe3, 0xea, 0xf0));
        return;
    }
    case Ears::slot:
        if (front) {
            sketch.part(onBody(Shapes::roundedRect(QRectF(-12 + earShift, g.top + 6, 24, 5), 2.5)), body().darker(160));
            return;
        }
        pair([&](int side) {
            QPainterPath ear;
            const QPointF b1 = headPoint(side * 34, 0.94);
            const QPointF b2 = headPoint(side * 58, 0.94);
            ear.moveTo(b1);
            ear.lineTo(headPoint(side * 50, 1.0) + QPointF(side * 10, -14 + 10 * droop));
            ear.lineTo(b2);
            ear.closeSubpath();
            sketch.part(onBody(ear), body().darker(108));
        });
        return;
    case Ears::woolTuft:
        if (front) {
            QPainterPath wool;
            // The circles are united first, so the tuft is painted as one shape instead of five
            // overlapping ones.
            for (int k = -2; k <= 2; ++k)
                wool = wool.united(Shapes::circle(headPoint(k * 16, 0.92) + QPointF(0, 2), k == 0 ? 14 : 11));
            sketch.part(onBody(wool), body());
            return;
        }
        pair([&](int side) {
            const QPointF base = headPoint(side * 70, 0.96);
            const QTransform t = pinned(base, side * (100 + 25 * droop));
            sketch.part(t.map(Shapes::ellipse({0, -10}, 7, 14)), detail());
        });
        return;
    case Ears::featherTuft: {
        if (!front)
            return;
        const QPointF base = headPoint(0, 0.96);
        QPainterPath tuft;
        for (int k = -1; k <= 1; ++k) {
            tuft.moveTo(base);
            // The outer feathers end 14 above the base and the middle one 18 above it; all three
            // tips share the same sway.
            tuft.quadTo(base + QPointF(k * 4, -10), base + QPointF(k * 10 + p.tailWag * 2, -18 + std::abs(k) * 4));
        }
        sketch.part(onBody(Shapes::thick(tuft, 5)), body().darker(106));
        return;
    }
    case Ears::flower: {
        if (!front)
            return;
        const QPointF c = headPoint(8, 1.02) + QPointF(0, -6);
        QPainterPath flower;
        for (int k = 0; k < 5; ++k) {
            // Petals are 72 degrees apart. With sin for x and -cos for y, an angle of 0 points
            // straight up, because y grows downwards.
            const double a = radians(k * 72 + p.phase * 30);
            flower = flower.united(Shapes::circle(c + QPointF(8 * std::sin(a), -8 * std::cos(a)), 6.5));
        }
        sketch.part(onBody(flower), accent());
        sketch.flat(onBody(Shapes::circle(c, 4)), kGold);
        return;
    }
    case Ears::halo: {
        if (!front)
            return;
        // The sine runs once per unit of phase and moves the ring's centre between 12 and 16 above
        // the top of the head.
        const QPointF c = g.headCentre + QPointF(earShift, -g.headRadius - 14 - 2 * std::sin(p.phase * 2 * kPi));
        QPainterPath ring = Shapes::ellipse(c, 26, 8).subtracted(Shapes::ellipse(c, 19, 4));
        sketch.part(onBody(ring), kGold);
        return;
    }
    case Ears::spines:
    case Ears::none:
        return;
    }
}

} // namespace Art
