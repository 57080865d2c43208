/*
 * Finds a symbol's market from its prefix and works out which phase that market is in at a given
 * instant. session picks the market's own function, which converts the instant to local date and
 * minute of day, checks the date against weekends and the holiday tables, then walks a ladder of
 * time limits. Mainland and Hong Kong share AsiaDay for the date part; the US function derives its
 * offset from the instant and also looks at the following day. Each ends in a badge holding phase,
 * market name and explanation.
 */
#include "Market/MarketSessionResolver.h"

#include "Foundation/Clock.h"
#include "Market/MarketHolidayCalendar.h"
#include "Market/MarketTime.h"

namespace MarketSessionResolver {

namespace {

constexpr int minutes(int hours, int mins)
{
    return hours * 60 + mins;
}

// The key must be the text of the same date: weekends are judged from the date, holidays by
// looking up the key.
bool isTradingDay(const QDate &date, const QString &key, const DayKeySet &holidays)
{
    const int weekday = date.dayOfWeek();
    return weekday >= Qt::Monday && weekday <= Qt::Friday && !holidays.contains(key);
}

// The A-share and Hong Kong markets share the UTC+8 clock and the stale-data rule.
struct AsiaDay {
    // Members are initialised in the order they are declared, and key, year, stale and trading are
    // all computed from earlier ones. Reordering these fields would read values that are not set
    // yet.
    WallClock clock;
    QString key;
    int year = 0;
    bool stale = false;
    bool trading = false;

    AsiaDay(const QDateTime &instant, const HolidayTable &holidays)
        : clock(WallClock::at(instant, kUtcPlus8Seconds))
        , key(DayKey::text(clock.date))
        , year(clock.date.year())
        , stale(!MarketHolidayCalendar::isAsiaCovered(year))
        , trading(isTradingDay(clock.date, key, MarketHolidayCalendar::daysIn(holidays, year)))
    {
    }

    MarketSessionBadge badge(MarketSessionPhase phase, const QString &market) const
    {
        if (stale)
            return {phase, market,
                    market + u' ' + key + QStringLiteral(" · ⚠️ 缺少 ") + QString::number(year)
                        + QStringLiteral(" 年节假日数据，仅按工作日判断"),
                    true};
        return {phase, market, market + QStringLiteral("交易日 ") + key + QStringLiteral(" · UTC+8"), false};
    }

    // Passes the stale flag on, so a weekend in a year without holiday data is still marked.
    MarketSessionBadge closedToday(const QString &market) const
    {
        return {MarketSessionPhase::closed, market, market + QStringLiteral("今日休市"), stale};
    }
};

MarketSessionBadge mainlandSession(const QDateTime &instant)
{
    static const QString market = QStringLiteral("A股");
    const AsiaDay day(instant, MarketHolidayCalendar::mainlandHolidays());
    if (!day.trading)
        return day.closedToday(market);
    const int m = day.clock.minuteOfDay;
    // Each limit is exclusive and relies on the tests before it having failed: 11:29 is minute
    // 689, below 690, and still regular, while 11:30 starts the break. From 15:30 no test matches
    // and the initial closed stands.
    MarketSessionPhase phase = MarketSessionPhase::closed;
    if (m < minutes(9, 15))
        phase = MarketSessionPhase::closed;
    else if (m < minutes(9, 30))
        phase = MarketSessionPhase::preMarket;
    else if (m < minutes(11, 30))
        phase = MarketSessionPhase::regular;
    else if (m < minutes(13, 0))
        phase = MarketSessionPhase::middayBreak;
    else if (m < minutes(15, 0))
        phase = MarketSessionPhase::regular;
    else if (m < minutes(15, 30))
        phase = MarketSessionPhase::afterHours;
    return day.badge(phase, market);
}

MarketSessionBadge hongKongSession(const QDateTime &instant)
{
    static const QString market = QStringLiteral("港股");
    const AsiaDay day(instant, MarketHolidayCalendar::hongKongHolidays());
    if (!day.trading)
        return day.closedToday(market);
    // A half day has no midday break: regular trading runs on to 12:10 and after-hours to 13:00.
    // At 12:05, minute 725, a half day is regular and a full day is on its break.
    const bool half = MarketHolidayCalendar::daysIn(MarketHolidayCalendar::hongKongHalfDays(), day.year).contains(day.key);
    const int close = half ? minutes(12, 10) : minutes(16, 10);
    const int afterEnd = half ? minutes(13, 0) : minutes(18, 0);
    const int m = day.clock.minuteOfDay;
    MarketSessionPhase phase = MarketSessionPhase::closed;
    if (m < minutes(9, 0))
        phase = MarketSessionPhase::closed;
    else if (m < minutes(9, 30))
        phase = MarketSessionPhase::preMarket;
    else if (m < minutes(12, 0))
        phase = MarketSessionPhase::regular;
    else if (half && m < close)
        phase = MarketSessionPhase::regular;
    else if (!half && m < minutes(13, 0))
        phase = MarketSessionPhase::middayBreak;
    else if (!half && m < close)
        phase = MarketSessionPhase::regular;
    else if (m < afterEnd)
        phase = MarketSessionPhase::afterHours;
    return day.badge(phase, market);
}

MarketSessionBadge usSession(const QDateTime &instant)
{
    static const QString market = QStringLiteral("美股");
    // The offset is the one in force at this instant, so the limits below are New York wall-clock
    // times in summer and winter alike.
    const WallClock clock = WallClock::at(instant, utcOffsetSeconds(usMarketClockMode(instant)));
    const QString key = DayKey::text(clock.date);
    const int m = clock.minuteOfDay;
    const int year = clock.date.year();
    // An early close moves the end of regular trading to 13:00 and of after-hours to 17:00. The
    // time from 17:00 to 20:00 is then closed.
    const bool early = MarketHolidayCalendar::usEarlyCloseDays(year).contains(key);
    const int close = early ? minutes(13, 0) : minutes(16, 0);
    const int afterEnd = early ? minutes(17, 0) : minutes(20, 0);
    const bool today = isTradingDay(clock.date, key, MarketHolidayCalendar::usHolidays(year));

    // From 20:00 the overnight session belongs to the next trading day.
    const auto nextKey = [&] { return DayKey::text(clock.date.addDays(1)); };
    const auto tomorrow = [&] {
        // Uses the holiday table of the next day's own year, which matters on 31 December.
        const QDate next = clock.date.addDays(1);
        return isTradingDay(next, nextKey(), MarketHolidayCalendar::usHolidays(next.year()));
    };

    // The order of the tests matters. The evening test comes before the one for a non-trading day
    // because Sunday 20:00 is overnight when Monday trades. On Friday at 20:00 the next day does
    // not trade, so the later tests run, none matches and the phase stays closed.
    MarketSessionPhase phase = MarketSessionPhase::closed;
    // The hours before 04:00 belong to the current date's session, so early Saturday is closed.
    if (m < minutes(4, 0))
        phase = today ? MarketSessionPhase::overnight : MarketSessionPhase::closed;
    else if (m >= minutes(20, 0) && tomorrow())
        phase = MarketSessionPhase::overnight;
    else if (!today)
        phase = MarketSessionPhase::closed;
    else if (m < minutes(9, 30))
        phase = MarketSessionPhase::preMarket;
    else if (m < close)
        phase = MarketSessionPhase::regular;
    else if (m < afterEnd)
        phase = MarketSessionPhase::afterHours;

    QString detail;
    // An overnight phase before midnight names the next day; after midnight the date has moved on
    // and the ordinary text below names the same trading day.
    if (phase == MarketSessionPhase::overnight && m >= minutes(20, 0))
        detail = QStringLiteral("隔夜交易连接 ") + nextKey() + QStringLiteral(" 美股交易日 · 纽约时间");
    else if (today)
        detail = QStringLiteral("美股交易日 ") + key + QStringLiteral(" · 纽约时间");
    else
        detail = QStringLiteral("美股今日休市");
    return {phase, market, std::move(detail), false};
}

} // namespace

MarketRegion region(const std::optional<QString> &symbol)
{
    // A missing symbol becomes an empty string, matches no prefix and ends as unknown.
    const QString lower = symbol.value_or(QString()).toLower();
    if (lower.startsWith(u"sh") || lower.startsWith(u"sz"))
        return MarketRegion::mainlandChina;
    if (lower.startsWith(u"hk"))
        return MarketRegion::hongKong;
    if (lower.startsWith(u"us"))
        return MarketRegion::unitedStates;
    return MarketRegion::unknown;
}

MarketSessionBadge session(const std::optional<QString> &symbol, const QDateTime &instant)
{
    const MarketRegion market = region(symbol);
    // An invalid instant gets the same badge as an unknown symbol, which keeps invalid times away
    // from the date calculations.
    if (market == MarketRegion::unknown || !instant.isValid())
        return {MarketSessionPhase::unknown, QStringLiteral("未知市场"), QStringLiteral("请先设置股票代码"), false};
    switch (market) {
    case MarketRegion::mainlandChina:
        return mainlandSession(instant);
    case MarketRegion::hongKong:
        return hongKongSession(instant);
    // Leaves the switch for the US call below; unknown has already returned above.
    case MarketRegion::unitedStates:
    case MarketRegion::unknown:
        break;
    }
    return usSession(instant);
}

MarketSessionBadge session(const std::optional<QString> &symbol)
{
    return session(symbol, Clock::current().now());
}

PositionCurrency currency(const std::optional<QString> &symbol)
{
    return Currency::forSymbol(symbol);
}

USMarketClockMode usMarketClockMode(const QDateTime &instant)
{
    // Only the daylight offset counts as daylight saving; any other offset is treated as standard.
    return NewYorkTime::isDaylightTime(instant) ? USMarketClockMode::daylightSaving : USMarketClockMode::standard;
}

int utcOffsetSeconds(USMarketClockMode mode)
{
    return mode == USMarketClockMode::daylightSaving ? NewYorkTime::kDaylightOffsetSeconds
                                                     : NewYorkTime::kStandardOffsetSeconds;
}

} // namespace MarketSessionResolver
