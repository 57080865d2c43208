#include "Pet/Art/CharacterGeometry.h"

#include "Pet/Art/Sketch.h"

#include <cmath>
#include <numbers>

namespace Art {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

QPainterPath mirrored(const QPainterPath &rightHalf)
{
    // rightHalf runs from the top centre down the right side to the bottom centre.
    QPainterPath path = rightHalf;
    const QPainterPath left = QTransform::fromScale(-1, 1).map(rightHalf).toReversed();
    path.connectPath(left);
    path.closeSubpath();
    return path;
}

void blob(Geometry &g, QPointF centre, double rx, double ry)
{
    g.body = Shapes::ellipse(centre, rx, ry);
    g.top = centre.y() - ry;
    g.centreY = centre.y();
}

} // namespace

Geometry geometryFor(const Design &design, double phase)
{
    Geometry g;
    switch (design.body) {
    case Body::round:
        blob(g, {0, -52}, 50, 48);
        g.face = {0, -56};
        g.headCentre = {0, -58};
        g.headRadius = 46;
        g.shoulder = {42, -38};
        g.hipX = 21;
        g.tailBase = {44, -20};
        g.belly = {-30, -48, 60, 42};
        g.neckY = -30;
        g.neckHalfWidth = 44;
        break;
    case Body::bean:
        blob(g, {0, -58}, 42, 54);
        g.face = {0, -70};
        g.faceScale = 0.95;
        g.headCentre = {0, -74};
        g.headRadius = 39;
        g.shoulder = {36, -46};
        g.hipX = 19;
        g.tailBase = {38, -22};
        g.belly = {-25, -58, 50, 48};
        g.neckY = -44;
        g.neckHalfWidth = 40;
        break;
    case Body::wide:
        blob(g, {0, -44}, 58, 40);
        g.face = {0, -48};
        g.headCentre = {0, -50};
        g.headRadius = 44;
        g.shoulder = {50, -30};
        g.hipX = 25;
        g.tailBase = {54, -18};
        g.belly = {-36, -42, 72, 36};
        g.neckY = -24;
        g.neckHalfWidth = 52;
        g.eyeBumps[0] = {-24, -80};
        g.eyeBumps[1] = {24, -80};
        break;
    case Body::block:
        g.body = Shapes::roundedRect(QRectF(-46, -104, 92, 100), 30);
        g.top = -104;
        g.centreY = -54;
        g.face = {0, -62};
        g.headCentre = {0, -68};
        g.headRadius = 42;
        g.shoulder = {44, -42};
        g.hipX = 21;
        g.tailBase = {46, -20};
        g.belly = {-28, -50, 56, 40};
        g.neckY = -36;
        g.neckHalfWidth = 46;
        break;
    case Body::pear: {
        QPainterPath half;
        half.moveTo(0, -104);
        half.cubicTo(30, -104, 42, -78, 46, -52);
        half.cubicTo(52, -22, 46, -4, 0, -4);
        g.body = mirrored(half);
        g.top = -104;
        g.centreY = -52;
        g.face = {0, -66};
        g.headCentre = {0, -70};
        g.headRadius = 36;
        g.shoulder = {42, -40};
        g.hipX = 22;
        g.tailBase = {48, -18};
        g.belly = {-30, -46, 60, 40};
        g.neckY = -46;
        g.neckHalfWidth = 40;
        break;
    }
    case Body::drop: {
        QPainterPath path;
        path.moveTo(-46, -58);
        path.arcTo(QRectF(-46, -104, 92, 92), 180, -180);
        path.lineTo(46, -20);
        const int waves = 3;
        for (int i = 0; i < waves; ++i) {
            const double x0 = 46 - 92.0 * i / waves;
            const double x1 = 46 - 92.0 * (i + 1) / waves;
            const double bob = 4 * std::sin(kTau * (phase + i / 3.0));
            path.quadTo((x0 + x1) / 2, -6 + bob, x1, -18);
        }
        path.closeSubpath();
        g.body = path;
        g.top = -104;
        g.centreY = -56;
        g.face = {0, -62};
        g.headCentre = {0, -62};
        g.headRadius = 44;
        g.shoulder = {42, -46};
        g.hipX = 0;
        g.tailBase = {0, 0};
        g.belly = {-28, -50, 56, 30};
        g.neckY = -40;
        g.neckHalfWidth = 46;
        break;
    }
    case Body::flame: {
        const double flicker = 6 * std::sin(kTau * phase * 2);
        QPainterPath path;
        const QPointF tip(flicker, -126);
        path.moveTo(tip);
        path.cubicTo(24, -104, 50, -86, 48, -48);
        path.cubicTo(46, -12, 24, -4, 0, -4);
        path.cubicTo(-24, -4, -46, -12, -48, -48);
        path.cubicTo(-50, -86, -24, -104, tip.x(), tip.y());
        g.body = path;
        QPainterPath inner;
        inner.moveTo(flicker * 0.6, -70);
        inner.cubicTo(14, -58, 28, -46, 26, -28);
        inner.cubicTo(24, -12, 12, -8, 0, -8);
        inner.cubicTo(-12, -8, -24, -12, -26, -28);
        inner.cubicTo(-28, -46, -14, -58, flicker * 0.6, -70);
        g.inner = inner;
        g.top = -126;
        g.centreY = -56;
        g.face = {0, -50};
        g.headCentre = {0, -56};
        g.headRadius = 42;
        g.shoulder = {44, -38};
        g.hipX = 20;
        g.tailBase = {46, -18};
        g.belly = {-26, -40, 52, 32};
        g.neckY = -28;
        g.neckHalfWidth = 46;
        break;
    }
    case Body::triangle: {
        QPainterPath half;
        half.moveTo(0, -112);
        half.cubicTo(10, -112, 16, -102, 22, -90);
        half.lineTo(54, -30);
        half.cubicTo(64, -12, 56, -4, 40, -4);
        half.lineTo(0, -4);
        g.body = mirrored(half);
        g.top = -112;
        g.centreY = -46;
        g.face = {0, -56};
        g.faceScale = 0.95;
        g.headCentre = {0, -66};
        g.headRadius = 34;
        g.shoulder = {40, -40};
        g.hipX = 22;
        g.tailBase = {44, -18};
        g.belly = {-28, -42, 56, 36};
        g.neckY = -42;
        g.neckHalfWidth = 40;
        break;
    }
    case Body::cup: {
        QPainterPath half;
        half.moveTo(0, -98);
        half.lineTo(48, -98);
        half.lineTo(38, -14);
        half.cubicTo(37, -6, 32, -4, 26, -4);
        half.lineTo(0, -4);
        g.body = mirrored(half);
        g.top = -98;
        g.centreY = -52;
        g.face = {0, -60};
        g.headCentre = {0, -78};
        g.headRadius = 40;
        g.shoulder = {42, -54};
        g.hipX = 18;
        g.tailBase = {40, -20};
        g.belly = {-28, -50, 56, 36};
        g.neckY = -86;
        g.neckHalfWidth = 46;
        break;
    }
    case Body::bag: {
        QPainterPath half;
        half.moveTo(0, -90);
        half.lineTo(14, -90);
        half.cubicTo(26, -80, 56, -64, 54, -32);
        half.cubicTo(52, -8, 34, -4, 0, -4);
        g.body = mirrored(half);
        g.top = -90;
        g.centreY = -46;
        g.face = {0, -46};
        g.headCentre = {0, -56};
        g.headRadius = 40;
        g.shoulder = {48, -40};
        g.hipX = 22;
        g.tailBase = {50, -18};
        g.belly = {-30, -38, 60, 30};
        g.neckY = -90;
        g.neckHalfWidth = 16;
        break;
    }
    case Body::ingot: {
        QPainterPath boat;
        boat.moveTo(-68, -70);
        boat.cubicTo(-60, -14, -30, -4, 0, -4);
        boat.cubicTo(30, -4, 60, -14, 68, -70);
        boat.cubicTo(50, -50, 28, -42, 0, -42);
        boat.cubicTo(-28, -42, -50, -50, -68, -70);
        g.body = boat;
        g.dome = Shapes::ellipse({0, -62}, 40, 36);
        g.top = -98;
        g.centreY = -50;
        g.face = {0, -68};
        g.faceScale = 0.85;
        g.headCentre = {0, -62};
        g.headRadius = 38;
        g.shoulder = {46, -36};
        g.hipX = 24;
        g.tailBase = {50, -20};
        g.belly = {-30, -38, 60, 30};
        g.neckY = -40;
        g.neckHalfWidth = 50;
        break;
    }
    case Body::lantern:
        blob(g, {0, -58}, 56, 40);
        g.face = {0, -60};
        g.headCentre = {0, -60};
        g.headRadius = 44;
        g.shoulder = {52, -52};
        g.hipX = 18;
        g.tailBase = {0, 0};
        g.belly = {-30, -54, 60, 36};
        g.neckY = -40;
        g.neckHalfWidth = 52;
        break;
    case Body::coin:
        blob(g, {0, -56}, 52, 52);
        g.face = {0, -52};
        g.headCentre = {0, -56};
        g.headRadius = 50;
        g.shoulder = {48, -42};
        g.hipX = 20;
        g.tailBase = {50, -20};
        g.belly = {-30, -48, 60, 40};
        g.neckY = -30;
        g.neckHalfWidth = 46;
        break;
    case Body::cloud: {
        QPainterPath puffs = Shapes::circle({-36, -42}, 26);
        for (const auto &[c, r] : {std::pair{QPointF(0, -62), 36.0}, {QPointF(36, -44), 26.0},
                                   {QPointF(-20, -30), 24.0}, {QPointF(20, -30), 24.0}, {QPointF(-16, -74), 20.0}})
            puffs = puffs.united(Shapes::circle(c, r));
        g.body = puffs.united(Shapes::roundedRect(QRectF(-50, -40, 100, 30), 14)).simplified();
        g.top = -98;
        g.centreY = -52;
        g.face = {0, -50};
        g.headCentre = {0, -60};
        g.headRadius = 36;
        g.shoulder = {54, -40};
        g.hipX = 0;
        g.tailBase = {56, -30};
        g.belly = {-30, -46, 60, 30};
        g.neckY = -26;
        g.neckHalfWidth = 50;
        break;
    }
    case Body::potted: {
        blob(g, {0, -82}, 35, 38);
        QPainterPath pot;
        pot.moveTo(-36, -44);
        pot.lineTo(36, -44);
        pot.lineTo(28, -2);
        pot.lineTo(-28, -2);
        pot.closeSubpath();
        g.pot = pot;
        g.potRim = Shapes::roundedRect(QRectF(-42, -52, 84, 13), 4);
        g.face = {0, -84};
        g.faceScale = 0.9;
        g.headCentre = {0, -82};
        g.headRadius = 35;
        g.shoulder = {31, -82};
        g.hipX = 0;
        g.tailBase = {0, 0};
        g.belly = {-20, -80, 40, 30};
        g.centreY = -60;
        g.neckY = -58;
        g.neckHalfWidth = 30;
        break;
    }
    case Body::chibi: {
        QPainterPath half;
        half.moveTo(0, -40);
        half.lineTo(16, -40);
        half.cubicTo(24, -36, 32, -14, 32, -8);
        half.cubicTo(32, -5, 30, -4, 26, -4);
        half.lineTo(0, -4);
        g.torso = mirrored(half);
        g.body = g.torso;
        g.top = -114;
        g.centreY = -58;
        g.headCentre = {0, -72};
        g.headRadius = 42;
        g.face = {0, -66};
        g.faceScale = 1.05;
        g.shoulder = {17, -32};
        g.hipX = 13;
        g.tailBase = {26, -16};
        g.belly = {-16, -30, 32, 22};
        g.neckY = -36;
        g.neckHalfWidth = 18;
        break;
    }
    case Body::mech:
        g.body = Shapes::roundedRect(QRectF(-46, -104, 92, 92), 18);
        g.top = -104;
        g.centreY = -58;
        g.face = {0, -72};
        g.headCentre = {0, -72};
        g.headRadius = 44;
        g.shoulder = {48, -62};
        g.hipX = 22;
        g.tailBase = {48, -24};
        g.belly = {-26, -52, 52, 32};
        g.neckY = -48;
        g.neckHalfWidth = 46;
        break;
    }
    return g;
}

} // namespace Art
