#include "Pet/Art/CharacterPainter.h"

#include "Pet/Art/CharacterGeometry.h"
#include "Pet/Art/Sketch.h"

#include <QHash>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace Art {

namespace {

constexpr double kPi = std::numbers::pi;

const QColor kEyeDark(0x2b, 0x22, 0x30);
const QColor kMouthRed(0x8a, 0x2a, 0x3a);
const QColor kTongue(0xff, 0x8f, 0xa3);
const QColor kBlush(0xff, 0x6f, 0x8e, 110);
const QColor kTear(0x5c, 0xb8, 0xff);
const QColor kGold(0xf6, 0xc3, 0x43);
const QColor kWhite(0xff, 0xff, 0xff);
const QColor kSteel(0x9a, 0xa7, 0xb8);
const QColor kGlass(0x1d, 0x24, 0x33);

QColor color(QRgb value)
{
    return QColor::fromRgb(value);
}

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// A figure under construction: every part is built in design units around
// the feet (y up is negative) and mapped to pixels as it is added.
class Figure {
public:
    Figure(const Design &design, const Pose &pose, const QTransform &base, double unitPixels)
        : d(design)
        , p(withRaisedPaw(design, pose))
        , g(geometryFor(design, pose.phase))
        , unit(unitPixels)
        , sketch(Sketch::outlineColorFor(color(design.bodyColor)))
    {
        figureT = base;
        figureT.translate(0, -pose.lift);
        const QPointF pivot = pose.tiltAboutCentre ? QPointF(0, g.centreY) : QPointF(0, 0);
        figureT.translate(pivot.x(), pivot.y());
        figureT.rotate(pose.tilt);
        figureT.translate(-pivot.x(), -pivot.y());
        bodyT = figureT;
        bodyT.rotate(pose.lean);
        bodyT.scale(1 + pose.squash, 1 - pose.squash);
        const double look = pose.facing * 11.0 + pose.lookX * 3.5;
        faceCentre = g.face + QPointF(look * g.faceScale, pose.lookY * 3.0);
        earShift = pose.facing * 5.0;
    }

    Sketch build()
    {
        drawBehind();
        drawLegs();
        drawEars(false);
        drawBody();
        drawMarkings();
        drawHairFront();
        drawEars(true);
        drawFace();
        drawArms();
        drawFront();
        drawEffects();
        return std::move(sketch);
    }

private:
    // Units to pixels.
    double px(double units) const { return units * unit; }
    QPainterPath onBody(const QPainterPath &path) const { return bodyT.map(path); }
    QPainterPath onFigure(const QPainterPath &path) const { return figureT.map(path); }
    // Floating effects are nudged down when a tall pet would push them out
    // of the top of the frame.
    static QPointF nudgeInside(const QPainterPath &pixels)
    {
        const double top = pixels.boundingRect().top();
        return QPointF(0, top < 8 ? 8 - top : 0);
    }

    QColor body() const { return color(d.bodyColor); }
    QColor belly() const { return color(d.bellyColor); }
    QColor accent() const { return color(d.accentColor); }
    QColor detail() const { return color(d.detailColor); }
    bool chibi() const { return d.body == Body::chibi; }
    // Behind the body, on the side away from where the pet looks.
    double tailSide() const { return p.facing == 0 ? 1.0 : -double(p.facing); }

    // The body's frame moved to `at` and turned by `degrees`: for parts that
    // hang off the body at an angle.
    QTransform pinned(QPointF at, double degrees) const
    {
        QTransform t = bodyT;
        t.translate(at.x(), at.y());
        t.rotate(degrees);
        return t;
    }

    QPointF headPoint(double angleDegrees, double radiusFactor = 1.0) const
    {
        const double a = radians(angleDegrees);
        return g.headCentre + QPointF(earShift + g.headRadius * radiusFactor * std::sin(a),
                                      -g.headRadius * radiusFactor * std::cos(a));
    }

    QTransform armTransform(int side) const
    {
        return pinned(QPointF(side * g.shoulder.x(), g.shoulder.y()), -side * (side < 0 ? p.armLeft : p.armRight));
    }
    QPointF hand(int side) const { return armTransform(side).map(QPointF(0, armLength())); }
    double armLength() const
    {
        switch (d.arms) {
        case Arms::wing: case Arms::flipper: return 26;
        case Arms::sleeve: case Arms::robot: return 20;
        default: return 21;
        }
    }

    void drawBehind();
    void drawLegs();
    void drawEars(bool front);
    void drawBody();
    void drawMarkings();
    void drawHairFront();
    void drawFace();
    void drawEye(QPointF centre, int side);
    void drawMouth();
    void drawArms();
    void drawFront();
    void drawEffects();

    void drawTail();
    void drawBackHair();
    void drawWings(bool bat);
    void collarBand(const QColor &colour, double height);

    // A beckoning paw stays up whenever the pose lets the arm hang.
    static Pose withRaisedPaw(const Design &design, Pose pose)
    {
        if (design.raisedPaw && pose.armRight < 60 && !pose.tiltAboutCentre)
            pose.armRight = 165 + 12 * std::sin(pose.phase * 4 * kPi);
        return pose;
    }

    const Design &d;
    const Pose p;
    Geometry g;
    double unit;
    Sketch sketch;
    QTransform figureT;
    QTransform bodyT;
    QPointF faceCentre;
    double earShift = 0;
};

// ---- behind the body ----------------------------------------------------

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
        const int n = 11;
        for (int i = 0; i <= n; ++i) {
            const double a = radians(-100 + 200.0 * i / n);
            const double r = i % 2 == 0 ? 1.0 : 1.32;
            const QPointF point = g.headCentre + QPointF(g.headRadius * 1.08 * r * std::sin(a) + earShift * 0.5,
                                                         -g.headRadius * 1.02 * r * std::cos(a));
            i == 0 ? spikes.moveTo(point) : spikes.lineTo(point);
        }
        spikes.lineTo(g.headCentre + QPointF(0, g.headRadius * 0.4));
        spikes.closeSubpath();
        sketch.part(onBody(spikes), detail());
    }
}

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
        const QPainterPath tip = tail.intersected(t.map(Shapes::circle({34 + wag * 6, -52}, 16)));
        sketch.flat(tip, belly());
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

void Figure::drawBackHair()
{
    const QPointF c = g.headCentre + QPointF(earShift * 0.4, 0);
    const double r = g.headRadius;
    const QColor hair = detail();
    switch (d.hair) {
    case Hair::bob:
    case Hair::witchHat:
        sketch.part(onBody(Shapes::roundedRect(QRectF(c.x() - r - 5, c.y() - r - 3, 2 * r + 10, 2 * r + 8), r * 0.9)), hair);
        break;
    case Hair::longStraight: {
        // Locks that fall past the shoulders and taper off above the hem.
        QPainterPath locks;
        const double sway = 3 * p.tailWag;
        locks.moveTo(c.x() - r - 4, c.y());
        locks.cubicTo(c.x() - r - 8, c.y() + 30, c.x() - r + sway, -30, c.x() - r + 12 + sway, -16);
        locks.lineTo(c.x() + r - 12 + sway, -16);
        locks.cubicTo(c.x() + r + sway, -30, c.x() + r + 8, c.y() + 30, c.x() + r + 4, c.y());
        locks.closeSubpath();
        sketch.part(onBody(locks.united(Shapes::circle(c, r + 4))), hair);
        break;
    }
    case Hair::twinTails:
    case Hair::sideTail: {
        sketch.part(onBody(Shapes::circle(c, r + 3)), hair);
        for (int side : {-1, 1}) {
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
            sketch.part(onFigure(Shapes::roundedRect(QRectF(x - 7, -24 - lift, 14, 10), 3)), kSteel);
            break;
        }
    }
}

void Figure::drawEars(bool front)
{
    const QColor inner = accent();
    const double droop = p.earDroop;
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
            const double a = side * (fox ? 36 : 40);
            const QPointF base1 = headPoint(a - side * 22, 0.96);
            const QPointF base2 = headPoint(a + side * 20, 0.96);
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
            in.moveTo(c + (base1 - c) * 0.55);
            in.lineTo(c + (tip - c) * 0.78);
            in.lineTo(c + (base2 - c) * 0.55);
            in.closeSubpath();
            sketch.flat(onBody(in), inner);
            if (fox)
                sketch.flat(mapped.intersected(onBody(Shapes::circle(tip, 11))), detail());
        });
        return;
    case Ears::round:
        if (front)
            return;
        pair([&](int side) {
            const QPointF c = headPoint(side * (44 + 10 * droop), 0.92);
            sketch.part(onBody(Shapes::circle(c, 14)), d.detailColor != d.bodyColor && d.marking == Marking::patches ? detail() : body());
            sketch.flat(onBody(Shapes::circle(c + QPointF(-side * 1.5, 1.5), 7.5)), inner);
        });
        return;
    case Ears::bunny:
        if (front)
            return;
        pair([&](int side) {
            const QPointF base = headPoint(side * 18, 0.9);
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
        pair([&](int side) { sketch.part(onBody(Shapes::circle(g.eyeBumps[side < 0 ? 0 : 1] + QPointF(earShift, 0), 17)), body()); });
        return;
    case Ears::antennae:
    case Ears::radar:
        if (!front)
            return;
        pair([&](int side) {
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
        const QPointF top = base + QPointF(p.tailWag * 2, -20);
        for (int side : {-1, 1}) {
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
        cap.quadTo(c + QPointF(0, 4), c + QPointF(-66, 14));
        const QPainterPath mapped = onBody(cap);
        sketch.part(mapped, accent());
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

void Figure::drawBody()
{
    if (chibi()) {
        // Dress first, then the head over its collar.
        sketch.part(onBody(g.torso), accent(), true, Sketch::shade(accent(), onBody(g.torso).boundingRect()));
        const QPainterPath head = onBody(Shapes::circle(g.headCentre + QPointF(earShift * 0.4, 0), g.headRadius));
        sketch.part(head, body(), true, Sketch::shade(body(), head.boundingRect()));
        return;
    }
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
    sketch.flat(onBody(Shapes::ellipse({box.left() + box.width() * 0.3, box.top() + box.height() * 0.22},
                                       box.width() * 0.1, box.height() * 0.06)),
                QColor(255, 255, 255, 120));
}

void Figure::drawMarkings()
{
    const QPainterPath shape = onBody(chibi() ? g.torso : g.body);
    auto clipped = [&](const QPainterPath &local, const QColor &colour) { sketch.flat(shape.intersected(onBody(local)), colour); };
    switch (d.marking) {
    case Marking::none:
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
        for (size_t i = 0; i < std::size(spots); ++i)
            clipped(Shapes::circle({box.left() + box.width() * spots[i].x(), box.top() + box.height() * spots[i].y()}, radii[i]),
                    detail());
        break;
    }
    case Marking::stripes:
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
        const double r = g.body.boundingRect().width() / 2;
        sketch.line(onBody(Shapes::circle(c, r * 0.82)), body().darker(125), px(3));
        sketch.flat(onBody(Shapes::roundedRect(QRectF(c.x() - 7, g.top + 8, 14, 11), 3)), body().darker(140));
        break;
    }
    case Marking::ribs: {
        QPainterPath ribs;
        for (double x : {-34.0, -14.0, 14.0, 34.0}) {
            ribs.moveTo(x * 0.55, g.top + 4);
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
        sketch.part(onBody(Shapes::circle({0, g.top + 34}, 8)), kGold, false);
        break;
    }
    }
}

void Figure::drawHairFront()
{
    if (!chibi())
        return;
    const QPointF c = g.headCentre + QPointF(earShift * 0.4, 0);
    const double r = g.headRadius;
    const QColor hair = detail();
    const QPainterPath head = Shapes::circle(c, r + 1.5);
    const double fringeY = faceCentre.y() - 17;
    auto fringe = [&](bool spiky) {
        QPainterPath region;
        region.moveTo(c.x() - r - 4, c.y() - r - 20);
        region.lineTo(c.x() + r + 4, c.y() - r - 20);
        region.lineTo(c.x() + r + 4, fringeY + 10);
        const int n = spiky ? 6 : 4;
        for (int i = n; i > 0; --i) {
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

// ---- face ----------------------------------------------------------------

void Figure::drawFace()
{
    const double fs = g.faceScale;
    const double spread = (chibi() ? 17.0 : 15.0) * fs * (p.facing == 0 ? 1.0 : 0.84);
    QPointF eyes[2] = {faceCentre + QPointF(-spread, -4 * fs), faceCentre + QPointF(spread, -4 * fs)};
    if (d.ears == Ears::frogEyes)
        for (int i = 0; i < 2; ++i)
            eyes[i] = g.eyeBumps[i] + QPointF(earShift + p.lookX * 3, p.lookY * 2);

    if (d.marking == Marking::patches)
        for (int i = 0; i < 2; ++i) {
            const QTransform t = pinned(QPointF(eyes[i].x(), eyes[i].y() + 2), i == 0 ? 28 : -28);
            sketch.flat(t.map(Shapes::ellipse({0, 0}, 11 * fs, 14 * fs)), detail());
        }
    if (d.eyes == Eyes::visor) {
        const QRectF band(faceCentre.x() - 34, faceCentre.y() - 16, 68, 26);
        sketch.part(onBody(Shapes::roundedRect(band, 11)), kGlass);
        sketch.flat(onBody(Shapes::roundedRect(QRectF(band.left() + 6, band.top() + 3, band.width() * 0.5, 4), 2)),
                    QColor(255, 255, 255, 70));
    }
    if (d.blush && d.eyes != Eyes::visor)
        for (int i = 0; i < 2; ++i)
            sketch.flat(onBody(Shapes::ellipse(eyes[i] + QPointF((i == 0 ? -5 : 5) * fs, 12 * fs), 7.5 * fs, 4.4 * fs)), kBlush);
    drawEye(eyes[0], -1);
    drawEye(eyes[1], 1);
    drawMouth();
}

void Figure::drawEye(QPointF c, int side)
{
    const double fs = g.faceScale;
    const bool anime = d.eyes == Eyes::anime;
    const bool glowing = d.eyes == Eyes::visor || d.eyes == Eyes::led;
    const QColor ink = glowing ? color(d.eyeColor) : kEyeDark;
    const double stroke = px((anime ? 3.6 : 3.2) * fs);
    auto arc = [&](double dy, double bend) {
        QPainterPath path;
        const double w = (anime ? 8.5 : 6.5) * fs;
        path.moveTo(c + QPointF(-w, dy));
        path.quadTo(c + QPointF(0, dy + bend * fs), c + QPointF(w, dy));
        sketch.line(onBody(path), ink, stroke);
    };
    if (d.eyes == Eyes::owl) {
        sketch.part(onBody(Shapes::circle(c, 14 * fs)), kWhite);
        sketch.line(onBody(Shapes::circle(c, 10.5 * fs)), accent(), px(3.2));
    }
    if (d.eyes == Eyes::led) {
        sketch.part(onBody(Shapes::circle(c, 10 * fs)), kGlass);
    }
    switch (p.eyes) {
    case EyeState::happy:
        arc(2 * fs, -11);
        return;
    case EyeState::closed:
        arc(0, 6);
        if (anime) {
            QPainterPath lash;
            lash.moveTo(c + QPointF(side * 8.5 * fs, 0));
            lash.lineTo(c + QPointF(side * 12 * fs, -3 * fs));
            sketch.line(onBody(lash), ink, px(2.4));
        }
        return;
    case EyeState::dizzy:
        sketch.line(onBody(Shapes::spiral(c, 7 * fs, 2.2, p.phase * 360 * side)), ink, px(2.4 * fs));
        return;
    case EyeState::squeeze: {
        QPainterPath chevron;
        const double w = 6 * fs;
        chevron.moveTo(c + QPointF(-side * w, -w));
        chevron.lineTo(c + QPointF(side * w * 0.6, 0));
        chevron.lineTo(c + QPointF(-side * w, w));
        sketch.line(onBody(chevron), ink, stroke);
        return;
    }
    case EyeState::open:
    case EyeState::sad:
    case EyeState::wide:
        break;
    }
    const bool sad = p.eyes == EyeState::sad;
    const double grow = p.eyes == EyeState::wide ? 1.25 : sad ? 0.9 : 1.0;
    const QPointF look(p.lookX * 1.5 * fs, (p.lookY * 1.5 + (sad ? 1.5 : 0)) * fs);
    if (d.eyes == Eyes::visor) {
        QTransform t = bodyT;
        t.translate(c.x() + look.x(), c.y() + look.y() + 1);
        if (sad)
            t.rotate(side * -16);
        sketch.flat(t.map(Shapes::roundedRect(QRectF(-5.5 * grow, -6.5 * grow, 11 * grow, 13 * grow), 4)), ink);
    } else if (d.eyes == Eyes::led) {
        sketch.flat(onBody(Shapes::circle(c + look, 6.2 * grow * fs)), ink);
        sketch.flat(onBody(Shapes::circle(c + look + QPointF(-2, -2), 2 * fs)), QColor(255, 255, 255, 200));
    } else if (d.eyes == Eyes::owl) {
        sketch.flat(onBody(Shapes::circle(c + look * 2, 6.5 * grow * fs)), kEyeDark);
        sketch.flat(onBody(Shapes::circle(c + look * 2 + QPointF(-2.2, -2.4) * fs, 2.4 * fs)), kWhite);
    } else if (anime) {
        const QPointF e = c + look * 0.6;
        sketch.flat(onBody(Shapes::ellipse(e, 7.6 * fs * grow, 10.4 * fs * grow)), kEyeDark);
        const QPainterPath iris = onBody(Shapes::ellipse(e + QPointF(0, 1.4 * fs), 6.0 * fs * grow, 8.4 * fs * grow));
        QLinearGradient gradient(iris.boundingRect().topLeft(), iris.boundingRect().bottomLeft());
        gradient.setColorAt(0, color(d.eyeColor).darker(150));
        gradient.setColorAt(1, color(d.eyeColor).lighter(125));
        sketch.flat(iris, QBrush(gradient));
        sketch.flat(onBody(Shapes::ellipse(e + QPointF(0, 2 * fs), 3 * fs, 4.4 * fs)), kEyeDark);
        sketch.flat(onBody(Shapes::circle(e + QPointF(-2.6, -3.8) * fs, 3 * fs)), kWhite);
        sketch.flat(onBody(Shapes::circle(e + QPointF(2.8, 4.2) * fs, 1.5 * fs)), kWhite);
        QPainterPath lash;
        lash.moveTo(e + QPointF(-side * 8.5, -7) * fs);
        lash.quadTo(e + QPointF(0, -13) * fs, e + QPointF(side * 9.5, -8) * fs);
        lash.lineTo(e + QPointF(side * 12.5, -10.5) * fs);
        sketch.line(onBody(lash), kEyeDark, px(3.0 * fs));
    } else {
        const QPointF e = c + look;
        sketch.flat(onBody(Shapes::ellipse(e, 5.2 * fs * grow, 6.8 * fs * grow)), kEyeDark);
        sketch.flat(onBody(Shapes::circle(e + QPointF(-1.6, -2.4) * fs, 2.2 * fs * grow)), kWhite);
        sketch.flat(onBody(Shapes::circle(e + QPointF(1.8, 2.6) * fs, 1.0 * fs)), kWhite);
    }
    if (sad) {
        QPainterPath brow;
        const double y = c.y() - (anime ? 15 : 12) * fs;
        brow.moveTo(c.x() - side * 7 * fs, y);
        brow.lineTo(c.x() + side * 5 * fs, y + 4 * fs);
        sketch.line(onBody(brow), glowing ? ink : kEyeDark, px(2.6 * fs));
    }
}

void Figure::drawMouth()
{
    const double fs = g.faceScale;
    const QPointF m = faceCentre + QPointF(0, (chibi() ? 13 : 11) * fs);
    const double stroke = px(2.8 * fs);
    const QColor ink = d.eyes == Eyes::visor ? color(d.eyeColor) : kEyeDark;
    const bool open = p.mouth == MouthState::grin || p.mouth == MouthState::open;

    auto nose = [&](const QColor &colour, double w, double h) {
        sketch.flat(onBody(Shapes::ellipse(m + QPointF(0, -6 * fs), w * fs, h * fs)), colour);
    };
    switch (d.mouth) {
    case Mouth::beak: {
        const QColor beak = accent();
        if (open) {
            QPainterPath upper, lower;
            upper.moveTo(m + QPointF(-7, -5) * fs);
            upper.lineTo(m + QPointF(7, -5) * fs);
            upper.lineTo(m + QPointF(0, 1) * fs);
            upper.closeSubpath();
            lower.moveTo(m + QPointF(-5, 2) * fs);
            lower.lineTo(m + QPointF(5, 2) * fs);
            lower.lineTo(m + QPointF(0, 8) * fs);
            lower.closeSubpath();
            sketch.part(onBody(lower), beak.darker(112), false);
            sketch.part(onBody(upper), beak, false);
        } else {
            QPainterPath path;
            path.moveTo(m + QPointF(-7, -4) * fs);
            path.lineTo(m + QPointF(7, -4) * fs);
            path.lineTo(m + QPointF(0, p.mouth == MouthState::frown ? 2 : 5) * fs);
            path.closeSubpath();
            sketch.part(onBody(path), beak, false);
        }
        return;
    }
    case Mouth::snout: {
        const QPainterPath snout = onBody(Shapes::ellipse(m + QPointF(0, -4 * fs), 11 * fs, 7.5 * fs));
        sketch.part(snout, body().darker(115), false);
        for (int side : {-1, 1})
            sketch.flat(onBody(Shapes::ellipse(m + QPointF(side * 3.6, -4) * fs, 1.8 * fs, 2.8 * fs)), body().darker(170));
        break;
    }
    case Mouth::dog:
        nose(kEyeDark, 5, 3.6);
        break;
    case Mouth::bear:
        sketch.flat(onBody(Shapes::ellipse(m + QPointF(0, -2 * fs), 11 * fs, 8 * fs)), belly());
        nose(kEyeDark, 5, 3.4);
        break;
    case Mouth::cat:
        nose(accent().darker(110), 3, 2.2);
        break;
    default:
        break;
    }

    const double shiftY = d.mouth == Mouth::snout ? 8 * fs : 0;
    const QPointF at = m + QPointF(0, shiftY);
    QPainterPath path;
    const double w = (d.mouth == Mouth::wide ? 13 : 6) * fs;
    switch (p.mouth) {
    case MouthState::grin:
    case MouthState::open: {
        QPainterPath fill;
        const double mw = (d.mouth == Mouth::wide ? 12 : p.mouth == MouthState::grin ? 8 : 5) * fs;
        const double depth = (p.mouth == MouthState::grin ? 10 : 9) * fs;
        fill.moveTo(at + QPointF(-mw, -2 * fs));
        fill.lineTo(at + QPointF(mw, -2 * fs));
        fill.quadTo(at + QPointF(mw, depth), at + QPointF(0, depth));
        fill.quadTo(at + QPointF(-mw, depth), at + QPointF(-mw, -2 * fs));
        const QPainterPath mouth = onBody(fill);
        sketch.flat(mouth, kMouthRed);
        sketch.flat(mouth.intersected(onBody(Shapes::ellipse(at + QPointF(0, depth), mw * 0.7, 4.5 * fs))), kTongue);
        sketch.line(mouth, ink, px(2.2 * fs));
        if (d.mouth == Mouth::fang || d.mouth == Mouth::teeth) {
            QPainterPath tooth;
            tooth.moveTo(at + QPointF(2, -2) * fs);
            tooth.lineTo(at + QPointF(6, -2) * fs);
            tooth.lineTo(at + QPointF(4, 2.5) * fs);
            tooth.closeSubpath();
            sketch.flat(onBody(tooth), kWhite);
        }
        return;
    }
    case MouthState::small:
        sketch.flat(onBody(Shapes::ellipse(at + QPointF(0, 2 * fs), 3.2 * fs, 3.6 * fs)), kMouthRed);
        return;
    case MouthState::flat:
        path.moveTo(at + QPointF(-5 * fs, 2 * fs));
        path.lineTo(at + QPointF(5 * fs, 2 * fs));
        break;
    case MouthState::frown:
        path.moveTo(at + QPointF(-w, 4 * fs));
        path.quadTo(at + QPointF(0, -3 * fs), at + QPointF(w, 4 * fs));
        break;
    case MouthState::wobble:
        path.moveTo(at + QPointF(-8, 2) * fs);
        for (int k = 1; k <= 4; ++k)
            path.lineTo(at + QPointF(-8 + 4 * k, k % 2 ? -1 : 3) * fs);
        break;
    case MouthState::normal:
        if (d.mouth == Mouth::cat || d.mouth == Mouth::dog || d.mouth == Mouth::bear) {
            path.moveTo(at + QPointF(-7, -1) * fs);
            path.quadTo(at + QPointF(-3.5, 5) * fs, at + QPointF(0, -1) * fs);
            path.quadTo(at + QPointF(3.5, 5) * fs, at + QPointF(7, -1) * fs);
        } else if (d.mouth == Mouth::dot) {
            sketch.flat(onBody(Shapes::circle(at + QPointF(0, 1 * fs), 2.2 * fs)), ink);
            return;
        } else {
            path.moveTo(at + QPointF(-w, -1 * fs));
            path.quadTo(at + QPointF(0, 6 * fs), at + QPointF(w, -1 * fs));
        }
        break;
    }
    sketch.line(onBody(path), ink, stroke);
    if (p.mouth == MouthState::normal && (d.mouth == Mouth::fang || d.mouth == Mouth::teeth)) {
        const int teeth = d.mouth == Mouth::teeth ? 2 : 1;
        for (int i = 0; i < teeth; ++i) {
            const int k = teeth == 2 ? (i == 0 ? -1 : 1) : 1;
            const QPointF tooth = at + QPointF(k * 2.4 * fs, 3 * fs);
            sketch.part(onBody(Shapes::roundedRect(QRectF(tooth.x() - 2.2 * fs, tooth.y() - 0.5, 4.4 * fs, 5 * fs), 1)), kWhite, false);
        }
    }
}

// ---- arms and what sits in front ---------------------------------------------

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

// ---- effects -------------------------------------------------------------

void Figure::drawEffects()
{
    const QPointF head = g.headCentre;
    const double top = std::min(g.top, head.y() - g.headRadius);
    if (p.tears >= 0) {
        const double fs = g.faceScale;
        for (int side : {-1, 1}) {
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
        const QPointF nudge = nudgeInside(onFigure(cloud));
        sketch.part(onFigure(cloud).translated(nudge), QColor(0x9d, 0xae, 0xc4));
        QPainterPath drops;
        for (int k = 0; k < 3; ++k) {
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
            ink.setAlpha(int(255 * std::min(1.0, 1.6 - rise)));
            const QPainterPath mapped = onFigure(z);
            sketch.line(mapped.translated(nudgeInside(mapped)), ink, px(2.8), true);
        }
    }
    if (p.sparkles >= 0) {
        for (int k = 0; k < 4; ++k) {
            const double a = radians(k * 90 + 45 + p.sparkles * 90);
            const QPointF at(g.headRadius * 1.45 * std::cos(a), g.centreY - 8 + g.headRadius * 1.15 * std::sin(a));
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
        const QPointF nudge = nudgeInside(onFigure(mark));
        sketch.line(onFigure(mark).translated(nudge), QColor(0x4c, 0x8b, 0xf5), px(3.4), true);
        sketch.part(onFigure(Shapes::circle(at + QPointF(0, 10), 2.4)).translated(nudge), QColor(0x4c, 0x8b, 0xf5), false);
    }
    if (p.dust >= 0) {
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
            const QPointF at = c + QPointF(30 * std::cos(a), 8 * std::sin(a));
            const QPainterPath star = onBody(Shapes::star(at, 8, 3.6, 5, p.dizzyStars * 180));
            sketch.badge(star.translated(nudgeInside(star)), QColor(0xff, 0xd4, 0x47), QColor(0xe0, 0x8a, 0x00));
        }
    }
    if (p.impact > 0) {
        const QPointF h = hand(1);
        const QPointF at = h + QPointF(12 * unit, 0);
        QPainterPath burst;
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
        const QPointF h = hand(1);
        // Tossed up and forward, so it stays inside the frame.
        const QPointF at = h + QPointF(p.snowball * 12 * unit, -(8 + p.snowball * 70) * unit);
        QPainterPath ball;
        ball.addEllipse(at, 10 * unit, 10 * unit);
        sketch.part(ball, QColor(0xf4, 0xfb, 0xff));
    }
}

// Scale that makes the resting figure about as tall as 72 % of the frame.
double unitsToPixels(const Design &design, QSize size)
{
    static QHash<QString, QRectF> restBounds;
    const QString key(design.id);
    auto it = restBounds.constFind(key);
    if (it == restBounds.cend()) {
        const Pose rest = poseFor(design.frames, PetAnimationAction::idle, 0, 6);
        Figure figure(design, rest, QTransform(), 1.0);
        it = restBounds.insert(key, figure.build().bounds());
    }
    const QRectF bounds = *it;
    return std::min({1.45, size.height() * 0.72 / bounds.height(), size.width() * 0.8 / bounds.width()});
}

} // namespace

QImage drawFrame(const Design &design, const Pose &pose, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double unit = unitsToPixels(design, size);
    QTransform base;
    base.translate(size.width() / 2.0, size.height() * 0.965);
    base.scale(unit, unit);
    Figure figure(design, pose, base, unit);
    const Sketch sketch = figure.build();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    sketch.render(painter);
    return image;
}

} // namespace Art
