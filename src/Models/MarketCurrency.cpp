/*
 * Picks a currency from a symbol's prefix and builds amount text in layers: formatSigned calls
 * format, which calls compactNumber.
 */
#include "Models/MarketCurrency.h"

#include "Foundation/Numbers.h"

namespace MarketCurrencyFormat {

MarketCurrency forSymbol(const QString &symbol)
{
    const QString lower = symbol.trimmed().toLower();
    if (lower.startsWith(u"us"))
        return MarketCurrency::usd;
    if (lower.startsWith(u"hk"))
        return MarketCurrency::hkd;
    return MarketCurrency::cny;
}

QString compactNumber(double amount)
{
    struct Step {
        double threshold;
        char16_t suffix;
    };
    static constexpr Step steps[] = {{1e9, u'B'}, {1e6, u'M'}, {1e3, u'K'}};
    // Largest step first, so the first match wins: 1500000 misses B, meets M and becomes 1.5M.
    for (const Step &step : steps)
        if (step.threshold <= amount)
            return Numbers::decimal(amount / step.threshold, 2) + QChar(step.suffix);
    return Numbers::decimal(amount, 2);
}

QString format(MarketCurrency currency, double amount)
{
    return compactNumber(amount) + u' ' + Enum::rawValue(currency);
}

QString formatSigned(MarketCurrency currency, double amount)
{
    if (amount == 0)
        return format(currency, 0);
    // The magnitude is passed on because a negative amount meets no threshold: -2500 would stay
    // uncompacted.
    return (amount > 0 ? u'+' : u'-') + format(currency, std::abs(amount));
}

} // namespace MarketCurrencyFormat
