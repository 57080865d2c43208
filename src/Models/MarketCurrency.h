#pragma once

#include "Foundation/Enumerations.h"

#include <QString>

// The display currency of trade-journal money, with its compact amount text.
enum class MarketCurrency { cny, usd, hkd };

template<>
struct EnumTraits<MarketCurrency> {
    static constexpr std::array<EnumCase<MarketCurrency>, 3> cases{{
        {MarketCurrency::cny, QLatin1StringView("CNY")},
        {MarketCurrency::usd, QLatin1StringView("USD")},
        {MarketCurrency::hkd, QLatin1StringView("HKD")},
    }};
};

namespace MarketCurrencyFormat {

// Trims white space and line breaks, lower-cases, then "us" → USD, "hk" → HKD, else CNY.
MarketCurrency forSymbol(const QString &symbol);

// "1.23K USD": compact number, one blank, currency code.
QString format(MarketCurrency currency, double amount);

// "+1.23K USD" / "-2.5K HKD"; zero has no sign.
QString formatSigned(MarketCurrency currency, double amount);

// "1.5M", "999.99", "1000K": B/M/K thresholds tried on the amount itself.
QString compactNumber(double amount);

} // namespace MarketCurrencyFormat
