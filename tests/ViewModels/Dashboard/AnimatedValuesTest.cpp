/*
 * Checks the dashboard values that animate: number cells that flash and cross-fade, sparklines
 * that glow, and the bar pattern drawn from a seed. Cells and charts receive a first value through
 * appear(), later ones through update() or setValues(), and a fake clock then carries them through
 * pulse and fade. The remaining tests compare pure calculations, including odd input such as NaN
 * and huge numbers.
 */
#include "ViewModels/Dashboard/AnimatedMarketValue.h"
#include "ViewModels/Dashboard/Sparkline.h"

#include "fakes/FakeClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QColor base = Qt::gray;
const QColor gain = Qt::red;
const QColor loss = Qt::green;

class AnimatedMarketValueTest : public ::testing::Test {
protected:
    // A cell on screen showing `first`.
    void show(std::optional<double> first, bool byDirection = true, double backgroundOpacity = 0)
    {
        AnimatedMarketValue::Style style = AnimatedMarketValue::marketPrice(80, base, gain, loss);
        style.pulsesByDeltaDirection = byDirection;
        style.backgroundOpacity = backgroundOpacity;
        cell.setStyle(style);
        // appear() gives the starting number without a pulse, and update() with the same number
        // adds the text "x". The test's next update is then compared with `first`. A second call
        // on the same cell starts it over.
        cell.appear(first, base);
        cell.update(u"x"_s, first);
    }
    qint64 now() const { return clock.now().toMSecsSinceEpoch(); }

    // Declared before the cell, so it exists when the cell is built and outlives it.
    FakeClock clock;
    AnimatedMarketValue cell;
};

} // namespace

TEST_F(AnimatedMarketValueTest, aMoveBeyondATenThousandthPulsesInTheColourOfItsDirection)
{
    struct Case {
        double from;
        double to;
        std::optional<QColor> pulse;
    };
    // The limit itself does not pulse: 1.0 to 1.0001 stays dark, while 1.0002 lights up.
    for (const Case &c : {Case{10.00, 10.01, gain}, Case{10.01, 10.00, loss}, Case{1.0, 1.0001, std::nullopt},
                          Case{1.0, 1.0002, gain}}) {
        AnimatedMarketValue fresh;
        fresh.setStyle(AnimatedMarketValue::marketPrice(80, base, gain, loss));
        fresh.appear(c.from, base);
        fresh.update(u"y"_s, c.to);
        EXPECT_EQ(fresh.pulse(), c.pulse.has_value()) << c.from << " → " << c.to;
        if (c.pulse) {
            EXPECT_EQ(fresh.pulseColor(), *c.pulse) << c.from << " → " << c.to;
        }
    }
}

TEST_F(AnimatedMarketValueTest, changeCellsPulseBySignNotByDirection)
{
    struct Case {
        double from;
        double to;
        QColor pulse;
    };
    // The new value's sign decides: -2.00 to -1.00 is a rise but still shows loss, and reaching 0
    // counts as gain.
    for (const Case &c : {Case{-1.20, 0, gain}, Case{0.50, -0.30, loss}, Case{-2.00, -1.00, loss}}) {
        AnimatedMarketValue fresh;
        AnimatedMarketValue::Style style = AnimatedMarketValue::marketChange(80, base, gain, loss, true);
        fresh.setStyle(style);
        fresh.appear(c.from, base);
        fresh.update(u"y"_s, c.to);
        EXPECT_TRUE(fresh.pulse());
        EXPECT_EQ(fresh.pulseColor(), c.pulse) << c.from << " → " << c.to;
    }
}

TEST_F(AnimatedMarketValueTest, thePulseLasts420msAfterTheLatestChangeThenFadesOut)
{
    show(10);
    cell.update(u"10.1"_s, 10.1);
    EXPECT_TRUE(cell.pulse());
    clock.advance(200ms);
    cell.update(u"10.0"_s, 10.0);
    EXPECT_EQ(cell.pulseColor(), loss);
    clock.advance(400ms);
    // The first change's end was cancelled: still lit 600 ms after it.
    EXPECT_TRUE(cell.pulse());
    // 400 + 20 = 420 ms after the second change.
    clock.advance(20ms);
    EXPECT_FALSE(cell.pulse());
    EXPECT_TRUE(cell.isAnimating(now()));
    // The fade has only just begun, so the emphasis is still near its full strength.
    EXPECT_GT(cell.emphasis(now()), 0.9);
    clock.advance(350ms);
    EXPECT_FALSE(cell.isAnimating(now()));
    EXPECT_EQ(cell.displayColor(now()), base);
    // A cell at rest must leave no timer behind.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(AnimatedMarketValueTest, anAbsentValueNeverPulsesNorDoesTheNumberAfterIt)
{
    show(std::nullopt);
    cell.update(u"5"_s, 5.0);
    EXPECT_FALSE(cell.pulse());

    show(5.0);
    cell.update(u"--"_s, std::nullopt);
    // The absent value replaces the remembered 5, so the 6 that follows has nothing to be compared
    // with.
    EXPECT_EQ(cell.previousValue(), std::nullopt);
    cell.update(u"6"_s, 6.0);
    EXPECT_FALSE(cell.pulse());
    // Not a number counts as no number.
    cell.update(u"--"_s, std::nan(""));
    EXPECT_FALSE(cell.pulse());
    EXPECT_EQ(cell.previousValue(), std::nullopt);
}

TEST_F(AnimatedMarketValueTest, aNewTextAloneCrossFadesWithoutPulsing)
{
    show(3.0);
    QSignalSpy changed(&cell, &AnimatedMarketValue::changed);
    // The number stays 3.0 and only the text changes, from "x" to "3.00". That starts the 180 ms
    // cross-fade with a single signal.
    cell.update(u"3.00"_s, 3.0);
    EXPECT_FALSE(cell.pulse());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(cell.previousText(), u"x"_s);
    EXPECT_EQ(cell.textProgress(now()), 0);
    clock.advance(180ms);
    EXPECT_EQ(cell.textProgress(now()), 1);
}

TEST_F(AnimatedMarketValueTest, theBackgroundGainsItsBoostWhilePulsing)
{
    // Each pair is the resting opacity and the lit one. A cell with a background gains 0.12 (0.16
    // to 0.28), while one without goes to 0.13.
    const std::tuple<double, double> cases[] = {{0, 0.13}, {0.16, 0.28}, {0.08, 0.20}};
    for (const auto &[resting, lit] : cases) {
        show(1.0, false, resting);
        EXPECT_NEAR(cell.fillColor(now()).alphaF(), resting, 0.005) << resting;
        cell.update(u"2"_s, 2.0);
        // Long enough for the fill to reach its lit opacity, and well inside the 420 ms pulse.
        clock.advance(120ms);
        EXPECT_NEAR(cell.fillColor(now()).alphaF(), lit, 0.005) << resting;
        EXPECT_EQ(cell.fillColor(now()).rgb(), QColor(gain).rgb());
        // Lets the pulse and its fade end before the same cell is used again.
        clock.advance(1s);
    }
}

TEST(Sparkline, pointsRunFromTheLowestOnTheBottomToTheHighestOnTheTop)
{
    // y grows downwards, so the lowest value sits at 40 and the highest at 0. 11 is halfway
    // between 10 and 12, hence 20, and x is spread evenly over the width.
    EXPECT_EQ(Sparkline::normalizedPoints({10, 11, 12}, {100, 40}), (QList<QPointF>{{0, 40}, {50, 20}, {100, 0}}));
    EXPECT_EQ(Sparkline::normalizedPoints({1, 2}, {100, 40}), (QList<QPointF>{{0, 40}, {100, 0}}));
    EXPECT_EQ(Sparkline::normalizedPoints({3, 3}, {100, 40}), (QList<QPointF>{{0, 40}, {100, 40}}));
    const auto tiny = Sparkline::normalizedPoints({5.0, 5.00005}, {100, 40});
    // The range is held to at least 0.0001: 0.00005 / 0.0001 = 0.5, half of the height. The same
    // floor puts the flat series above on the bottom line without a division by zero.
    EXPECT_NEAR(tiny[1].y(), 20, 0.01);
    // One value makes no line.
    EXPECT_TRUE(Sparkline::normalizedPoints({7}, {100, 40}).isEmpty());
    const auto odd = Sparkline::normalizedPoints({1, std::nan(""), 3}, {100, 40});
    // A NaN keeps its place along x but is drawn on the bottom line.
    EXPECT_EQ(odd[1], QPointF(50, 40));
}

TEST(Sparkline, aChangedSeriesGlowsFor300msAfterTheLastChange)
{
    FakeClock clock;
    Sparkline chart;
    chart.appear({1, 2});
    EXPECT_FALSE(chart.updatePulse());
    // The same values again are not a change.
    chart.setValues({1, 2});
    EXPECT_FALSE(chart.updatePulse());
    chart.setValues({1, 3});
    EXPECT_TRUE(chart.updatePulse());
    clock.advance(100ms);
    chart.setValues({1, 4});
    // 350 ms after the first change but 250 ms after the second, which restarted the 300 ms.
    clock.advance(250ms);
    EXPECT_TRUE(chart.updatePulse());
    clock.advance(50ms);
    EXPECT_FALSE(chart.updatePulse());
    clock.advance(2s);
    EXPECT_FALSE(chart.isAnimating(clock.now().toMSecsSinceEpoch()));
}

TEST(MiniBars, theSeedsWholePartTimes17ChoosesThePattern)
{
    using Heights = std::array<int, 12>;
    // For 1.5: 1.5 × 17 = 25.5, so t = 25; 13 × 25 = 325 and 325 mod 17 = 2, so the first bar is 2
    // + 5 = 7. Bar i adds 7i + i² before the remainder is taken: bar 1 is (2 + 8) mod 17 + 5 = 15.
    // The sign of the seed is dropped, and 0.05 gives t = 0.
    const std::pair<double, Heights> cases[] = {
        {0, {5, 13, 6, 18, 15, 14, 15, 18, 6, 13, 5, 16}},    {0.05, {5, 13, 6, 18, 15, 14, 15, 18, 6, 13, 5, 16}},
        {1.5, {7, 15, 8, 20, 17, 16, 17, 20, 8, 15, 7, 18}},   {-1.5, {7, 15, 8, 20, 17, 16, 17, 20, 8, 15, 7, 18}},
        {2.37, {15, 6, 16, 11, 8, 7, 8, 11, 16, 6, 15, 9}},
    };
    for (const auto &[seed, heights] : cases)
        EXPECT_EQ(MiniBars::values(seed), heights) << seed;
    // A seed that is not a number, or infinite, draws the bars of 0.
    for (double seed : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_EQ(MiniBars::values(seed), MiniBars::values(0)) << seed;
    // Beyond 64 bits the seed is held at the largest 64-bit value: (2^63 - 1) mod 17 = 8, so b mod 17 = 13 × 8 mod 17.
    Heights held{};
    // 13 × 8 = 104 and 104 mod 17 = 2, so these are also the bars of 1.5.
    for (int i = 0; i < MiniBars::barCount; ++i)
        held[size_t(i)] = int((13 * 8 % 17 + 7 * i + i * i) % 17) + 5;
    for (double huge : {1e300, -1e30, std::numeric_limits<double>::max()})
        EXPECT_EQ(MiniBars::values(huge), held) << huge;
    // Inside 64 bits, where 13 × |t| itself would overflow, the rule still holds:
    // t = 1700000000000000256, and t mod 17 = 1.
    EXPECT_EQ(MiniBars::values(1e17 + 16), (Heights{18, 9, 19, 14, 11, 10, 11, 14, 19, 9, 18, 12}));
    // A remainder of 17 lies in 0 to 16, and adding 5 gives 5 to 21.
    for (double seed : {0.0, 0.37, -4.2, 123456.789, 1e15})
        for (int height : MiniBars::values(seed))
            EXPECT_TRUE(height >= 5 && height <= 21) << seed;
}
