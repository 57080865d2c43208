// The arms and what the figure wears in front: collars, scarves, pins, headphones, props.
#include "Pet/Art/CharacterFigure.h"

#include <QPainterPath>

#include <cmath>

namespace Art {

void Figure::drawArms()
{
    for (int side : {-1, 1}) {
        const QTransform t = armTransform(side);
        switch (d.arms) {
        case Arms::nub:
        case Arms::leaf:
            sketch.part(t.map(Shapes::roundedRect(QRectF(-7.5, -5, 15, 28), 7.5)), body());
            break;
        case Arms::wing: {
            QPainterPath wing;
            wing.moveTo(0, -6);
            wing.cubicTo(13, -2, 11, 22, 0, 30);
            wing.cubicTo(-9, 20, -9, 0, 0, -6);
            sketch.part(t.map(wing), body().darker(110));
            break;
        }
        case Arms::flipper:
            sketch.part(t.map(Shapes::roundedRect(QRectF(-8, -6, 16, 34), 8)), d.marking == Marking::belly && d.body == Body::bean ? body() : body().darker(110));
            break;
        case Arms::robot:
            sketch.part(t.map(Shapes::roundedRect(QRectF(-8, -5, 16, 20), 5)), kSteel);
            sketch.part(t.map(Shapes::circle({0, 21}, 8.5)), kSteel.darker(112));
            break;
        case Arms::sleeve:
            sketch.part(t.map(Shapes::roundedRect(QRectF(-7.5, -5, 15, 18), 6)), accent());
            sketch.part(t.map(Shapes::circle({0, 17}, 6.5)), body());
            break;
        }
    }
}

void Figure::collarBand(const QColor &colour, double height)
{
    const QPainterPath shape = onBody(chibi() ? g.torso : g.body);
    sketch.part(shape.intersected(onBody(Shapes::roundedRect(QRectF(-90, g.neckY - height / 2, 180, height), 1))), colour, false);
}

void Figure::drawFront()
{
    const QPointF neck(0, g.neckY);
    switch (d.accessory) {
    case Accessory::none:
    case Accessory::wings:
    case Accessory::batWings:
        break;
    case Accessory::collar:
        collarBand(accent(), 8);
        sketch.part(onBody(Shapes::circle(neck + QPointF(0, 7), 5)), kGold);
        break;
    case Accessory::bell: {
        collarBand(QColor(0xe0, 0x3a, 0x3e), 8);
        const QPointF c = neck + QPointF(0, 9);
        sketch.part(onBody(Shapes::circle(c, 8)), kGold);
        QPainterPath slot;
        slot.moveTo(c + QPointF(-4, 2));
        slot.lineTo(c + QPointF(4, 2));
        sketch.line(onBody(slot), kGold.darker(160), px(2));
        break;
    }
    case Accessory::bandana: {
        collarBand(accent(), 7);
        QPainterPath knot;
        knot.moveTo(neck + QPointF(-16, 2));
        knot.lineTo(neck + QPointF(16, 2));
        knot.lineTo(neck + QPointF(0, 20));
        knot.closeSubpath();
        sketch.part(onBody(knot), accent());
        sketch.flat(onBody(Shapes::circle(neck + QPointF(-4, 8), 2)), kWhite);
        sketch.flat(onBody(Shapes::circle(neck + QPointF(5, 6), 1.6)), kWhite);
        break;
    }
    case Accessory::scarf:
    case Accessory::twoToneScarf: {
        const bool twoTone = d.accessory == Accessory::twoToneScarf;
        const QColor first = twoTone ? QColor(0xff, 0x4a, 0x50) : accent();
        collarBand(first, 11);
        if (twoTone) {
            const QPainterPath shape = onBody(g.body);
            for (double x : {-30.0, 0.0, 30.0})
                sketch.flat(shape.intersected(onBody(Shapes::roundedRect(QRectF(x - 7, g.neckY - 5.5, 14, 11), 1))),
                            QColor(0x33, 0xd1, 0x7a));
        }
        const QTransform t = pinned(QPointF(-tailSide() * g.neckHalfWidth * 0.55, g.neckY + 3), -tailSide() * (8 + 10 * p.tailWag));
        sketch.part(t.map(Shapes::roundedRect(QRectF(-7, 0, 14, 28), 4)), first);
        if (twoTone)
            sketch.flat(t.map(Shapes::roundedRect(QRectF(-7, 12, 14, 8), 1)), QColor(0x33, 0xd1, 0x7a));
        break;
    }
    case Accessory::bow: {
        const QPointF c = headPoint(44, 0.92);
        QPainterPath bow;
        for (int side : {-1, 1}) {
            bow.moveTo(c);
            bow.lineTo(c + QPointF(side * 14, -9));
            bow.quadTo(c + QPointF(side * 18, 0), c + QPointF(side * 14, 9));
            bow.closeSubpath();
        }
        sketch.part(onBody(bow), accent());
        sketch.part(onBody(Shapes::circle(c, 4.5)), accent().darker(115));
        break;
    }
    case Accessory::headband: {
        const QPointF c = g.headCentre + QPointF(earShift * 0.4, 0);
        const double y = faceCentre.y() - 21;
        const QPainterPath head = onBody(Shapes::circle(c, g.headRadius + 2));
        sketch.part(head.intersected(onBody(Shapes::roundedRect(QRectF(c.x() - 60, y - 5, 120, 10), 1))), accent(), false);
        sketch.part(onBody(Shapes::roundedRect(QRectF(faceCentre.x() - 11, y - 5.5, 22, 11), 2.5)), kSteel.lighter(115));
        const QTransform t = pinned(QPointF(c.x() + tailSide() * (g.headRadius - 2), y), tailSide() * (60 + 12 * p.tailWag));
        sketch.part(t.map(Shapes::roundedRect(QRectF(-4, 0, 8, 26), 3)), accent());
        break;
    }
    case Accessory::headphones: {
        const QPointF c = g.headCentre + QPointF(earShift * 0.4, 0);
        const double r = g.headRadius;
        QPainterPath band;
        band.moveTo(c + QPointF(-r - 2, -4));
        band.cubicTo(c + QPointF(-r - 4, -r * 1.5), c + QPointF(r + 4, -r * 1.5), c + QPointF(r + 2, -4));
        sketch.part(onBody(Shapes::thick(band, 6)), accent());
        for (int side : {-1, 1})
            sketch.part(onBody(Shapes::roundedRect(QRectF(c.x() + side * (r + 2) - 8, c.y() - 14, 16, 26), 7)), accent().darker(115));
        break;
    }
    case Accessory::moonPin: {
        const QPointF c = headPoint(-38, 0.86);
        sketch.part(onBody(Shapes::circle(c, 9).subtracted(Shapes::circle(c + QPointF(4.5, -3), 7.5))), kGold);
        break;
    }
    case Accessory::starPin:
        sketch.part(onBody(Shapes::star(headPoint(38, 0.86), 10, 4.2, 5, 8 * std::sin(p.phase * 2 * kPi))), kGold);
        break;
    case Accessory::flowerPin: {
        const QPointF c = headPoint(-40, 0.86);
        QPainterPath flower;
        for (int k = 0; k < 5; ++k) {
            const double a = radians(k * 72);
            flower = flower.united(Shapes::circle(c + QPointF(6 * std::sin(a), -6 * std::cos(a)), 5));
        }
        sketch.part(onBody(flower), QColor(0xff, 0xd6, 0xe4));
        sketch.flat(onBody(Shapes::circle(c, 2.8)), kGold);
        break;
    }
    case Accessory::leafPin: {
        const QPointF c = headPoint(40, 0.86);
        const QTransform t = pinned(c, 30);
        sketch.part(t.map(Shapes::ellipse({0, 0}, 6, 11)), QColor(0x5c, 0xc4, 0x5a));
        break;
    }
    case Accessory::coinPlaque: {
        const QPointF h = hand(-1);
        QPainterPath coin;
        coin.addEllipse(h + QPointF(-4 * unit, -14 * unit), 10 * unit, 14 * unit);
        sketch.part(coin, kGold);
        sketch.line([&] {
            QPainterPath inner;
            inner.addEllipse(h + QPointF(-4 * unit, -14 * unit), 6 * unit, 9.5 * unit);
            return inner;
        }(), kGold.darker(135), 2.0);
        break;
    }
    case Accessory::seed: {
        const QTransform t = pinned(QPointF(0, g.belly.center().y() - 2), -20);
        const QPainterPath seed = t.map(Shapes::ellipse({0, 0}, 8, 13));
        sketch.part(seed, QColor(0x3b, 0x35, 0x3c));
        QPainterPath stripes;
        for (double x : {-3.0, 3.0}) {
            stripes.moveTo(x, -10);
            stripes.lineTo(x, 10);
        }
        sketch.line(t.map(stripes), QColor(0xf2, 0xea, 0xdc), 2.0);
        break;
    }
    case Accessory::plume: {
        const QPointF top = g.headCentre + QPointF(earShift * 0.4, -g.headRadius - 2);
        QPainterPath plume;
        plume.moveTo(top);
        plume.cubicTo(top + QPointF(-8, -20), top + QPointF(-26 - 4 * p.tailWag, -24), top + QPointF(-34 - 6 * p.tailWag, -10));
        plume.cubicTo(top + QPointF(-22, -12), top + QPointF(-10, -6), top + QPointF(0, 4));
        sketch.part(onBody(plume), accent().lighter(110));
        break;
    }
    case Accessory::steam:
        for (int k = -1; k <= 1; ++k) {
            QPainterPath wisp;
            const QPointF base(k * 16, g.top - 10);
            const double sway = 3 * std::sin((p.phase + k * 0.3) * 2 * kPi);
            wisp.moveTo(base);
            wisp.cubicTo(base + QPointF(6 + sway, -6), base + QPointF(-6 + sway, -12), base + QPointF(sway, -20));
            sketch.line(onBody(wisp), QColor(0xb8, 0xc3, 0xcf, 200), px(3), true);
        }
        sketch.part(onBody(Shapes::circle(QPointF(earShift, g.top + 18), 5)), QColor(0xe5, 0x48, 0x4d), false);
        break;
    case Accessory::redDot:
        sketch.part(onBody(Shapes::circle(QPointF(earShift, g.top + 14), 5)), QColor(0xe5, 0x48, 0x4d), false);
        break;
    case Accessory::shoulderPads:
        for (int side : {-1, 1}) {
            const QPointF c(side * (g.shoulder.x() - 2), g.shoulder.y() - 4);
            sketch.part(onBody(Shapes::roundedRect(QRectF(c.x() - 14, c.y() - 9, 28, 18), 8)), side < 0 ? accent() : detail());
        }
        break;
    case Accessory::microphone: {
        const QPointF h = hand(1);
        QPainterPath handle;
        handle.moveTo(h);
        handle.lineTo(h + QPointF(4 * unit, -14 * unit));
        sketch.line(handle, QColor(0x4a, 0x4f, 0x5c), 5 * unit, true);
        sketch.part([&] {
            QPainterPath ball;
            ball.addEllipse(h + QPointF(5 * unit, -18 * unit), 6.5 * unit, 6.5 * unit);
            return ball;
        }(), kSteel.lighter(120));
        break;
    }
    case Accessory::pawPrint: {
        const QPointF c = g.belly.center() + QPointF(0, 2);
        sketch.flat(onBody(Shapes::ellipse(c + QPointF(0, 3), 6, 5)), accent().lighter(130));
        for (int k = -1; k <= 1; ++k)
            sketch.flat(onBody(Shapes::circle(c + QPointF(k * 5.5, -4 - (k == 0 ? 2 : 0)), 2.4)), accent().lighter(130));
        break;
    }
    case Accessory::gear: {
        const QPointF c = g.belly.center();
        QPainterPath gear = Shapes::star(c, 12, 9, 8, 0).united(Shapes::circle(c, 9.5));
        sketch.part(onBody(gear.subtracted(Shapes::circle(c, 4))), kGold);
        break;
    }
    }
}

} // namespace Art
