// The face: eyes and mouth.
#include "Pet/Art/CharacterFigure.h"

#include <QPainterPath>

#include <cmath>

namespace Art {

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

} // namespace Art
