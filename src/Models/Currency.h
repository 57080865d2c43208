#pragma once

#include "Foundation/Enumerations.h"

#include <QMap>
#include <QString>

#include <optional>

// The currency a holding is priced in.
enum class PositionCurrency { cny, usd, hkd };

template<>
struct EnumTraits<PositionCurrency> {
    static constexpr std::array<EnumCase<PositionCurrency>, 3> cases{{
        {PositionCurrency::cny, QLatin1StringView("CNY"), u"人民币"},
        {PositionCurrency::usd, QLatin1StringView("USD"), u"美元"},
        {PositionCurrency::hkd, QLatin1StringView("HKD"), u"港币"},
    }};
};

namespace Currency {

// The chart-service symbol whose price is the yuan value of one unit.
std::optional<QString> yahooTicker(PositionCurrency currency);
double defaultCNYRate(PositionCurrency currency);

// A holding's currency from its symbol: lower-cased, not trimmed; "hk" is HKD,
// "us" is USD, anything else (including no symbol) is CNY.
PositionCurrency forSymbol(const std::optional<QString> &symbol);

// Whether the symbol, lower-cased and not trimmed, starts with the two
// lower-case ASCII letters of prefix ("us", "hk"). No allocation: valuation
// asks this for every holding on every repaint.
bool hasMarketPrefix(QStringView symbol, QLatin1StringView prefix);

// The currency's code as a shared string (the key of every rate table).
const QString &code(PositionCurrency currency);

} // namespace Currency

// Yuan per one unit of a currency, keyed by currency code ("CNY", "USD", "HKD").
using RateTable = QMap<QString, double>;
