/*
 * Checks the price alert editor and its two-thumb slider as plain arithmetic, without a window. A
 * Draft takes the latest price and an optional stored rule, and derives the step, the band and the
 * slider range; the slider functions then map prices to positions and turn drags and keys into new
 * prices. Both thumbs obey shared rules: prices sit on the step grid, stay in the range and keep
 * one step apart.
 */
#include "ViewModels/Preferences/PriceAlertEditorModel.h"
#include "ViewModels/Preferences/PriceRangeSliderModel.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
namespace Editor = PriceAlertEditorModel;
namespace Slider = PriceRangeSliderModel;

namespace {

std::optional<PriceAlertRule> rule(double lower, double upper, bool enabled = true)
{
    return PriceAlertRule::make(QUuid::createUuid(), lower, upper, enabled);
}

// Setting the fields directly goes around PriceAlertRule::make, so a reversed pair such as 11 and
// 10 can be handed to the editor.
PriceAlertRule raw(double lower, double upper)
{
    PriceAlertRule stored;
    stored.lowerPrice = lower;
    stored.upperPrice = upper;
    return stored;
}

} // namespace

TEST(PriceAlertEditorModel, opensWithAStepABandAndARangeAroundTheLatestPrice)
{
    // The step is 0.001 below 10, 0.05 from 10 and 1 from 1000. Without a rule the band is 3%
    // either side, snapped: 12.34 × 0.97 = 11.9698 gives 11.95. The range is 20% either side,
    // widened to 10% beyond a stored band, so 5 to 20 gives 4.5 to 22. A reversed band is put in
    // order. Without a price the low end is 0.001, and the high end lies at least ten steps above
    // it.
    const struct {
        const char *what;
        double price;
        std::optional<PriceAlertRule> existing;
        double step, lower, upper, low, high;
        QString lowerPercent, upperPercent, priceText;
    } cases[] = {
        {"12.34, no rule", 12.34, std::nullopt, 0.05, 11.95, 12.70, 9.872, 14.808, u"-3.16%"_s, u"+2.92%"_s, u"12.34"_s},
        {"0.5", 0.5, std::nullopt, 0.001, 0.485, 0.515, 0.4, 0.6, u"-3.00%"_s, u"+3.00%"_s, u"0.500"_s},
        {"2500", 2500, std::nullopt, 1, 2425, 2575, 2000, 3000, u"-3.00%"_s, u"+3.00%"_s, u"2500.0"_s},
        {"exactly 10", 10, std::nullopt, 0.05, 9.70, 10.30, 8, 12, u"-3.00%"_s, u"+3.00%"_s, u"10.00"_s},
        {"exactly 1000", 1000, std::nullopt, 1, 970, 1030, 800, 1200, u"-3.00%"_s, u"+3.00%"_s, u"1000.0"_s},
        {"99.99", 99.99, std::nullopt, 0.05, 97.00, 103.00, 79.992, 119.988, u"-2.99%"_s, u"+3.01%"_s, u"99.99"_s},
        {"a reversed stored band", 12.34, raw(11, 10), 0.05, 10, 11, 9, 14.808, u"-18.96%"_s, u"-10.86%"_s, u"12.34"_s},
        {"a wide stored band", 12.34, rule(5, 20), 0.05, 5, 20, 4.5, 22, u"-59.48%"_s, u"+62.07%"_s, u"12.34"_s},
        {"no live price", 0, std::nullopt, 0.001, 0.001, 0.001, 0.001, 0.011, u"--"_s, u"--"_s, u"0.000"_s},
        {"a price under 0.001", 0.0004, std::nullopt, 0.001, 0.001, 0.001, 0.001, 0.011, u"+150.00%"_s, u"+150.00%"_s, u"0.000"_s},
        {"no live price, a stored band", 0, rule(9, 11), 0.001, 9, 11, 0.001, 12.1, u"--"_s, u"--"_s, u"0.000"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Editor::Draft draft(c.price, c.existing);
        EXPECT_DOUBLE_EQ(draft.step(), c.step);
        EXPECT_DOUBLE_EQ(draft.band().lower, c.lower);
        EXPECT_DOUBLE_EQ(draft.band().upper, c.upper);
        EXPECT_NEAR(draft.range().low, c.low, 1e-9);
        EXPECT_NEAR(draft.range().high, c.high, 1e-9);
        // Percentages are taken from the snapped band, hence -3.16% and not -3.00% for 11.95
        // against 12.34. A price of zero has no percentage and shows dashes.
        EXPECT_EQ(Slider::percentFromCurrent(draft.band().lower, c.price), c.lowerPercent);
        EXPECT_EQ(Slider::percentFromCurrent(draft.band().upper, c.price), c.upperPercent);
        EXPECT_EQ(Editor::formattedPrice(c.price), c.priceText);
        EXPECT_EQ(draft.hasExistingRule(), c.existing.has_value());
        EXPECT_EQ(Editor::priceText(draft.band().lower), Editor::priceText(c.lower)) << "no float noise in the text";
    }
}

TEST(PriceAlertEditorModel, warnsAboutAnInvalidBandAndSavesOnlyWithALivePrice)
{
    // The warning judges the band alone: both prices above zero and lower strictly under upper.
    // Saving also needs a live price, so 9 to 11 without one shows no warning and still cannot be
    // saved.
    const struct {
        const char *what;
        double price, lower, upper;
        bool warning, saves;
    } cases[] = {
        {"the proposal", 12.34, 11.95, 12.70, false, true},
        {"equal prices", 12.34, 12.70, 12.70, true, false},
        {"lower above upper", 12.34, 13, 12, true, false},
        {"a zero price", 12.34, 0, 12.70, true, false},
        {"a negative price", 12.34, 11.95, -1, true, false},
        {"no live price, valid band", 0, 9, 11, false, false},
        {"no live price at all", 0, 0.001, 0.001, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Editor::Draft draft(c.price, std::nullopt);
        // The setters keep the values as given. Snapping 0 or -1 up to one step here would hide
        // the warning.
        draft.setLower(c.lower);
        draft.setUpper(c.upper);
        EXPECT_EQ(draft.showsWarning(), c.warning);
        EXPECT_EQ(draft.canSave(), c.saves);
    }
}

TEST(PriceAlertEditorModel, resetRestoresTheProposalButKeepsTheSwitchAndRange)
{
    Editor::Draft draft(12.34, rule(5, 20, false));
    EXPECT_FALSE(draft.isEnabled());
    const Slider::Range range = draft.range();
    draft.setLower(7);
    // The reset goes to the proposal for 12.34, not back to the stored 5 and 20. The range stays
    // at 4.5 to 22, so the track does not change scale under the thumbs.
    draft.resetBand();
    EXPECT_DOUBLE_EQ(draft.band().lower, 11.95);
    EXPECT_DOUBLE_EQ(draft.band().upper, 12.7);
    EXPECT_FALSE(draft.isEnabled());
    EXPECT_DOUBLE_EQ(draft.range().low, range.low);
    EXPECT_DOUBLE_EQ(draft.range().high, range.high);
}

TEST(PriceAlertEditorModel, snappingAndTypedPrices)
{
    EXPECT_DOUBLE_EQ(Editor::snapped(0, 0.05), 0.05) << "never below one step";
    EXPECT_DOUBLE_EQ(Editor::snapped(-3, 0.05), 0.05);
    // 0.125 is 2.5 steps of 0.05, which rounds to 3 steps.
    EXPECT_DOUBLE_EQ(Editor::snapped(0.125, 0.05), 0.15) << "a half goes away from zero";
    EXPECT_DOUBLE_EQ(Editor::snapped(13.4, 0.05), 13.4);
    EXPECT_EQ(Editor::parsePrice(u" 1,234.5 "_s), 1234.5);
    EXPECT_EQ(Editor::parsePrice(u"12."_s), 12.0) << "a point just typed";
    EXPECT_EQ(Editor::parsePrice(u"abc"_s), std::nullopt);
    // NaN makes every ordering comparison false, so it is turned away while parsing and never
    // reaches the band checks.
    EXPECT_EQ(Editor::parsePrice(u"nan"_s), std::nullopt);
    EXPECT_EQ(Editor::priceText(11.950000000000001), u"11.95"_s);
    Position position;
    position.name = u"贵州茅台"_s;
    position.symbol = u"sh600519"_s;
    EXPECT_EQ(Editor::positionLine(position), u"贵州茅台 · SH600519"_s);
    // A symbol of blanks counts as not set.
    position.symbol = u" "_s;
    EXPECT_EQ(Editor::positionLine(position), u"贵州茅台 · 未设置代码"_s);
}

// ---- The slider's arithmetic ----

TEST(PriceRangeSliderModel, valuesSitOnTheTrackHeldToItsEnds)
{
    const Slider::Range range{9.872, 14.808};
    // The track is the width less one thumb of 18, so 418 leaves 400. The floor of 1 keeps later
    // divisions by the track away from zero.
    const double track = Slider::trackWidth(418);
    EXPECT_DOUBLE_EQ(track, 400);
    EXPECT_DOUBLE_EQ(Slider::trackWidth(10), 1) << "narrower than a thumb";
    // 12.34 lies halfway between 9.872 and 14.808 and so lands at 200; 5 and 99 lie outside and
    // are held to the ends.
    const struct {
        double value, x;
    } cases[] = {{9.872, 0}, {14.808, 400}, {12.34, 200}, {5, 0}, {99, 400}};
    for (const auto &c : cases)
        EXPECT_NEAR(Slider::xPosition(c.value, track, range), c.x, 1e-9) << c.value;
    EXPECT_DOUBLE_EQ(Slider::xPosition(7, track, {5, 5}), 0) << "a range of no width";
}

TEST(PriceRangeSliderModel, dragsSnapToTheStepKeepToTheRangeAndStopShortOfTheOtherThumb)
{
    const Slider::Range range{9.872, 14.808};
    const double step = 0.05;
    const double track = 400;
    // The pointer's x for a value: its thumb's centre over it.
    const auto at = [&](double value) { return (value - range.low) / (range.high - range.low) * track + Slider::thumbSize / 2; };
    // A drag is snapped first and then held to the range, so the ends 9.872 and 14.808 are
    // reachable although they are off the grid. The gap to the other thumb comes last and wins:
    // with the upper at 9.9 the lower stops at 9.85, even below the range.
    const struct {
        const char *what;
        Slider::Thumb thumb;
        double x, lower, upper, expected;
    } cases[] = {
        {"upper over 13.4", Slider::Thumb::upper, at(13.4), 11.95, 12.7, 13.4},
        {"upper near 13.41 snaps", Slider::Thumb::upper, at(13.412), 11.95, 12.7, 13.4},
        {"lower past the upper", Slider::Thumb::lower, at(14), 11.95, 12.7, 12.65},
        {"upper past the lower", Slider::Thumb::upper, at(10), 11.95, 12.7, 12.0},
        {"lower left of the track", Slider::Thumb::lower, -50, 11.95, 12.7, 9.872},
        {"upper right of the track", Slider::Thumb::upper, 900, 11.95, 12.7, 14.808},
        {"upper within a step of the low end", Slider::Thumb::lower, at(11), 11.95, 9.9, 9.85},
    };
    for (const auto &c : cases) {
        const double value = c.thumb == Slider::Thumb::lower ? Slider::draggedLower(c.x, track, range, step, c.upper)
                                                             : Slider::draggedUpper(c.x, track, range, step, c.lower);
        EXPECT_NEAR(value, c.expected, 1e-9) << c.what;
    }
    EXPECT_EQ(Slider::percentFromCurrent(13.4, 12.34), u"+8.59%"_s);
    EXPECT_EQ(Slider::heldLower(13, 12.2, step), 12.15) << "the stop is written without float noise";
    EXPECT_DOUBLE_EQ(Slider::valueAt(200, track, {5, 5}, step), 5) << "a range of no width gives its value";
}

TEST(PriceRangeSliderModel, keysMoveByStepsOrToTheEndsAndStopShortOfTheOtherThumb)
{
    using K = Slider::KeyMove;
    using T = Slider::Thumb;
    const Slider::Range range{9.872, 14.808};
    // A step from off the grid goes to the next grid price: 11.97 moves to 12.0 or 11.95, not
    // 12.02 or 11.92. A page is ten steps, so 12.7 becomes 13.2. Results are then held to the
    // range and to one step from the other thumb: 14.7 plus a page gives 14.808, and 12.65 cannot
    // rise under an upper of 12.7.
    const struct {
        const char *what;
        T thumb;
        K move;
        double lower, upper, expected;
    } cases[] = {
        {"up a step", T::upper, K::stepUp, 11.95, 12.7, 12.75},
        {"down a step", T::lower, K::stepDown, 11.95, 12.7, 11.9},
        {"off the grid, up", T::lower, K::stepUp, 11.97, 12.7, 12.0},
        {"off the grid, down", T::lower, K::stepDown, 11.97, 12.7, 11.95},
        {"a page up", T::upper, K::pageUp, 11.95, 12.7, 13.2},
        {"a page down", T::lower, K::pageDown, 11.95, 12.7, 11.45},
        {"home", T::lower, K::toLow, 11.95, 12.7, 9.872},
        {"end", T::upper, K::toHigh, 11.95, 12.7, 14.808},
        {"up into the upper thumb", T::lower, K::stepUp, 12.65, 12.7, 12.65},
        {"end with the lower thumb", T::lower, K::toHigh, 11.95, 12.7, 12.65},
        {"down into the lower thumb", T::upper, K::pageDown, 11.95, 12.2, 12.0},
        {"past the range's top", T::upper, K::pageUp, 11.95, 14.7, 14.808},
        {"from outside the range", T::lower, K::stepUp, 5, 12.7, 9.872},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(Slider::keyMoved(c.thumb, c.move, c.lower, c.upper, range, 0.05), c.expected, 1e-9) << c.what;
}

TEST(PriceRangeSliderModel, readsAsOneValueForScreenReaders)
{
    EXPECT_EQ(Slider::accessibleValue(11.95, 12.7), u"11.950000 到 12.700000"_s);
    EXPECT_EQ(Slider::percentFromCurrent(12.34, 12.34), u"+0.00%"_s);
    // The tiny negative difference rounds to zero, and the sign must follow the rounded value.
    EXPECT_EQ(Slider::percentFromCurrent(12.3399999, 12.34), u"+0.00%"_s) << "never -0.00%";
    // A negative current price is handled like a missing one.
    EXPECT_EQ(Slider::percentFromCurrent(5, -1), u"--"_s);
}
