/*
 * Holds a table of price, change and percent triples against the plausibility rule of a quote,
 * both through the checked factory and on a directly built value.
 */
#include "Market/Quotes/QuoteValue.h"

#include <gtest/gtest.h>

#include <optional>

TEST(QuoteValue, changeAndPercentMustDescribeOneMove)
{
    // Price less change is the previous close: 1641.08 with -2.91 gives 1643.99, and -2.91 /
    // 1643.99 is -0.18 %, so the first row agrees. A change of 24.25 is a move of about 1.5 %,
    // nowhere near 10'000.
    const struct {
        const char *name;
        double price;
        std::optional<double> change;
        std::optional<double> percent;
        bool kept;
    } cases[] = {
        {"a real record", 1641.08, -2.91, -0.18, true},
        {"a cent move rounded to a hundredth of a percent", 3.07, 0.01, 0.33, true},
        {"a penny stock's tick", 0.012, 0.001, 9.09, true},
        {"four decimals", 333.02, 11.36, 3.53, true},
        {"a broken previous close", 1641.08, 24.25, 10'000, false},
        {"the sign turned", 1688, -12, 0.71, false},
        {"a change above the price", 10, 12, 5, false},
        {"a change alone, nothing to hold it against", 10, 12, std::nullopt, true},
        {"a percent alone", 1641.08, std::nullopt, 9'000, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QuoteValue> quote = QuoteValue::checked(c.price, c.change, c.percent);
        EXPECT_EQ(quote.has_value(), c.kept);
        if (quote) {
            EXPECT_TRUE(quote->isPlausible());
        }
        EXPECT_EQ((QuoteValue{c.price, c.change, c.percent}.isPlausible()), c.kept);
    }
}
