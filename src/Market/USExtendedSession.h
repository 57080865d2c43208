#pragma once

#include "Foundation/Enumerations.h"
#include "Market/MarketSessionPhase.h"

#include <QDateTime>

#include <optional>

// The three US sessions outside regular hours. Stored by raw value (the
// chosen session under "tallypup.intradaySession.v1", tick series by name).
enum class USExtendedSession { overnight, preMarket, afterHours };

template<>
struct EnumTraits<USExtendedSession> {
    static constexpr std::array<EnumCase<USExtendedSession>, 3> cases{{
        {USExtendedSession::overnight, QLatin1StringView("overnight"), u"夜盘"},
        {USExtendedSession::preMarket, QLatin1StringView("preMarket"), u"盘前"},
        {USExtendedSession::afterHours, QLatin1StringView("afterHours"), u"盘后"},
    }};
};

// New York wall-clock minutes after midnight of the session's anchor day.
struct EasternWindow {
    int startMinute;
    int endMinute;
};

namespace USExtendedSessions {

// overnight 1200–1680 (20:00 to 04:00 next day), preMarket 240–570, afterHours 960–1200.
EasternWindow easternWindow(USExtendedSession session);
// The anchor day is the trading day shifted by this many days (overnight: −1).
int anchorDayOffset(USExtendedSession session);
// The window on one trading day. After an early close at 13:00 the
// after-hours session runs 13:00–17:00, as the session resolver has it.
EasternWindow easternWindow(USExtendedSession session, const QDate &tradingDay);

// preMarket, afterHours and overnight map to their session; other phases to none.
std::optional<USExtendedSession> from(MarketSessionPhase phase);
// The extended session running at an instant, from the US market's phase.
std::optional<USExtendedSession> current(const QDateTime &at);
std::optional<USExtendedSession> current();

} // namespace USExtendedSessions
