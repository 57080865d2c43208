#pragma once

#include <optional>

// What may stand as a price, a change in percent, an exchange rate, a
// quantity or an amount held. Every parser, stored reader and typed field
// passes its numbers through here, so a value that is finite but absurd (a
// sub-normal price, a market cap read as a price, a rate of 1e14) never
// reaches the screen.
namespace MarketBounds {

// No listed security or index is priced outside this range.
inline constexpr double kMinPrice = 0.0001;
inline constexpr double kMaxPrice = 100'000'000;
// A day's change beyond ±10,000 % is a broken previous close, not a move.
inline constexpr double kMaxChangePercent = 10'000;
// No holding or trade counts more units, nor is worth more in its own currency.
inline constexpr double kMaxQuantity = 1'000'000'000'000;
inline constexpr double kMaxAmount = 10'000'000'000'000;
// Yuan per unit of a foreign currency.
inline constexpr double kMinCnyRate = 0.001;
inline constexpr double kMaxCnyRate = 1'000;

bool isPrice(double value);
bool isChangePercent(double value);
bool isCnyRate(double value);

// The value when it passes, else nullopt.
std::optional<double> price(std::optional<double> value);
std::optional<double> changePercent(std::optional<double> value);
std::optional<double> cnyRate(std::optional<double> value);

} // namespace MarketBounds
