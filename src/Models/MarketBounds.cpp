/*
 * Decides whether a number is plausible as a price, a percentage change or a yuan rate. Each kind
 * has a yes-or-no test built on within() and an optional form that runs the same test through
 * passing(), so the two cannot disagree.
 */
#include "Models/MarketBounds.h"

#include <cmath>

namespace MarketBounds {

namespace {

// Finite and inside [low, high]; NaN fails every comparison.
bool within(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

// The test runs only on a present value. Absent and rejected values both come back empty, so
// callers need a single check.
std::optional<double> passing(std::optional<double> value, bool (*test)(double))
{
    return value && test(*value) ? value : std::nullopt;
}

} // namespace

bool isPrice(double value)
{
    return within(value, kMinPrice, kMaxPrice);
}

bool isChangePercent(double value)
{
    return within(value, -kMaxChangePercent, kMaxChangePercent);
}

bool isCnyRate(double value)
{
    return within(value, kMinCnyRate, kMaxCnyRate);
}

std::optional<double> price(std::optional<double> value)
{
    return passing(value, isPrice);
}

std::optional<double> changePercent(std::optional<double> value)
{
    return passing(value, isChangePercent);
}

std::optional<double> cnyRate(std::optional<double> value)
{
    return passing(value, isCnyRate);
}

} // namespace MarketBounds
