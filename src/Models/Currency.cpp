/*
 * Derives a holding's currency from its symbol prefix and gives each currency its chart ticker,
 * its fallback yuan rate and its code. The functions keep no state apart from the shared code
 * strings.
 */
#include "Models/Currency.h"

namespace Currency {

std::optional<QString> yahooTicker(PositionCurrency currency)
{
    switch (currency) {
    case PositionCurrency::usd:
        return QStringLiteral("CNY=X");
    case PositionCurrency::hkd:
        return QStringLiteral("HKDCNY=X");
    case PositionCurrency::cny:
        break;
    }
    return std::nullopt;
}

double defaultCNYRate(PositionCurrency currency)
{
    switch (currency) {
    case PositionCurrency::usd:
        return 7.2;
    case PositionCurrency::hkd:
        return 0.92;
    case PositionCurrency::cny:
        break;
    }
    // The yuan is worth one of itself, so values in it pass through a conversion unchanged.
    return 1.0;
}

bool hasMarketPrefix(QStringView symbol, QLatin1StringView prefix)
{
    // Only 'U'/'u' lower-case to 'u' (and likewise for the other letters used),
    // so comparing the first two characters matches lower-casing the whole text.
    return symbol.size() >= 2 && symbol[0].toLower() == QLatin1Char(prefix[0])
        && symbol[1].toLower() == QLatin1Char(prefix[1]);
}

PositionCurrency forSymbol(const std::optional<QString> &symbol)
{
    if (!symbol)
        return PositionCurrency::cny;
    // "hk00700" and "HK00700" both give HKD, while " hk00700" with a leading space falls through
    // to CNY.
    if (hasMarketPrefix(*symbol, QLatin1StringView("hk")))
        return PositionCurrency::hkd;
    if (hasMarketPrefix(*symbol, QLatin1StringView("us")))
        return PositionCurrency::usd;
    return PositionCurrency::cny;
}

const QString &code(PositionCurrency currency)
{
    // The order must follow the declaration of PositionCurrency, since the enum value is the
    // index: usd is 1 and picks "USD". A new currency needs its entry at the same position.
    static const QString codes[] = {QStringLiteral("CNY"), QStringLiteral("USD"), QStringLiteral("HKD")};
    return codes[int(currency)];
}

} // namespace Currency
