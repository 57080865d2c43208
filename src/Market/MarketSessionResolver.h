#pragma once

#include "Foundation/Enumerations.h"
#include "Market/MarketSessionBadge.h"
#include "Models/Currency.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The market a symbol trades on, from its prefix.
enum class MarketRegion { mainlandChina, hongKong, unitedStates, unknown };

template<>
struct EnumTraits<MarketRegion> {
    static constexpr std::array<EnumCase<MarketRegion>, 4> cases{{
        {MarketRegion::mainlandChina, QLatin1StringView("mainlandChina")},
        {MarketRegion::hongKong, QLatin1StringView("hongKong")},
        {MarketRegion::unitedStates, QLatin1StringView("unitedStates")},
        {MarketRegion::unknown, QLatin1StringView("unknown")},
    }};
};

// The US market's clock at an instant: New York's offset then.
enum class USMarketClockMode { daylightSaving, standard };

// Which market a symbol belongs to and what that market is doing at an
// instant. A-share and Hong Kong times are fixed UTC+8; US times follow New
// York's daylight-saving offset at the instant. Symbols are compared
// lower-cased, so SH600519 resolves like sh600519. Stateless and thread-safe.
namespace MarketSessionResolver {

inline constexpr int kUtcPlus8Seconds = 8 * 3600;

MarketRegion region(const std::optional<QString> &symbol);

MarketSessionBadge session(const std::optional<QString> &symbol, const QDateTime &instant);
// At Clock::current().now().
MarketSessionBadge session(const std::optional<QString> &symbol);

// The holding currency; the prefix rule is the valuation code's own.
PositionCurrency currency(const std::optional<QString> &symbol);

USMarketClockMode usMarketClockMode(const QDateTime &instant);
int utcOffsetSeconds(USMarketClockMode mode);

} // namespace MarketSessionResolver
