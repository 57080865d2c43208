/*
 * Maps market phases to the US sessions outside regular hours and gives each session's window in
 * New York minutes. current() asks the session resolver for the phase and passes it to from(). To
 * place a window on the calendar, a caller combines easternWindow() with anchorDayOffset().
 */
#include "Market/USExtendedSession.h"

#include "Foundation/Clock.h"
#include "Market/MarketHolidayCalendar.h"
#include "Market/MarketSessionResolver.h"
#include "Market/MarketTime.h"

namespace USExtendedSessions {

EasternWindow easternWindow(USExtendedSession session)
{
    switch (session) {
    case USExtendedSession::overnight:
        // The end runs past 1440 because minutes count on from the anchor day's midnight: 1680 -
        // 1440 = 240, which is 04:00 the next day and the minute preMarket starts.
        return {1200, 1680};
    case USExtendedSession::preMarket:
        return {240, 570};
    case USExtendedSession::afterHours:
        break;
    }
    return {960, 1200};
}

int anchorDayOffset(USExtendedSession session)
{
    // For a Tuesday trading day the overnight window is anchored on Monday, so it runs from Monday
    // 20:00 to Tuesday 04:00.
    return session == USExtendedSession::overnight ? -1 : 0;
}

EasternWindow easternWindow(USExtendedSession session, const QDate &tradingDay)
{
    // Only afterHours depends on the date; the other sessions keep their fixed windows even on an
    // early-close day.
    if (session == USExtendedSession::afterHours
        && MarketHolidayCalendar::usEarlyCloseDays(tradingDay.year()).contains(DayKey::text(tradingDay)))
        return {13 * 60, 17 * 60};
    return easternWindow(session);
}

std::optional<USExtendedSession> from(MarketSessionPhase phase)
{
    switch (phase) {
    case MarketSessionPhase::preMarket:
        return USExtendedSession::preMarket;
    case MarketSessionPhase::afterHours:
        return USExtendedSession::afterHours;
    case MarketSessionPhase::overnight:
        return USExtendedSession::overnight;
    case MarketSessionPhase::regular:
    case MarketSessionPhase::middayBreak:
    case MarketSessionPhase::closed:
    case MarketSessionPhase::unknown:
        break;
    }
    return std::nullopt;
}

std::optional<USExtendedSession> current(const QDateTime &at)
{
    // Any US symbol gives the market's phase; the code plays no part.
    static const QString probeSymbol = QStringLiteral("usAAPL");
    return from(MarketSessionResolver::session(probeSymbol, at).phase);
}

std::optional<USExtendedSession> current()
{
    return current(Clock::current().now());
}

} // namespace USExtendedSessions
