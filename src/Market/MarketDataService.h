#pragma once

#include <QList>

#include <optional>

// Placeholder intraday lines: a smooth, deterministic wiggle for drawing a
// chart before any trend has arrived. Nothing draws them yet.
namespace MarketDataService {

inline constexpr int kFallbackTrendCount = 72;

// Around 100, drifting by the seed (clamped to −10…10) across the line.
QList<double> fallbackTrend(double seed, int count = kFallbackTrendCount);

// From the previous close implied by price and change percent (the seed
// stands in for a missing percent) to the price, which is the last value.
// Without a usable price, the seed-only line.
QList<double> fallbackTrend(std::optional<double> currentPrice, std::optional<double> changePercent, double seed,
                            int count = kFallbackTrendCount);

} // namespace MarketDataService
