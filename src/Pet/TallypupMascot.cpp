/*
 * Turns the pet's mood, return, blink and action pose into a list of shapes and glyphs, then has
 * that list rendered around the centre of a rectangle. Sizes and positions are written as
 * fractions of one side length, and a small builder scales them as it appends. List order matters:
 * the body comes before the head, the head before its face plate, and the plate before the face.
 * Nothing is stored between calls, so equal inputs build equal lists, and a compact key tells
 * whether two inputs look alike.
 */
#include "Pet/TallypupMascot.h"

#include <QPainter>

using namespace PetDrawing;

namespace {

QColor rgb(double r, double g, double b, double alpha = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(alpha));
}

QColor hornColor() { return rgb(1.0, 0.83, 0.52); }
QColor sparkleColor() { return rgb(1.0, 0.84, 0.22); }
QColor orange(double alpha) { return rgb(1.0, 0.58, 0.0, alpha); }
QColor muzzleColor() { return rgb(1.0, 0.72, 0.29); }
QColor smilePink() { return rgb(1.0, 0.43, 0.5); }
QColor openMouthColor() { return rgb(0.56, 0.02, 0.1); }
QColor tongueColor() { return rgb(1.0, 0.42, 0.5); }
QColor gold() { return rgb(1.0, 0.84, 0.2); }

// Builds elements in multiples of side.
class Builder {
public:
    Builder(DisplayList &out, double side, double line) : m_out(out), m_side(side), m_line(line) { }

    // The returned reference points at the element just appended to the list. Callers finish
    // setting its fill, stroke and radius before they add the next element, and new code should
    // keep to that, since growing the list may move its elements.
    Element &add(const char *name, Shape shape, double w, double h, double x, double y, double turn = 0)
    {
        Element e;
        e.name = name;
        e.shape = shape;
        e.size = QSizeF(w * m_side, h * m_side);
        e.offset = QPointF(x * m_side, y * m_side);
        e.turnDegrees = turn;
        m_out.push_back(e);
        return m_out.back();
    }

    // A glyph's box is measured from its scaled point size, so add() gets a zero size that is
    // replaced here. The point size is a fraction of the side, like the other measures.
    Element &glyph(const char *name, Glyph glyph, GlyphWeight weight, double pointSize, double x, double y, double turn = 0)
    {
        const QSizeF size = glyphSize(glyph, weight, pointSize * m_side);
        Element &e = add(name, Shape::glyph, 0, 0, x, y, turn);
        e.size = size;
        e.glyph = glyph;
        e.weight = weight;
        e.pointSize = pointSize * m_side;
        return e;
    }

    // Two equal elements side by side, `gap` apart, centred on (0, y).
    void pair(const char *left, const char *right, Shape shape, double w, double h, double gap, double y,
              double turn, const Paint &paint)
    {
        // Half of width plus gap puts the inner edges exactly `gap` apart: width 0.055 and gap
        // 0.14 give centres at ±0.0975 and inner edges at ±0.07. The left turn is negated so that
        // the two sides mirror each other.
        const double x = (w + gap) / 2;
        add(left, shape, w, h, -x, y, -turn).fill = paint;
        add(right, shape, w, h, x, y, turn).fill = paint;
    }

    void glyphPair(const char *left, const char *right, Glyph g, GlyphWeight weight, double pointSize, double gap,
                   double y, const Paint &paint, std::optional<Halo> halo = std::nullopt)
    {
        // The measured width is already scaled, so it is divided by the side again; glyph()
        // multiplies the resulting offset once more.
        const double w = glyphSize(g, weight, pointSize * m_side).width() / m_side;
        const double x = (w + gap) / 2;
        for (const auto &[name, sign] : {std::pair{left, -1.0}, std::pair{right, 1.0}}) {
            Element &e = glyph(name, g, weight, pointSize, sign * x, y);
            e.fill = paint;
            e.halo = halo;
        }
    }

    Stroke outline(QColor colour) const { return {colour, m_line, Qt::FlatCap}; }
    double side() const { return m_side; }

private:
    DisplayList &m_out;
    double m_side;
    double m_line;
};

} // namespace

namespace BullHappinesses {

// Tested from the highest step down, so each limit belongs to its own step: 4.99 fails the first
// test and is happy, 5 is ecstatic. Losses fall through to normal.
BullHappiness fromReturn(double percent)
{
    if (percent >= 5)
        return BullHappiness::ecstatic;
    if (percent >= 2)
        return BullHappiness::happy;
    if (percent >= 1)
        return BullHappiness::smiling;
    return BullHappiness::normal;
}

std::optional<BullHappiness> fromRawValue(int raw)
{
    // The bounds are those of the enum and are checked before the cast; a new step would need the
    // upper one raised.
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return BullHappiness(raw);
}

const char *name(BullHappiness happiness)
{
    switch (happiness) {
    case BullHappiness::normal: return "normal";
    case BullHappiness::smiling: return "smiling";
    case BullHappiness::happy: return "happy";
    case BullHappiness::ecstatic: return "ecstatic";
    }
    // Reached only by a value outside the enum, since every step returns above.
    return "";
}

} // namespace BullHappinesses

QColor TallypupMascot::outlineColor() { return rgb(0.035, 0.06, 0.13); }
QColor TallypupMascot::faceColor() { return rgb(0.025, 0.1, 0.16); }
QColor TallypupMascot::glowColor() { return rgb(0.42, 0.96, 1.0); }

QColor TallypupMascot::baseColor() const
{
    return PriceColors::color(colorStyle, mood);
}

QColor TallypupMascot::darkColor() const
{
    return mood == PetMood::bull ? rgb(0.56, 0.035, 0.06) : rgb(0.025, 0.35, 0.19);
}

DisplayList TallypupMascot::body(double side) const
{
    DisplayList out;
    Builder b(out, side, lineWidth(side));
    const Stroke outline = b.outline(outlineColor());
    // Offsets grow downwards, so going from 0.2 to 0.11 lifts the arms while they swing from 15 to
    // 42 degrees. lookKey() repeats this condition; change both together, or two different poses
    // would share a key.
    const bool armsUp = mood == PetMood::bull && actionActive;
    const double angle = armsUp ? 42 : 15;
    const double armY = armsUp ? 0.11 : 0.2;

    Element &torso = b.add("torso", Shape::roundedRect, 0.43, 0.34, 0, 0.245);
    torso.cornerRadius = 0.09 * side;
    torso.fill = Paint::gradient(baseColor(), darkColor());
    torso.stroke = outline;

    // The sign s mirrors both the offset and the turn, so one set of numbers serves both sides.
    for (const auto &[arm, foot, s] : {std::tuple{"leftArm", "leftFoot", -1.0}, std::tuple{"rightArm", "rightFoot", 1.0}}) {
        Element &a = b.add(arm, Shape::capsule, 0.13, 0.27, s * 0.255, armY, s * angle);
        a.fill = Paint::solid(baseColor());
        a.stroke = outline;
        Element &f = b.add(foot, Shape::roundedRect, 0.14, 0.17, s * 0.115, 0.395);
        f.cornerRadius = 0.04 * side;
        f.fill = Paint::solid(darkColor());
        f.stroke = outline;
    }

    Element &arrow = b.glyph("chestArrow", mood == PetMood::bull ? Glyph::arrowUp : Glyph::arrowDown,
                             GlyphWeight::black, 0.17, 0, 0.245);
    arrow.fill = Paint::solid(Qt::white);
    QColor halo = glowColor();
    halo.setAlphaF(0.8f);
    arrow.halo = Halo{halo, 0.025 * side};
    return out;
}

DisplayList TallypupMascot::head(double side) const
{
    DisplayList out;
    Builder b(out, side, lineWidth(side));
    const Stroke outline = b.outline(outlineColor());

    // Horns or ears are added before the head so that it covers their lower ends. The head's top
    // edge is at -0.07 - 0.265 = -0.335, while an ear centred at -0.265 with radius 0.125 reaches
    // from -0.39 down to -0.14.
    for (double s : {-1.0, 1.0}) {
        const bool left = s < 0;
        if (mood == PetMood::bull) {
            Element &horn = b.add(left ? "leftHorn" : "rightHorn", Shape::capsule, 0.115, 0.24, s * 0.255, -0.31, s * 24);
            horn.fill = Paint::solid(hornColor());
            horn.stroke = outline;
        } else {
            Element &ear = b.add(left ? "leftEar" : "rightEar", Shape::circle, 0.25, 0.25, s * 0.285, -0.265);
            ear.fill = Paint::solid(baseColor());
            ear.stroke = outline;
            b.add(left ? "leftInnerEar" : "rightInnerEar", Shape::circle, 0.16, 0.16, s * 0.285, -0.265).fill =
                Paint::solid(darkColor());
        }
    }

    QColor headStart = baseColor();
    headStart.setAlphaF(0.98f);
    Element &head = b.add("head", Shape::roundedRect, 0.72, 0.53, 0, -0.07);
    head.cornerRadius = 0.17 * side;
    head.fill = Paint::gradient(headStart, darkColor());
    head.stroke = outline;

    QColor plateEdge = outlineColor();
    plateEdge.setAlphaF(0.9f);
    Element &plate = b.add("facePlate", Shape::roundedRect, 0.53, 0.32, 0, -0.055);
    plate.cornerRadius = 0.105 * side;
    plate.fill = Paint::solid(faceColor());
    plate.stroke = b.outline(plateEdge);

    // The face is built with the same side and the same centre, so its elements can be appended
    // unchanged. They must follow the plate, which would otherwise cover them.
    const DisplayList faceElements = face(side);
    out.insert(out.end(), faceElements.begin(), faceElements.end());

    const BullHappiness level = bullHappiness();
    // The level comes from the return alone, so the mood has to be tested too: a bear with a high
    // return gets no sparkles. The comparison relies on the enum being ordered from normal to
    // ecstatic.
    if (mood == PetMood::bull && level >= BullHappiness::happy) {
        const bool many = level == BullHappiness::ecstatic;
        for (double s : {-1.0, 1.0}) {
            Element &sparkle = b.glyph(s < 0 ? "leftSparkle" : "rightSparkle", many ? Glyph::sparkles : Glyph::sparkle,
                                       GlyphWeight::bold, many ? 0.105 : 0.075, s * 0.405, -0.1, s * 12);
            sparkle.fill = Paint::solid(sparkleColor());
            sparkle.halo = Halo{orange(0.7), 0.025 * side};
        }
    }
    return out;
}

DisplayList TallypupMascot::face(double side) const
{
    DisplayList out;
    Builder b(out, side, lineWidth(side));
    const Paint glow = Paint::solid(glowColor());

    // The bear is finished in this branch and never reads the return, which is why lookKey() can
    // leave its level at 0. A blinking bear is only its two flat eyes; the frown and the sweat
    // drop are left out for that frame.
    if (mood == PetMood::bear) {
        if (blinking) {
            b.pair("leftEye", "rightEye", Shape::capsule, 0.105, 0.025, 0.12, -0.08, 0, glow);
            return out;
        }
        b.pair("leftEye", "rightEye", Shape::capsule, 0.06, 0.1, 0.13, -0.085, 12, glow);
        b.glyph("frown", Glyph::chevronUp, GlyphWeight::black, 0.07, 0, 0.04).fill = glow;
        b.glyph("sweatDrop", Glyph::dropFill, GlyphWeight::bold, 0.105, 0.275, -0.155).fill = glow;
        return out;
    }

    const BullHappiness level = bullHappiness();
    // For the bull a blink replaces only the eyes. The muzzle and the mouth below still follow the
    // level, so even the dollar eyes close while the open mouth stays.
    if (blinking) {
        b.pair("leftEye", "rightEye", Shape::capsule, 0.085, 0.022, 0.12, -0.095, 0, glow);
    } else {
        switch (level) {
        case BullHappiness::normal:
            b.pair("leftEye", "rightEye", Shape::circle, 0.055, 0.055, 0.14, -0.095, 0, glow);
            break;
        case BullHappiness::smiling:
            b.pair("leftEye", "rightEye", Shape::capsule, 0.045, 0.075, 0.13, -0.095, 8, glow);
            break;
        case BullHappiness::happy:
            b.glyphPair("leftEye", "rightEye", Glyph::chevronUp, GlyphWeight::black, 0.115, 0.085, -0.1, glow);
            break;
        case BullHappiness::ecstatic:
            b.glyphPair("leftEye", "rightEye", Glyph::dollar, GlyphWeight::black, 0.13, 0.075, -0.1, Paint::solid(gold()),
                        Halo{orange(0.9), 0.025 * side});
            break;
        }
    }

    Element &muzzle = b.add("muzzle", Shape::roundedRect, 0.18, 0.078, 0, 0.018);
    muzzle.cornerRadius = 0.035 * side;
    muzzle.fill = Paint::solid(muzzleColor());
    b.pair("leftNostril", "rightNostril", Shape::circle, 0.022, 0.078, 0.055, 0.018, 0, Paint::solid(darkColor()));

    switch (level) {
    // At this level the muzzle alone stands for the mouth.
    case BullHappiness::normal:
        break;
    case BullHappiness::smiling: {
        Element &smile = b.add("mouth", Shape::smileArc, 0.1, 0.045, 0, 0.085);
        // The stroke has a floor of 2, which applies up to a side of about 111: a side of 100
        // would give 1.8 and gets 2, a side of 200 gets 3.6.
        smile.stroke = Stroke{glowColor(), std::max(2.0, side * 0.018), Qt::RoundCap};
        break;
    }
    case BullHappiness::happy:
        b.add("mouth", Shape::capsule, 0.11, 0.035, 0, 0.088).fill = Paint::solid(smilePink());
        break;
    case BullHappiness::ecstatic: {
        Element &mouth = b.add("mouth", Shape::roundedRect, 0.15, 0.06, 0, 0.088);
        mouth.cornerRadius = 0.025 * side;
        mouth.fill = Paint::solid(openMouthColor());
        // Set 0.012 below the mouth's centre, the tongue spans 0.089 to 0.111 and stays inside the
        // mouth, which spans 0.058 to 0.118.
        b.add("tongue", Shape::capsule, 0.085, 0.022, 0, 0.088 + 0.012).fill = Paint::solid(tongueColor());
        break;
    }
    }
    return out;
}

DisplayList TallypupMascot::displayList(double side) const
{
    // The two groups overlap: the torso starts at 0.245 - 0.17 = 0.075 and the head ends at 0.195,
    // so the head has to come second to hide the top of the torso.
    DisplayList out = body(side);
    const DisplayList top = head(side);
    out.insert(out.end(), top.begin(), top.end());
    return out;
}

void TallypupMascot::paint(QPainter &painter, const QRectF &rect) const
{
    // The shorter side sets the scale: a 300 × 200 rectangle gives a side of 200, with 50 left
    // free at the left and right.
    render(painter, displayList(side(rect.size())), rect.center());
}

quint32 TallypupMascot::lookKey() const
{
    const bool bull = mood == PetMood::bull;
    const quint32 level = bull ? quint32(bullHappiness()) : 0;
    const quint32 armsUp = bull && actionActive ? 1 : 0;
    // Bit 0 is the bull, bit 1 the blink, bit 2 the raised arms, bits 3 and 4 the level, and the
    // colour style starts at bit 5. A happy bull with raised arms gives 1 + 4 + 16 = 21 before the
    // style is added. Two bits hold exactly the four levels; a fifth would run into the style. The
    // side is not in the key, so images kept by it must also be told apart by size.
    return quint32(bull) | quint32(blinking) << 1 | armsUp << 2 | level << 3 | quint32(colorStyle) << 5;
}
