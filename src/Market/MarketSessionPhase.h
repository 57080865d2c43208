#pragma once

#include "Foundation/Enumerations.h"

#include <QColor>

// What a market is doing at an instant. Never stored; the case names below
// only name the phases in the probe and in logs.
enum class MarketSessionPhase { preMarket, regular, middayBreak, afterHours, overnight, closed, unknown };

template<>
struct EnumTraits<MarketSessionPhase> {
    static constexpr std::array<EnumCase<MarketSessionPhase>, 7> cases{{
        {MarketSessionPhase::preMarket, QLatin1StringView("preMarket"), u"盘前交易"},
        {MarketSessionPhase::regular, QLatin1StringView("regular"), u"已开市"},
        {MarketSessionPhase::middayBreak, QLatin1StringView("middayBreak"), u"午间休市"},
        {MarketSessionPhase::afterHours, QLatin1StringView("afterHours"), u"盘后交易"},
        {MarketSessionPhase::overnight, QLatin1StringView("overnight"), u"隔夜交易"},
        {MarketSessionPhase::closed, QLatin1StringView("closed"), u"休市"},
        {MarketSessionPhase::unknown, QLatin1StringView("unknown"), u"未设置"},
    }};
};

namespace MarketSessionPhases {

QString label(MarketSessionPhase phase);
QColor color(MarketSessionPhase phase);
// Whether quotes taken in this phase move the shown price (and, for US
// extended phases, are recorded as ticks); the polling loop speeds up for them.
bool shouldRefreshLatestPrice(MarketSessionPhase phase);

} // namespace MarketSessionPhases
