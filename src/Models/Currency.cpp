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
    return 1.0;
}

PositionCurrency forSymbol(const std::optional<QString> &symbol)
{
    const QString lower = symbol.value_or(QString()).toLower();
    if (lower.startsWith(u"hk"))
        return PositionCurrency::hkd;
    if (lower.startsWith(u"us"))
        return PositionCurrency::usd;
    return PositionCurrency::cny;
}

} // namespace Currency
