#pragma once

// The figure behind Art::drawFrame, shared by the files that draw its parts
// (CharacterFigure*.cpp, one per region of the body). Not for other callers.

#include "Pet/Art/CharacterDesign.h"
#include "Pet/Art/CharacterGeometry.h"
#include "Pet/Art/CharacterPose.h"
#include "Pet/Art/Sketch.h"

#include <QColor>
#include <QPainterPath>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace Art {

constexpr double kPi = std::numbers::pi;

inline const QColor kEyeDark(0x2b, 0x22, 0x30);
inline const QColor kMouthRed(0x8a, 0x2a, 0x3a);
inline const QColor kTongue(0xff, 0x8f, 0xa3);
inline const QColor kBlush(0xff, 0x6f, 0x8e, 110);
inline const QColor kTear(0x5c, 0xb8, 0xff);
inline const QColor kGold(0xf6, 0xc3, 0x43);
inline const QColor kWhite(0xff, 0xff, 0xff);
inline const QColor kSteel(0x9a, 0xa7, 0xb8);
inline const QColor kGlass(0x1d, 0x24, 0x33);

inline QColor color(QRgb value)
{
    return QColor::fromRgb(value);
}

inline double radians(double degrees)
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

} // namespace Art
