/*
 * Pins the exact values fallbackTrend computes in its two forms: a line around 100 built from a
 * seed alone, and one anchored to a price and its percent change.
 */
#include "Market/MarketDataService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(MarketDataService, seedOnlyLineDriftsByTheClampedSeed)
{
    const QList<double> line = MarketDataService::fallbackTrend(25.0);
    ASSERT_EQ(line.size(), MarketDataService::kFallbackTrendCount);
    EXPECT_DOUBLE_EQ(line.constFirst(), 100 + 0.32 * std::sin(25.0) + 0.18);
    // The seed of 25 lifts the end of the line by only 10, while the sine phase still uses the
    // full 25; 71 is the last index.
    EXPECT_DOUBLE_EQ(line.constLast(), 100 + 10 + 0.32 * std::sin(0.43 * 71 + 25) + 0.18 * std::cos(0.17 * 71));
    EXPECT_EQ(MarketDataService::fallbackTrend(1.0, 1), QList<double>{100 + 0.32 * std::sin(1.0) + 0.18});
    EXPECT_TRUE(MarketDataService::fallbackTrend(1.0, 0).isEmpty());
}

TEST(MarketDataService, pricedLineRunsFromThePreviousCloseToThePrice)
{
    // A 25 % gain: the previous close was 80.
    const QList<double> line = MarketDataService::fallbackTrend(100.0, 25.0, 0.0, 5);
    ASSERT_EQ(line.size(), 5);
    EXPECT_DOUBLE_EQ(line.constFirst(), 80.0);
    EXPECT_DOUBLE_EQ(line.constLast(), 100.0);
    EXPECT_EQ(MarketDataService::fallbackTrend(100.0, std::nullopt, 3.0, 1), QList<double>{100.0});

    // Without a usable price the seed-only line stands in.
    for (const std::optional<double> price : {std::optional<double>(), std::optional<double>(0.0),
                                              std::optional<double>(-5.0),
                                              std::optional<double>(std::numeric_limits<double>::quiet_NaN())}) {
        // NaN equals nothing, itself included, so this comparison also fails if a NaN price leaks
        // into the line.
        EXPECT_EQ(MarketDataService::fallbackTrend(price, 2.0, 3.0, 8), MarketDataService::fallbackTrend(3.0, 8));
    }
}
