#include "Market/MarketDataService.h"

#include "Foundation/Numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace MarketDataService {

QList<double> fallbackTrend(double seed, int count)
{
    QList<double> values;
    if (count <= 0)
        return values;
    const double drift = std::clamp(seed, -10.0, 10.0);
    values.reserve(count);
    for (int i = 0; i < count; ++i) {
        // A count of 1 would divide by zero without the max; it gives t = 0.
        const double t = double(i) / double(std::max(1, count - 1));
        values.append(100 + drift * t + 0.32 * std::sin(0.43 * i + seed) + 0.18 * std::cos(0.17 * i));
    }
    return values;
}

QList<double> fallbackTrend(std::optional<double> currentPrice, std::optional<double> changePercent, double seed,
                            int count)
{
    if (count <= 0 || !currentPrice || !Numbers::isSane(*currentPrice) || *currentPrice <= 0)
        return fallbackTrend(seed, count);
    const double price = *currentPrice;
    const double percent = changePercent.value_or(seed);
    const double factor = 1 + percent / 100;
    // A price of 125 at +25 percent gives 125 / 1.25 = 100. Near −100 percent the factor
    // approaches zero, so the price itself is used.
    const double previous = std::fabs(factor) > 0.0001 ? price / factor : price;
    const double move = price - previous;
    const double amplitude = std::max(0.0015 * price, 0.08 * std::fabs(move));
    QList<double> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (count == 1 || i == count - 1) {
            values.append(price);
            continue;
        }
        const double t = double(i) / double(count - 1);
        const double wave = 0.62 * std::sin(0.43 * i + seed) + 0.38 * std::cos(0.17 * i);
        // The last sine is zero at t = 0, so the wiggle vanishes there and the line starts at
        // previous.
        values.append(std::max(0.0001, previous + move * t + wave * amplitude * std::sin(std::numbers::pi * t)));
    }
    return values;
}

} // namespace MarketDataService
