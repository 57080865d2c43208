/*
 * Checks the drawing pipeline of a pet: PetFrame::compose turns the pet's state and an instant
 * into motion values, PetFrameLayout::of rounds these into places on an area, and PetFramePainter
 * draws the result. The fake clock stands still unless a test advances it, so state changes happen
 * at now() while frames can be composed for later instants. Periodic motions are tested by
 * sampling a whole period and comparing the extremes with the expected amplitude. Tests that need
 * sprites install their own images.
 */
#include "Pet/PetFrame.h"

#include "FakePetImages.h"
#include "Pet/PetFramePainter.h"
#include "Pet/PetTime.h"
#include "fakes/FakeClock.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using A = PetAnimationAction;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kSide = 116;
const QSizeF kSize(kSide, kSide);

class PetFrameTest : public ::testing::Test {
protected:
    // Frame counts are cached across tests, and the sprite tests here install different images.
    void SetUp() override { PetFrameProbe::clearCache(); }

    double now() const { return PetTime::seconds(clock.now()); }
    PetFrame frame(const AnimatedTallypup &pet, double at) const { return PetFrame::compose(pet, at, kSize, nullptr); }
    // An instant whose phase t mod `period` is `phase`.
    double phased(double period, double phase) const { return std::floor(now() / period) * period + period + phase; }

    FakeClock clock;
};

constexpr double kTwoPi = 2 * std::numbers::pi;

// The extremes of a motion over [from, to], sampled finely enough to find them.
struct Swing {
    double lowest = 0;
    double highest = 0;
    double largest = 0; // in magnitude
};

// Takes 2001 evenly spaced values, both ends included. Over one period of a sine the nearest
// sample misses the peak by far less than the 1 % that the callers allow.
Swing sample(const std::function<double(double)> &motion, double from, double to)
{
    // Starting from the first value instead of zero keeps a motion that stays above or below zero
    // from reporting an extreme it does not reach.
    Swing swing{motion(from), motion(from), std::abs(motion(from))};
    for (int i = 1; i <= 2000; ++i) {
        const double value = motion(from + (to - from) * i / 2000);
        swing.lowest = std::min(swing.lowest, value);
        swing.highest = std::max(swing.highest, value);
        swing.largest = std::max(swing.largest, std::abs(value));
    }
    return swing;
}

} // namespace

TEST_F(PetFrameTest, cheeringAndFallingActionsOverrideMoodAndReturn)
{
    // Cheering actions force bull and lift the shown return to at least 2; falling ones force bear
    // and lower it to -1 or less. The remaining actions pass both inputs through.
    const struct {
        A action;
        PetMood mood;
        double shown; // for an input of bear at -0.5
    } cases[] = {
        {A::happy, PetMood::bull, 2},  {A::waving, PetMood::bull, 2}, {A::jump, PetMood::bull, 2},
        {A::attack, PetMood::bull, 2}, {A::shoot, PetMood::bull, 2},  {A::sad, PetMood::bear, -1},
        {A::failed, PetMood::bear, -1}, {A::hurt, PetMood::bear, -1}, {A::crash, PetMood::bear, -1},
        {A::idle, PetMood::bear, -0.5}, {A::waiting, PetMood::bear, -0.5}, {A::review, PetMood::bear, -0.5},
        {A::runleft, PetMood::bear, -0.5}, {A::runright, PetMood::bear, -0.5}, {A::run, PetMood::bear, -0.5},
        {A::walk, PetMood::bear, -0.5},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PetFrame::displayedMood(c.action, PetMood::bear), c.mood) << int(c.action);
        EXPECT_EQ(PetFrame::displayedReturnRate(c.action, -0.5), c.shown) << int(c.action);
    }
    // A return already beyond the limit is kept: 7.5 is above 2, and -3 is below -1.
    EXPECT_EQ(PetFrame::displayedReturnRate(A::jump, 7.5), 7.5);
    EXPECT_EQ(PetFrame::displayedReturnRate(A::crash, -3), -3);
}

TEST_F(PetFrameTest, theBullHopsOnceWhenAnAlertBegins)
{
    AnimatedTallypup pet;
    pet.setReturnRate(6); // energy 1
    pet.setOnScreen(true);
    clock.advance(1s);
    // The clock does not move between this reading and setAlerting(), so offsets from start are
    // times since the alert began.
    const double start = now();
    pet.setAlerting(true);
    // The top of the hop. Its height is 0.24 of the side, 116 * 0.24 = 27.84, and the shadow
    // shrinks to 116 * (0.55 - 0.12) = 49.88 while its opacity falls from 0.26 to 0.13.
    const PetFrame peak = frame(pet, start + 0.475);
    EXPECT_TRUE(peak.hopping);
    EXPECT_NEAR(peak.hop, 27.84, 1e-9);
    EXPECT_NEAR(peak.shadowOpacity, 0.13, 1e-9);
    EXPECT_NEAR(peak.shadowWidth, kSide * (0.55 - 0.5 * 27.84 / kSide), 1e-9);
    EXPECT_TRUE(peak.active);
    EXPECT_TRUE(peak.mascot.actionActive);

    const PetFrame early = frame(pet, start + 0.05);
    EXPECT_GT(early.shadowWidth, peak.shadowWidth);
    EXPECT_GT(early.shadowOpacity, peak.shadowOpacity);
    // By 0.96 s the hop is over, and the later instants show that it does not repeat while the
    // alert lasts.
    for (double after : {0.96, 3.0, 30.0}) {
        const PetFrame later = frame(pet, start + after);
        EXPECT_FALSE(later.hopping) << after;
        EXPECT_EQ(later.hop, 0);
        EXPECT_NEAR(later.shadowOpacity, 0.26, 1e-9);
    }
}

TEST_F(PetFrameTest, theBearShakesInBurstsWhileAlerted)
{
    AnimatedTallypup pet;
    pet.setMood(PetMood::bear);
    pet.setReturnRate(-2);
    pet.setOnScreen(true);
    clock.advance(1s);
    pet.setAlerting(true);
    // Bursts recur every 3.2 s. Phase 0.5 lies inside one, and phase 1.2, used further down, lies
    // in the pause after it.
    const double inBurst = phased(3.2, 0.5);
    const PetFrame shaking = frame(pet, inBurst);
    EXPECT_TRUE(shaking.shaking);
    EXPECT_FALSE(shaking.hopping);
    EXPECT_TRUE(shaking.mascot.actionActive);
    // Within a burst: a side-to-side shake of 1.4 % of the side, ten radians a second.
    const double amplitude = kSide * 0.014;
    // The window covers phases 0.2 to 0.8, which is 6 radians of the shake and so nearly a full
    // cycle. A wider one could run into the pause, where the shake is zero.
    const Swing swing = sample([&](double t) { return frame(pet, t).shake; }, inBurst - 0.3, inBurst + 0.3);
    EXPECT_LE(swing.largest, amplitude + 1e-9);
    EXPECT_GT(swing.highest, amplitude * 0.99);
    EXPECT_LT(swing.lowest, -amplitude * 0.99);
    // One cycle lasts 2π / 10, about 0.63 s, so both instants, at phases 0.2 and 0.83, come before
    // the pause.
    const double burstStart = phased(3.2, 0.2);
    EXPECT_NEAR(frame(pet, burstStart).shake, frame(pet, burstStart + kTwoPi / 10).shake, 1e-6);
    const PetFrame still = frame(pet, phased(3.2, 1.2));
    EXPECT_FALSE(still.shaking);
    EXPECT_EQ(still.shake, 0);
    pet.setAlerting(false);
    // The same instant that shook before is now still, so the alert and not the time alone
    // decides.
    EXPECT_FALSE(frame(pet, inBurst).shaking);
}

TEST_F(PetFrameTest, breathingGrowsWithTheReturn)
{
    // For the bull, all three values grow linearly from a return of 0 to 5 and stay flat outside
    // that range. At 2.5, halfway, the rate is 0.8 + 0.4 / 2 = 1.0 and the amplitude 0.006 + 0.024
    // / 2 = 0.018. The losing bear keeps the lowest rate and amplitude but has a depth of its own.
    const struct {
        PetMood mood;
        double percent;
        double rate;
        double amplitude; // times side
        double depth;
    } cases[] = {
        {PetMood::bull, -1, 0.8, 0.006, 0.008},
        {PetMood::bull, 0, 0.8, 0.006, 0.008},
        {PetMood::bull, 2.5, 1.0, 0.018, 0.017},
        {PetMood::bull, 5, 1.2, 0.03, 0.026},
        {PetMood::bull, 40, 1.2, 0.03, 0.026},
        {PetMood::bear, -3, 0.8, 0.006, 0.012},
    };
    for (const auto &c : cases) {
        AnimatedTallypup pet;
        pet.setMood(c.mood);
        pet.setReturnRate(c.percent);
        const double t = now() + 0.37;
        const PetFrame f = frame(pet, t);
        EXPECT_NEAR(f.breathRate, c.rate, 1e-9) << c.percent;
        EXPECT_NEAR(f.pulseDepth, c.depth, 1e-9) << c.percent;
        // One breath a period of 2π / rate, as deep as the amplitude both ways;
        // the pulse swells and shrinks with it.
        const double period = kTwoPi / c.rate;
        const Swing breath = sample([&](double at) { return frame(pet, at).breath; }, t, t + period);
        EXPECT_LE(breath.largest, kSide * c.amplitude + 1e-9) << c.percent;
        EXPECT_GT(breath.highest, kSide * c.amplitude * 0.99) << c.percent;
        EXPECT_LT(breath.lowest, -kSide * c.amplitude * 0.99) << c.percent;
        // The pulse is a scale factor that rests at 1, so subtracting 1 leaves a swing about zero
        // that can be compared with the depth.
        const Swing pulse = sample([&](double at) { return frame(pet, at).pulse - 1; }, t, t + period);
        EXPECT_LE(pulse.largest, c.depth + 1e-9) << c.percent;
        EXPECT_GT(pulse.highest, c.depth * 0.99) << c.percent;
        // Within what a last-bit difference of the rate makes at today's t.
        EXPECT_NEAR(frame(pet, t + period).breath, f.breath, 1e-5) << c.percent;
        // The product is negative only if one swells while the other sinks, so this holds the two
        // in step.
        EXPECT_GE((f.pulse - 1) * f.breath, 0) << c.percent;
    }
}

TEST_F(PetFrameTest, runningSwaysBobsAndTilts)
{
    AnimatedTallypup pet(*PetAppearance::fromRawValue(u"sprout"_s));
    pet.setOnScreen(true);
    // Walk is in the list as the counterexample: it is composed the same way but must leave all
    // three motions at zero.
    for (A action : {A::run, A::runleft, A::runright, A::walk}) {
        pet.setPreviewAction(action);
        const double t = now() + 0.123;
        const PetFrame f = frame(pet, t);
        const bool running = action != A::walk;
        EXPECT_EQ(f.running, running);
        EXPECT_NEAR(f.offset().x(), f.sway, 1e-9);
        // Over one stride (2π / 10 s): a sway of 4.5 % of the side each way, a
        // hop of up to 3.5 % that never dips below the ground, a tilt of 4.5°
        // leaning into the sway. Walking does none of it.
        const double stride = kTwoPi / 10;
        const Swing sway = sample([&](double at) { return frame(pet, at).sway; }, t, t + stride);
        const Swing bounce = sample([&](double at) { return frame(pet, at).bounce; }, t, t + stride);
        const Swing tilt = sample([&](double at) { return frame(pet, at).tiltDegrees; }, t, t + stride);
        if (!running) {
            EXPECT_EQ(sway.largest, 0);
            EXPECT_EQ(bounce.largest, 0);
            EXPECT_EQ(tilt.largest, 0);
            continue;
        }
        EXPECT_LE(sway.largest, kSide * 0.045 + 1e-9);
        EXPECT_GT(sway.highest, kSide * 0.045 * 0.99);
        EXPECT_LT(sway.lowest, -kSide * 0.045 * 0.99);
        EXPECT_GE(bounce.lowest, 0);
        EXPECT_LE(bounce.highest, kSide * 0.035 + 1e-9);
        EXPECT_GT(bounce.highest, kSide * 0.035 * 0.99);
        EXPECT_LE(tilt.largest, 4.5 + 1e-9);
        EXPECT_GT(tilt.largest, 4.5 * 0.99);
        // Sway and tilt must share a sign, so the pet leans towards the side it moves to.
        EXPECT_GE(f.tiltDegrees * f.sway, 0);
        EXPECT_NEAR(frame(pet, t + stride).sway, f.sway, 1e-6);
        // The hop peaks twice a stride, at both ends of the sway.
        EXPECT_NEAR(frame(pet, t + stride / 2).bounce, f.bounce, 1e-6);
    }
}

TEST_F(PetFrameTest, theRobotBlinksAtTheEndOfEvery4Point1Seconds)
{
    AnimatedTallypup pet;
    // The blink begins between phases 3.87 and 3.9 and lasts to the end of the period; 0.01 into
    // the next one the eyes are open again.
    EXPECT_FALSE(frame(pet, phased(4.1, 3.87)).mascot.blinking);
    EXPECT_TRUE(frame(pet, phased(4.1, 3.9)).mascot.blinking);
    EXPECT_TRUE(frame(pet, phased(4.1, 4.09)).mascot.blinking);
    EXPECT_FALSE(frame(pet, phased(4.1, 0.01)).mascot.blinking);
    EXPECT_EQ(frame(pet, now()).pet, PetFrame::Pet::mascot);
}

TEST_F(PetFrameTest, spritePetsTakeTheTimeOfTheirActionAndFallBackToTheArrow)
{
    FakePetImages images;
    // Declared after images and therefore destroyed first, while the images it points to still
    // exist.
    const ScopedPetImages installed(&images);
    images.addFrames(u"skin_sprout_review_"_s, {0, 1, 2, 3, 4, 5});
    AnimatedTallypup pet(*PetAppearance::fromRawValue(u"sprout"_s));
    SpriteFrameImages catalogue(pet.profile());
    pet.setOnScreen(true);
    pet.setPreviewAction(A::review);
    // The action began at now(), and 0.6 s into it the third of the six frames is showing, which
    // has index 2.
    const PetFrame f = PetFrame::compose(pet, now() + 0.6, kSize, &catalogue);
    EXPECT_EQ(f.pet, PetFrame::Pet::sprite);
    EXPECT_EQ(f.spriteFrame.name(u"sprout"_s), u"skin_sprout_review_2"_s);
    EXPECT_EQ(f.spriteScale, 1.0);

    pet.setPreviewAction(A::idle); // no idle images: nothing in the chain has one
    pet.setHovered(true);
    const PetFrame arrow = PetFrame::compose(pet, now(), kSize, &catalogue);
    EXPECT_EQ(arrow.pet, PetFrame::Pet::arrow);
    EXPECT_EQ(arrow.mascot.mood, PetMood::bull);
    // Hovering enlarges the pet by 3.5 %, and the arrow that stands in for missing sprites gets
    // the same scale.
    EXPECT_EQ(arrow.spriteScale, 1.035);
}

TEST_F(PetFrameTest, aReturnThatIsNotANumberDrawsTheCalmPet)
{
    // Infinity is treated like a value that is not a number: it gives energy 0, whereas a large
    // finite return such as 40 counts as full energy.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        AnimatedTallypup pet;
        pet.setReturnRate(bad);
        pet.setOnScreen(true);
        const PetFrame f = frame(pet, now() + 0.3);
        EXPECT_EQ(f.energy, 0);
        EXPECT_EQ(f.mascot.bullHappiness(), BullHappiness::normal);
        for (double v : {f.breath, f.pulse, f.hop, f.shadowWidth, f.shadowOpacity, f.shownReturn, f.step.time})
            EXPECT_TRUE(std::isfinite(v)) << bad;
    }
    // A view of no size draws nothing of any size, and divides by nothing.
    AnimatedTallypup pet;
    const PetFrame empty = PetFrame::compose(pet, now(), QSizeF(0, 0), nullptr);
    EXPECT_EQ(empty.shadowWidth, 0);
    EXPECT_TRUE(std::isfinite(empty.shadowOpacity));
}

TEST_F(PetFrameTest, theScaleGrowsThePetAboutItsFeetAndLeavesTheShadow)
{
    AnimatedTallypup pet;
    PetAnimationSettings big;
    big.scale = 1.5;
    pet.setAnimationSettings(big);
    const QRectF area(10, 20, kSide, kSide);
    // Both layouts are composed at the same instant, so the scale is the only difference between
    // them.
    const PetFrame f = frame(pet, now());
    const PetFrameLayout scaled = PetFrameLayout::of(f, area, 0.5);
    pet.setAnimationSettings(PetAnimationSettings());
    const PetFrameLayout plain = PetFrameLayout::of(frame(pet, now()), area, 0.5);
    EXPECT_EQ(scaled.shadowRect, plain.shadowRect);
    // The anchor is the middle of the area's bottom edge: x = 10 + 58 and y = 20 + 116.
    EXPECT_EQ(scaled.anchor(), QPointF(68, 136));
    // The pet layer's centre moves up by half the growth.
    EXPECT_NEAR(scaled.petCentre().y(), 136 - 1.5 * 58, 1e-9);
    EXPECT_NEAR(plain.petCentre().y(), 78, 1e-9);
    EXPECT_GT(scaled.petBounds().height(), plain.petBounds().height() * 1.4);
}

TEST_F(PetFrameTest, layoutsRoundMotionSoThatARestingPetRarelyChanges)
{
    AnimatedTallypup pet;
    pet.setReturnRate(1.25);
    pet.setOnScreen(true);
    const QRectF area(0, 0, kSide, kSide);
    const double start = now();
    int changes = 0;
    PetFrameLayout last = PetFrameLayout::of(frame(pet, start), area, 0.5);
    // Thirty seconds at 30 frames a second. Each layout is compared with the one just before it,
    // so the count is the number of visible steps and not of frames that differ from the first.
    for (int k = 1; k <= 30 * 30; ++k) {
        const PetFrameLayout next = PetFrameLayout::of(frame(pet, start + k / 30.0), area, 0.5);
        changes += !(next == last);
        last = next;
    }
    // The lower bound makes sure that the pet still breathes; a layout rounded so coarsely that
    // nothing moves would pass the upper bound alone.
    EXPECT_GT(changes, 10);
    EXPECT_LT(changes, 30 * 4); // well under the 900 frames of 30 seconds
}

TEST_F(PetFrameTest, framesUntilChangeFindsTheNextVisibleChange)
{
    AnimatedTallypup pet(*PetAppearance::fromRawValue(u"sprout"_s));
    pet.setReturnRate(2.5);
    pet.setOnScreen(true);
    SpriteFrameImages catalogue(pet.profile());
    const QRectF area(0, 0, kSide, kSide);
    const double interval = 1.0 / 30;
    // Starting points 0.37 s apart fall at varied places in the breathing cycle, so the search
    // begins at varied distances from the next change.
    for (double t = now(); t < now() + 5; t += 0.37) {
        const PetFrameLayout current = PetFrameLayout::of(PetFrame::compose(pet, t, kSize, &catalogue), area, 0.5);
        // The answer k counts frames ahead, with 60 as the limit of the search. Every frame before
        // k must look like the current one, or a caller that sleeps until then would miss a
        // change.
        const int k = PetFrameLayout::framesUntilChange(pet, t, interval, current, &catalogue, 60);
        ASSERT_GE(k, 1);
        for (int j = 1; j < k; ++j)
            EXPECT_EQ(PetFrameLayout::of(PetFrame::compose(pet, t + j * interval, kSize, &catalogue), area, 0.5), current);
        // At the limit the search may have ended without finding a change, so only a smaller k
        // promises a different layout.
        if (k < 60) {
            EXPECT_FALSE(PetFrameLayout::of(PetFrame::compose(pet, t + k * interval, kSize, &catalogue), area, 0.5) == current);
        }
    }
}

TEST_F(PetFrameTest, paintingPlacesTheRoundedLayersWhereTheLayoutSays)
{
    FakePetImages images;
    const ScopedPetImages installed(&images);
    images.addFrames(u"skin_sprout_idle_"_s, {0, 1, 2, 3, 4, 5});
    // Hovering plays waving by default, so both actions need images or the pet would not be drawn
    // from its own sprites in both measurements.
    images.addFrames(u"skin_sprout_waving_"_s, {0, 1, 2, 3});
    AnimatedTallypup pet(*PetAppearance::fromRawValue(u"sprout"_s));
    pet.setOnScreen(true);
    SpriteFrameImages catalogue(pet.profile());
    PetFramePainter painter;
    const QRectF area(0, 0, 200, 200);

    auto extent = [&](bool hovered) {
        pet.setHovered(hovered);
        const PetFrame f = PetFrame::compose(pet, now(), area.size(), &catalogue);
        PetFrameLayout layout = PetFrameLayout::of(f, area, 0.5);
        // Breathing would otherwise shift and resize the sprite, which would blur the small
        // difference being measured.
        layout.offset = QPointF(); // measure the size alone
        layout.pulse = 1;
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(p, f, layout, &catalogue);
        // Painting has to be finished before the pixels of the image are read.
        p.end();
        // The solid frame's width along the middle row.
        int width = 0;
        // Only pixels of exactly the frame's colour count. Blended edge pixels drop out, so the
        // expectations below allow a small error.
        for (int x = 0; x < 200; ++x)
            width += image.pixelColor(x, 100) == images.colour;
        return width;
    };
    const int resting = extent(false);
    const int active = extent(true);
    // The sprite is narrower than the area by 192 to 208, which gives about 184.6 of the 200
    // pixels; hovering widens that to about 191.
    EXPECT_NEAR(resting, 200 * 192 / 208.0, 2);
    EXPECT_NEAR(double(active) / resting, 1.035, 0.015);
}
