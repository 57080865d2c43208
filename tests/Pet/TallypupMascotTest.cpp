/*
 * Checks the drawn mascot without painting it. TallypupMascot turns mood, return, blinking, pose
 * and colour style into a DisplayList, a flat list of named elements in drawing order, and the
 * tests look elements up by name to compare shape, size, offset, turn and colour. The bull's
 * return first becomes a BullHappiness level, which picks eyes, mouth and sparkles; the bear's
 * face does not use it. Order matters as much as the values, since later elements cover earlier
 * ones.
 */
#include "Pet/TallypupMascot.h"

#include <QPainterPath>
#include <gtest/gtest.h>

#include <cmath>

using namespace PetDrawing;
using namespace Qt::Literals::StringLiterals;

namespace {

// With a side of 100, each expected size and offset reads as a percentage of the side.
constexpr double kSide = 100;

TallypupMascot mascot(PetMood mood, double returnRate, bool blinking = false, bool action = false,
                      PriceColorStyle style = PriceColorStyle::redUpGreenDown)
{
    return TallypupMascot{mood, returnRate, blinking, action, style};
}

// Returns a reference into the list, so the list must outlive it; callers keep the list in a
// variable or use the element within the same expression. A missing name records a failure and
// yields an empty element, so the test can go on without a null pointer.
const Element &element(const DisplayList &list, const char *name)
{
    const Element *found = find(list, name);
    EXPECT_NE(found, nullptr) << name;
    static const Element none;
    return found ? *found : none;
}

QStringList names(const DisplayList &list)
{
    QStringList out;
    for (const Element &e : list)
        out.append(QString::fromLatin1(e.name));
    return out;
}

// Names of the elements drawn after the face plate, i.e. on it.
QStringList onPlate(const DisplayList &list)
{
    // Without a face plate indexOf gives -1 and the whole list is returned, which then fails the
    // comparison with the expected names.
    const QStringList all = names(list);
    return all.mid(all.indexOf(QStringLiteral("facePlate")) + 1);
}

void expectColor(const QColor &actual, double r, double g, double b)
{
    // A channel rounded to 8 bits is off by at most 1/510, about 0.00196, which this tolerance
    // just admits.
    EXPECT_NEAR(actual.redF(), r, 0.002);
    EXPECT_NEAR(actual.greenF(), g, 0.002);
    EXPECT_NEAR(actual.blueF(), b, 0.002);
}

} // namespace

TEST(BullHappinessTest, levelsFollowTheReturnWithEachBoundInTheHigherLevel)
{
    // The bounds are 1, 2 and 5, and anything below 1, losses included, is normal. NaN counts as
    // normal too, so a missing number cannot produce a grin.
    const struct {
        double percent;
        BullHappiness level;
    } cases[] = {
        {0.99, BullHappiness::normal}, {1.0, BullHappiness::smiling}, {1.99, BullHappiness::smiling},
        {2.0, BullHappiness::happy},   {4.99, BullHappiness::happy},  {5.0, BullHappiness::ecstatic},
        {12, BullHappiness::ecstatic}, {-3, BullHappiness::normal},   {std::nan(""), BullHappiness::normal},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BullHappinesses::fromReturn(c.percent), c.level) << c.percent;
    EXPECT_EQ(BullHappinesses::fromRawValue(3), BullHappiness::ecstatic);
    // Raw values run from 0 to 3; numbers outside give an empty optional instead of a level that
    // does not exist.
    EXPECT_FALSE(BullHappinesses::fromRawValue(4));
    EXPECT_FALSE(BullHappinesses::fromRawValue(-1));
}

TEST(TallypupMascotTest, measuresComeFromTheShorterSideWithAStrokeFloor)
{
    EXPECT_EQ(TallypupMascot::side(QSizeF(200, 100)), 100);
    // The stroke is 2.5% of the side but at least 2: a side of 40 would give 1.0 and is raised to
    // the floor.
    EXPECT_EQ(TallypupMascot::lineWidth(100), 2.5);
    EXPECT_EQ(TallypupMascot::lineWidth(40), 2.0);
}

TEST(TallypupMascotTest, bodyAndHeadAreLaidOutInMultiplesOfSide)
{
    const DisplayList list = mascot(PetMood::bull, 0).displayList(kSide);
    // Offsets run from the centre of the square to the centre of the element with y growing
    // downwards, so the head has a negative y and the feet a positive one.
    const struct {
        const char *name;
        Shape shape;
        QSizeF size;
        QPointF offset;
        double corner;
    } cases[] = {
        {"torso", Shape::roundedRect, {43, 34}, {0, 24.5}, 9},
        {"leftFoot", Shape::roundedRect, {14, 17}, {-11.5, 39.5}, 4},
        {"rightFoot", Shape::roundedRect, {14, 17}, {11.5, 39.5}, 4},
        {"head", Shape::roundedRect, {72, 53}, {0, -7}, 17},
        {"facePlate", Shape::roundedRect, {53, 32}, {0, -5.5}, 10.5},
        {"muzzle", Shape::roundedRect, {18, 7.8}, {0, 1.8}, 3.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Element &e = element(list, c.name);
        EXPECT_EQ(e.shape, c.shape);
        EXPECT_NEAR(e.size.width(), c.size.width(), 1e-9);
        EXPECT_NEAR(e.size.height(), c.size.height(), 1e-9);
        EXPECT_NEAR(e.offset.x(), c.offset.x(), 1e-9);
        EXPECT_NEAR(e.offset.y(), c.offset.y(), 1e-9);
        EXPECT_NEAR(e.cornerRadius, c.corner, 1e-9);
    }
    // Body first, head over it; the face on the plate, under nothing but sparkles.
    const QStringList order = names(list);
    // The arrow ends the body and the horns begin the head, so this comparison stands for the
    // whole body being drawn before the head.
    EXPECT_LT(order.indexOf(QStringLiteral("chestArrow")), order.indexOf(QStringLiteral("leftHorn")));
    EXPECT_LT(order.indexOf(QStringLiteral("head")), order.indexOf(QStringLiteral("facePlate")));
    // The exact order matters because the parts overlap: both arms and feet go over the torso, and
    // the arrow over all of them.
    EXPECT_EQ(order.mid(0, 6), (QStringList{u"torso"_s, u"leftArm"_s, u"leftFoot"_s, u"rightArm"_s, u"rightFoot"_s,
                                            u"chestArrow"_s}));

    const Element &torso = element(list, "torso");
    ASSERT_TRUE(torso.stroke);
    EXPECT_EQ(torso.stroke->width, 2.5);
    EXPECT_EQ(torso.stroke->color, TallypupMascot::outlineColor());
    const Element &plate = element(list, "facePlate");
    EXPECT_NEAR(plate.stroke->color.alphaF(), 0.9, 0.01);
    const Element &arrow = element(list, "chestArrow");
    EXPECT_EQ(arrow.glyph, Glyph::arrowUp);
    EXPECT_EQ(arrow.weight, GlyphWeight::black);
    EXPECT_NEAR(arrow.pointSize, 17, 1e-9);
    // The same offset as the torso's, which centres the arrow on it.
    EXPECT_EQ(arrow.offset, QPointF(0, 24.5));
    ASSERT_TRUE(arrow.halo);
    EXPECT_NEAR(arrow.halo->radius, 2.5, 1e-9);
    EXPECT_NEAR(arrow.halo->color.alphaF(), 0.8, 0.01);
}

TEST(TallypupMascotTest, onlyABullInTheActionPoseRaisesItsArms)
{
    // Raising takes both mood and pose. The arms then turn from 15 to 42 degrees and move up by 9,
    // from y 20 to 11; each of the other three combinations gives the resting arms.
    const struct {
        PetMood mood;
        bool action;
        double angle;
        double y;
    } cases[] = {
        {PetMood::bull, true, 42, 11},
        {PetMood::bull, false, 15, 20},
        {PetMood::bear, true, 15, 20},
        {PetMood::bear, false, 15, 20},
    };
    for (const auto &c : cases) {
        const DisplayList body = mascot(c.mood, 0, false, c.action).body(kSide);
        const Element &left = element(body, "leftArm");
        const Element &right = element(body, "rightArm");
        EXPECT_EQ(left.shape, Shape::capsule);
        // The left side mirrors the right: the turn and the x offset change sign, while y is
        // shared.
        EXPECT_EQ(left.turnDegrees, -c.angle);
        EXPECT_EQ(right.turnDegrees, c.angle);
        EXPECT_EQ(left.offset, QPointF(-25.5, c.y));
        EXPECT_EQ(right.offset, QPointF(25.5, c.y));
        // The feet are checked in every case so that raising the arms cannot shift the rest of the
        // body.
        EXPECT_EQ(element(body, "leftFoot").offset, QPointF(-11.5, 39.5));
    }
}

TEST(TallypupMascotTest, bullHasHornsAndBearHasEarsAndADownArrow)
{
    const DisplayList bull = mascot(PetMood::bull, 0).displayList(kSide);
    const Element &horn = element(bull, "rightHorn");
    EXPECT_EQ(horn.shape, Shape::capsule);
    EXPECT_NEAR(horn.size.width(), 11.5, 1e-9);
    EXPECT_EQ(horn.turnDegrees, 24);
    EXPECT_EQ(element(bull, "leftHorn").turnDegrees, -24);
    EXPECT_NEAR(horn.offset.x(), 25.5, 1e-9);
    EXPECT_NEAR(horn.offset.y(), -31, 1e-9);
    EXPECT_FALSE(find(bull, "leftEar"));

    // A return of 8 would give a bull sparkles, so their absence here shows that the mood is asked
    // before the return.
    const DisplayList bear = mascot(PetMood::bear, 8).displayList(kSide);
    EXPECT_FALSE(find(bear, "leftHorn"));
    EXPECT_FALSE(find(bear, "leftSparkle"));
    EXPECT_EQ(element(bear, "chestArrow").glyph, Glyph::arrowDown);
    const Element &ear = element(bear, "leftEar");
    const Element &inner = element(bear, "leftInnerEar");
    EXPECT_EQ(ear.shape, Shape::circle);
    EXPECT_NEAR(ear.size.width(), 25, 1e-9);
    EXPECT_NEAR(inner.size.width(), 16, 1e-9);
    // Both circles share a centre, which leaves an even rim of (25 - 16) / 2 = 4.5 around the
    // inner ear.
    EXPECT_EQ(ear.offset, inner.offset);
    EXPECT_NEAR(ear.offset.x(), -28.5, 1e-9);
    EXPECT_NEAR(ear.offset.y(), -26.5, 1e-9);
}

TEST(TallypupMascotTest, sparklesAppearFromTwoPercentOnABullOnly)
{
    const struct {
        PetMood mood;
        double percent;
        std::optional<Glyph> glyph;
        double pointSize;
    } cases[] = {
        {PetMood::bull, 1.5, std::nullopt, 0},
        {PetMood::bull, 2.0, Glyph::sparkle, 7.5},
        {PetMood::bull, 5.0, Glyph::sparkles, 10.5},
        {PetMood::bear, 8.0, std::nullopt, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.percent);
        const DisplayList list = mascot(c.mood, c.percent).displayList(kSide);
        // A row without a glyph expects no sparkles at all, so there is nothing further to
        // measure.
        if (!c.glyph) {
            EXPECT_FALSE(find(list, "leftSparkle"));
            continue;
        }
        // The sign mirrors offset and turn, so one set of numbers checks both sides.
        for (const auto &[name, sign] : {std::pair{"leftSparkle", -1.0}, std::pair{"rightSparkle", 1.0}}) {
            const Element &s = element(list, name);
            EXPECT_EQ(s.glyph, *c.glyph);
            EXPECT_NEAR(s.pointSize, c.pointSize, 1e-9);
            EXPECT_EQ(s.turnDegrees, sign * 12);
            EXPECT_NEAR(s.offset.x(), sign * 40.5, 1e-9);
            EXPECT_NEAR(s.offset.y(), -10, 1e-9);
            EXPECT_NEAR(s.halo->color.alphaF(), 0.7, 0.01);
        }
        // Sparkles come last so that nothing of the face or head covers them.
        EXPECT_EQ(names(list).last(), QStringLiteral("rightSparkle"));
    }
}

TEST(TallypupMascotTest, bullFaceFollowsItsLevel)
{
    // One row for each level: normal has no mouth, smiling adds one, happy adds sparkles and
    // ecstatic a tongue. Since the whole list of names is compared, an extra element fails as well
    // as a missing or misplaced one.
    const struct {
        double percent;
        Shape eye;
        QSizeF eyeSize; // zero for glyph eyes
        double eyeTurn;
        double eyeY;
        QStringList plate;
    } cases[] = {
        {0.5, Shape::circle, {5.5, 5.5}, 0, -9.5,
         {u"leftEye"_s, u"rightEye"_s, u"muzzle"_s, u"leftNostril"_s, u"rightNostril"_s}},
        {1.5, Shape::capsule, {4.5, 7.5}, 8, -9.5,
         {u"leftEye"_s, u"rightEye"_s, u"muzzle"_s, u"leftNostril"_s, u"rightNostril"_s, u"mouth"_s}},
        {3, Shape::glyph, {}, 0, -10,
         {u"leftEye"_s, u"rightEye"_s, u"muzzle"_s, u"leftNostril"_s, u"rightNostril"_s, u"mouth"_s,
          u"leftSparkle"_s, u"rightSparkle"_s}},
        {6, Shape::glyph, {}, 0, -10,
         {u"leftEye"_s, u"rightEye"_s, u"muzzle"_s, u"leftNostril"_s, u"rightNostril"_s, u"mouth"_s,
          u"tongue"_s, u"leftSparkle"_s, u"rightSparkle"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.percent);
        const DisplayList list = mascot(PetMood::bull, c.percent).displayList(kSide);
        EXPECT_EQ(onPlate(list), c.plate);
        const Element &left = element(list, "leftEye");
        const Element &right = element(list, "rightEye");
        EXPECT_EQ(left.shape, c.eye);
        EXPECT_EQ(left.turnDegrees, -c.eyeTurn);
        EXPECT_EQ(right.turnDegrees, c.eyeTurn);
        EXPECT_NEAR(left.offset.y(), c.eyeY, 1e-9);
        EXPECT_NEAR(left.offset.x(), -right.offset.x(), 1e-9);
        // Glyph eyes leave the size empty and skip this check; their box is still tested through
        // the gap below.
        if (!c.eyeSize.isEmpty()) {
            EXPECT_NEAR(left.size.width(), c.eyeSize.width(), 1e-9);
            EXPECT_NEAR(left.size.height(), c.eyeSize.height(), 1e-9);
        }
        // The pair keeps its stated gap between the two boxes.
        const double gap = 2 * right.offset.x() - right.size.width();
        // The eyes are placed by the space between their boxes, so the centre depends on the eye's
        // width. For the normal eye, 5.5 wide with a gap of 14, the centre is at (14 + 5.5) / 2 =
        // 9.75. The conditions repeat the level bounds 1, 2 and 5.
        const double expectedGap = c.percent < 1 ? 14 : c.percent < 2 ? 13 : c.percent < 5 ? 8.5 : 7.5;
        EXPECT_NEAR(gap, expectedGap, 1e-9);
    }
    // The list is held in a variable because dollar refers into it over several statements.
    const DisplayList dollarList = mascot(PetMood::bull, 6).displayList(kSide);
    const Element &dollar = element(dollarList, "leftEye");
    EXPECT_EQ(dollar.glyph, Glyph::dollar);
    EXPECT_NEAR(dollar.pointSize, 13, 1e-9);
    EXPECT_NEAR(dollar.halo->color.alphaF(), 0.9, 0.01);
    EXPECT_EQ(element(mascot(PetMood::bull, 3).displayList(kSide), "leftEye").glyph, Glyph::chevronUp);
}

TEST(TallypupMascotTest, mouthsAndNostrils)
{
    const DisplayList smiling = mascot(PetMood::bull, 1.5).face(kSide);
    const Element &smile = element(smiling, "mouth");
    EXPECT_EQ(smile.shape, Shape::smileArc);
    // The smile is an open line, so it must have a stroke and no fill.
    EXPECT_FALSE(smile.fill);
    EXPECT_EQ(smile.stroke->cap, Qt::RoundCap);
    EXPECT_EQ(smile.offset, QPointF(0, 8.5));
    EXPECT_EQ(smile.stroke->width, 2.0); // 1.8 is below the floor
    // At a side of 200 the stroke is 1.8% of the side, 3.6, which is above the floor and shows the
    // scale itself.
    EXPECT_NEAR(element(mascot(PetMood::bull, 1.5).face(200), "mouth").stroke->width, 3.6, 1e-9);

    const DisplayList happy = mascot(PetMood::bull, 3).face(kSide);
    EXPECT_EQ(element(happy, "mouth").shape, Shape::capsule);
    EXPECT_NEAR(element(happy, "mouth").offset.y(), 8.8, 1e-9);

    const DisplayList ecstatic = mascot(PetMood::bull, 6).face(kSide);
    EXPECT_NEAR(element(ecstatic, "mouth").size.width(), 15, 1e-9);
    EXPECT_NEAR(element(ecstatic, "tongue").offset.y(), 10, 1e-9);

    // Round dots on the muzzle's centre line whatever the box height.
    const Element &nostril = element(happy, "rightNostril");
    EXPECT_EQ(nostril.shape, Shape::circle);
    // Measures the path and not the element's size, because a circle is drawn round even when its
    // box is not square.
    EXPECT_NEAR(nostril.path().boundingRect().width(), 2.2, 1e-9);
    EXPECT_NEAR(nostril.path().boundingRect().height(), 2.2, 1e-9);
    EXPECT_NEAR(nostril.offset.x(), 3.85, 1e-9);
    // The same y as the muzzle's centre, so the nostrils must move with it if the muzzle is moved.
    EXPECT_NEAR(nostril.offset.y(), 1.8, 1e-9);
}

TEST(TallypupMascotTest, blinkingClosesTheEyesOnly)
{
    // An ecstatic bull has the fullest face, so comparing all names shows that a blink keeps
    // mouth, tongue and sparkles and puts bars in place of the eye glyphs.
    const DisplayList bull = mascot(PetMood::bull, 6, true).displayList(kSide);
    EXPECT_EQ(onPlate(bull), (QStringList{u"leftEye"_s, u"rightEye"_s, u"muzzle"_s, u"leftNostril"_s, u"rightNostril"_s,
                                          u"mouth"_s, u"tongue"_s, u"leftSparkle"_s, u"rightSparkle"_s}));
    const Element &bar = element(bull, "rightEye");
    EXPECT_EQ(bar.shape, Shape::capsule);
    EXPECT_NEAR(bar.size.width(), 8.5, 1e-9);
    EXPECT_NEAR(bar.size.height(), 2.2, 1e-9);
    // The gap between the bars is 2 * 10.25 - 8.5 = 12. The bear's wider bars below keep the same
    // gap: 2 * 11.25 - 10.5 = 12.
    EXPECT_NEAR(bar.offset.x(), 10.25, 1e-9);

    const DisplayList bear = mascot(PetMood::bear, -2, true).displayList(kSide);
    // A blinking bear shows the two bars alone: the frown and sweat drop of its open face are left
    // out, unlike the bull's mouth.
    EXPECT_EQ(onPlate(bear), (QStringList{u"leftEye"_s, u"rightEye"_s}));
    EXPECT_NEAR(element(bear, "rightEye").size.width(), 10.5, 1e-9);
    EXPECT_NEAR(element(bear, "rightEye").offset.x(), 11.25, 1e-9);
    EXPECT_NEAR(element(bear, "rightEye").offset.y(), -8, 1e-9);

    const DisplayList open = mascot(PetMood::bear, -2).displayList(kSide);
    EXPECT_EQ(onPlate(open), (QStringList{u"leftEye"_s, u"rightEye"_s, u"frown"_s, u"sweatDrop"_s}));
    EXPECT_EQ(element(open, "leftEye").turnDegrees, -12);
    EXPECT_NEAR(element(open, "rightEye").offset.x(), 9.5, 1e-9);
    // The frown reuses the chevron that serves a happy bull as an eye, so a change to that glyph's
    // drawing affects both faces.
    EXPECT_EQ(element(open, "frown").glyph, Glyph::chevronUp);
    EXPECT_EQ(element(open, "sweatDrop").offset, QPointF(27.5, -15.5));
}

TEST(TallypupMascotTest, coloursFollowTheMoodAndTheConvention)
{
    // The style swaps the first colour of the gradient between the moods, while the end colour
    // belongs to the mood and is the same under both styles.
    const struct {
        PetMood mood;
        PriceColorStyle style;
        std::array<double, 3> from;
        std::array<double, 3> to;
    } cases[] = {
        {PetMood::bull, PriceColorStyle::redUpGreenDown, {1.0, 0.28, 0.30}, {0.56, 0.035, 0.06}},
        {PetMood::bear, PriceColorStyle::redUpGreenDown, {0.20, 1.0, 0.56}, {0.025, 0.35, 0.19}},
        {PetMood::bull, PriceColorStyle::greenUpRedDown, {0.20, 1.0, 0.56}, {0.56, 0.035, 0.06}},
        {PetMood::bear, PriceColorStyle::greenUpRedDown, {1.0, 0.28, 0.30}, {0.025, 0.35, 0.19}},
    };
    for (const auto &c : cases) {
        const DisplayList body = mascot(c.mood, 0, false, false, c.style).body(kSide);
        const Element &torso = element(body, "torso");
        // Guards the two dereferences below: a torso without a gradient stops the test here.
        ASSERT_TRUE(torso.fill && torso.fill->gradientEnd);
        expectColor(torso.fill->color, c.from[0], c.from[1], c.from[2]);
        expectColor(*torso.fill->gradientEnd, c.to[0], c.to[1], c.to[2]);
    }
}

TEST(TallypupMascotTest, inputsThatDoNotShowDoNotChangeTheLook)
{
    // lookKey must be equal for inputs that draw the same picture. A bear's elements depend
    // neither on its return nor on the pose, so both may differ here.
    EXPECT_EQ(mascot(PetMood::bear, -3, false, true).lookKey(), mascot(PetMood::bear, 9, false, false).lookKey());
    // 2.1 and 4.9 share the happy level, while 1.9 and 2.0 below lie on two sides of a bound: the
    // key follows the level, not the number.
    EXPECT_EQ(mascot(PetMood::bull, 2.1).lookKey(), mascot(PetMood::bull, 4.9).lookKey());
    EXPECT_NE(mascot(PetMood::bull, 1.9).lookKey(), mascot(PetMood::bull, 2.0).lookKey());
    // For a bull the pose raises the arms, so here it must change the key, as blinking and the
    // colour style do.
    EXPECT_NE(mascot(PetMood::bull, 0, false, true).lookKey(), mascot(PetMood::bull, 0).lookKey());
    EXPECT_NE(mascot(PetMood::bull, 0, true).lookKey(), mascot(PetMood::bull, 0).lookKey());
    EXPECT_NE(mascot(PetMood::bull, 0, false, false, PriceColorStyle::greenUpRedDown).lookKey(), mascot(PetMood::bull, 0).lookKey());
}

TEST(SmileArcTest, runsFromTheTopCornersThroughHalfTheHeight)
{
    const QPainterPath path = SmileArc::path(QRectF(0, 0, 10, 4));
    // QPainterPath stores a quadratic curve as a cubic: one move, two control points and the end,
    // which is why the end point is element 3.
    ASSERT_EQ(path.elementCount(), 4); // move, then a quadratic as a cubic
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(0, 0));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(10, 0));
    // The curve is symmetric, so half its length is also its midpoint. A quadratic reaches half
    // the way to its control point there, hence y = 2 for a box 4 high.
    const QPointF middle = path.pointAtPercent(0.5);
    EXPECT_NEAR(middle.x(), 5, 1e-9);
    EXPECT_NEAR(middle.y(), 2, 1e-9);
    // The cubic's control points are those of the quadratic with control (5, 4).
    EXPECT_NEAR(path.elementAt(1).x, 10.0 / 3, 1e-9);
    // Each cubic control point lies two thirds of the way from its end to the quadratic's control
    // point: from (0, 0) towards (5, 4) that is (10/3, 8/3).
    EXPECT_NEAR(path.elementAt(1).y, 8.0 / 3, 1e-9);
}
