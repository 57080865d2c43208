/*
 * Checks how a symbol and an instant become a market badge: phase, market name, detail text and a
 * flag for missing holiday data. Each market has a table of rows that expectSessions resolves and
 * compares field by field, with the rows placed mostly at the first minute of a phase or the
 * minute just before it, so a limit moved by one minute shows up. The later tests cover what
 * follows from the prefix alone (region and currency) and what follows from the phase alone
 * (label, colour and whether prices refresh).
 */
#include "Market/MarketSessionResolver.h"

#include "Market/MarketClockTimes.h"

#include <gtest/gtest.h>

using namespace MarketClockTimes;

namespace {

struct SessionCase {
    const char *symbol;
    QDateTime instant;
    MarketSessionPhase phase;
    // The texts are UTF-16 literals, which QString::fromUtf16 reads up to the terminating zero.
    const char16_t *detail;
    // Defaults to false so that a row names it only when the year has no holiday data.
    bool stale = false;
};

// One call covers one market, because marketName is compared with every row. The checks are
// EXPECT, so a wrong row is reported and the rows after it still run.
void expectSessions(std::initializer_list<SessionCase> cases, const QString &marketName)
{
    for (const SessionCase &row : cases) {
        const QString symbol = QString::fromLatin1(row.symbol);
        // The trace lasts for one turn of the loop and puts the row's symbol and time into any
        // failure message, since all rows fail on the same source lines.
        SCOPED_TRACE(QString(symbol + u' ' + row.instant.toString(Qt::ISODate)).toStdString());
        const MarketSessionBadge badge = MarketSessionResolver::session(symbol, row.instant);
        EXPECT_EQ(Enum::rawValue(badge.phase), Enum::rawValue(row.phase));
        EXPECT_EQ(badge.marketName, marketName);
        EXPECT_EQ(badge.detail, QString::fromUtf16(row.detail));
        EXPECT_EQ(badge.isHolidayDataStale, row.stale);
    }
}

using P = MarketSessionPhase;

} // namespace

// Each limit belongs to the phase it starts: 09:14 is closed and 09:15 is pre-market, 11:29 is
// regular and 11:30 is the break. Outside trading hours on a trading day the detail still names
// that day, while 2026-10-01 (a Thursday holiday) and 2026-03-07 (a Saturday) say the market is
// shut today. The row given as 16:30 UTC on October 7 is 00:30 on October 8 at UTC+8, so it must
// name the 8th.
TEST(MarketSessionResolver, mainlandPhasesFollowTheUtcPlus8ClockAndHolidayTable)
{
    const char16_t *monday = u"A股交易日 2026-03-02 · UTC+8";
    // With no holiday table for 2027 the weekday decides alone: Monday January 4 at 10:00 is
    // regular and Saturday January 2 is closed. Both rows carry the stale flag, but only the open
    // day's detail has the warning.
    const char16_t *stale2027 = u"A股 2027-01-04 · ⚠️ 缺少 2027 年节假日数据，仅按工作日判断";
    expectSessions({
        {"sh600519", utcPlus8("2026-03-02 09:14"), P::closed, monday},
        {"sh600519", utcPlus8("2026-03-02 09:15"), P::preMarket, monday},
        {"sh600519", utcPlus8("2026-03-02 09:30"), P::regular, monday},
        {"SH600519", utcPlus8("2026-03-02 11:29"), P::regular, monday},
        {"sz000001", utcPlus8("2026-03-02 11:30"), P::middayBreak, monday},
        {"sz000001", utcPlus8("2026-03-02 13:00"), P::regular, monday},
        {"sh600519", utcPlus8("2026-03-02 15:00"), P::afterHours, monday},
        {"sh600519", utcPlus8("2026-03-02 15:30"), P::closed, monday},
        {"sh600519", utcPlus8("2026-10-01 10:00"), P::closed, u"A股今日休市"},
        {"sh600519", utcPlus8("2026-03-07 10:00"), P::closed, u"A股今日休市"},
        // The day starts at midnight UTC+8, whatever the instant's UTC date.
        {"sh600519", utc("2026-10-07 16:30"), P::closed, u"A股交易日 2026-10-08 · UTC+8"},
        {"sh600519", utcPlus8("2027-01-04 10:00"), P::regular, stale2027, true},
        {"sh600519", utcPlus8("2027-01-02 10:00"), P::closed, u"A股今日休市", true},
    }, QStringLiteral("A股"));
}

// Regular trading runs on past 16:00 until 16:10, and after-hours ends at 18:00. 2026-04-07 is a
// Tuesday, so its closure has to come from the holiday table and not from the weekend rule.
TEST(MarketSessionResolver, hongKongPhasesIncludeLunchAndHalfDays)
{
    const char16_t *monday = u"港股交易日 2026-03-02 · UTC+8";
    // A half day has no lunch break: 12:30 is already after-hours here and 13:00 is closed,
    // whereas 12:30 on March 2 is the midday break. In 2027, without a table, 12:30 falls back to
    // the full-day timetable.
    const char16_t *christmasEve = u"港股交易日 2026-12-24 · UTC+8";
    expectSessions({
        {"hk00700", utcPlus8("2026-03-02 08:59"), P::closed, monday},
        {"hk00700", utcPlus8("2026-03-02 09:00"), P::preMarket, monday},
        {"hk00700", utcPlus8("2026-03-02 09:30"), P::regular, monday},
        {"HK00700", utcPlus8("2026-03-02 12:30"), P::middayBreak, monday},
        {"hk00700", utcPlus8("2026-03-02 16:05"), P::regular, monday},
        {"hk00700", utcPlus8("2026-03-02 16:10"), P::afterHours, monday},
        {"hk00700", utcPlus8("2026-03-02 18:00"), P::closed, monday},
        {"hk00700", utcPlus8("2026-12-24 12:05"), P::regular, christmasEve},
        {"hk00700", utcPlus8("2026-12-24 12:30"), P::afterHours, christmasEve},
        {"hk00700", utcPlus8("2026-12-24 13:00"), P::closed, christmasEve},
        {"hk00700", utcPlus8("2026-04-07 10:00"), P::closed, u"港股今日休市"},
        {"hk00700", utcPlus8("2027-01-04 12:30"), P::middayBreak,
         u"港股 2027-01-04 · ⚠️ 缺少 2027 年节假日数据，仅按工作日判断", true},
    }, QStringLiteral("港股"));
}

// The overnight session starts at 20:00 and belongs to the next day, so it exists only if that
// next day trades. Sunday March 1 at 21:00 is overnight and names March 2, while Friday March 6 at
// 20:30 is closed and keeps its own date. After midnight the session is already on its trading
// day, so 02:00 on March 2 shows the ordinary trading-day text.
TEST(MarketSessionResolver, usPhasesFollowNewYorkTimeAcrossWeekendsHolidaysAndEarlyCloses)
{
    const char16_t *monday = u"美股交易日 2026-03-02 · 纽约时间";
    // An early close moves two limits: regular trading ends at 13:00 instead of 16:00 and
    // after-hours at 17:00 instead of 20:00.
    const char16_t *blackFriday = u"美股交易日 2026-11-27 · 纽约时间";
    // The rows in UTC sit around the clock changes of March 8 and November 1, 2026. The same 09:30
    // bell is 14:30 UTC on March 6, 13:30 on March 9 and 14:30 again on November 2, so a fixed
    // offset would fail at least one of them.
    expectSessions({
        {"usAAPL", newYork("2026-03-01 19:59"), P::closed, u"美股今日休市"},
        {"usAAPL", newYork("2026-03-01 21:00"), P::overnight, u"隔夜交易连接 2026-03-02 美股交易日 · 纽约时间"},
        {"usAAPL", newYork("2026-03-02 02:00"), P::overnight, monday},
        {"USAAPL", newYork("2026-03-02 04:00"), P::preMarket, monday},
        {"usAAPL", newYork("2026-03-02 09:30"), P::regular, monday},
        {"usAAPL", newYork("2026-03-02 16:00"), P::afterHours, monday},
        {"usAAPL", newYork("2026-03-02 20:00"), P::overnight, u"隔夜交易连接 2026-03-03 美股交易日 · 纽约时间"},
        {"usAAPL", newYork("2026-03-06 20:30"), P::closed, u"美股交易日 2026-03-06 · 纽约时间"},
        {"usAAPL", newYork("2026-03-07 02:00"), P::closed, u"美股今日休市"},
        // Good Friday: no overnight session into it, none on it.
        {"usAAPL", newYork("2026-04-02 20:30"), P::closed, u"美股交易日 2026-04-02 · 纽约时间"},
        {"usAAPL", newYork("2026-04-03 10:00"), P::closed, u"美股今日休市"},
        {"usAAPL", newYork("2026-04-05 20:00"), P::overnight, u"隔夜交易连接 2026-04-06 美股交易日 · 纽约时间"},
        {"usAAPL", newYork("2026-11-27 12:59"), P::regular, blackFriday},
        {"usAAPL", newYork("2026-11-27 13:00"), P::afterHours, blackFriday},
        {"usAAPL", newYork("2026-11-27 17:00"), P::closed, blackFriday},
        // The opening bell is 09:30 New York time: 14:30 UTC in winter, 13:30 UTC in summer.
        {"usAAPL", utc("2026-03-06 14:29"), P::preMarket, u"美股交易日 2026-03-06 · 纽约时间"},
        {"usAAPL", utc("2026-03-06 14:30"), P::regular, u"美股交易日 2026-03-06 · 纽约时间"},
        {"usAAPL", utc("2026-03-09 13:29"), P::preMarket, u"美股交易日 2026-03-09 · 纽约时间"},
        {"usAAPL", utc("2026-03-09 13:30"), P::regular, u"美股交易日 2026-03-09 · 纽约时间"},
        {"usAAPL", utc("2026-11-02 14:29"), P::preMarket, u"美股交易日 2026-11-02 · 纽约时间"},
        {"usAAPL", utc("2026-11-02 14:30"), P::regular, u"美股交易日 2026-11-02 · 纽约时间"},
    }, QStringLiteral("美股"));
}

// An unlisted prefix, an empty symbol, one shorter than a prefix and no symbol at all must give
// the same badge, so callers need not tell these cases apart.
TEST(MarketSessionResolver, symbolsWithoutAKnownMarketResolveToUnknown)
{
    // The whole badge is compared at once, so the stale flag has to be false here as well.
    const MarketSessionBadge expected{MarketSessionPhase::unknown, QStringLiteral("未知市场"),
                                      QStringLiteral("请先设置股票代码"), false};
    // Monday at 10:00 is regular time for mainland and Hong Kong symbols, so a symbol wrongly
    // given to either market would not come out as unknown by chance.
    const QDateTime instant = utcPlus8("2026-03-02 10:00");
    // An optional holding an empty QString and an optional holding nothing are different inputs,
    // and both are in the list.
    for (const std::optional<QString> &symbol :
         {std::optional<QString>(QStringLiteral("bj430047")), std::optional<QString>(QString()),
          std::optional<QString>(QStringLiteral("s")), std::optional<QString>()}) {
        SCOPED_TRACE(symbol.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(MarketSessionResolver::session(symbol, instant), expected);
        EXPECT_EQ(MarketSessionResolver::region(symbol), MarketRegion::unknown);
    }
}

// Currency falls back to cny when the region is unknown, so it can't be used to tell whether a
// symbol is a mainland one.
TEST(MarketSessionResolver, currencyAndRegionFollowThePrefixInAnyCase)
{
    const struct {
        std::optional<QString> symbol;
        MarketRegion region;
        PositionCurrency currency;
    } rows[] = {
        {QStringLiteral("sh600519"), MarketRegion::mainlandChina, PositionCurrency::cny},
        {QStringLiteral("SZ000001"), MarketRegion::mainlandChina, PositionCurrency::cny},
        {QStringLiteral("HK00700"), MarketRegion::hongKong, PositionCurrency::hkd},
        {QStringLiteral("usAAPL"), MarketRegion::unitedStates, PositionCurrency::usd},
        {QStringLiteral("bj430047"), MarketRegion::unknown, PositionCurrency::cny},
        {std::nullopt, MarketRegion::unknown, PositionCurrency::cny},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.symbol.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(MarketSessionResolver::region(row.symbol), row.region);
        EXPECT_EQ(MarketSessionResolver::currency(row.symbol), row.currency);
    }
}

// The midday break counts as a pause without refreshes, although the market opens again the same
// day, while pre-market, after-hours and overnight do refresh.
TEST(MarketSessionResolver, phaseLabelsAndWhichPhasesRefreshPrices)
{
    const struct {
        MarketSessionPhase phase;
        const char16_t *label;
        bool refreshes;
    } rows[] = {
        {P::preMarket, u"盘前交易", true}, {P::regular, u"已开市", true},    {P::middayBreak, u"午间休市", false},
        {P::afterHours, u"盘后交易", true}, {P::overnight, u"隔夜交易", true}, {P::closed, u"休市", false},
        {P::unknown, u"未设置", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(Enum::rawValue(row.phase).toStdString());
        EXPECT_EQ(MarketSessionPhases::label(row.phase), QString::fromUtf16(row.label));
        EXPECT_EQ(MarketSessionPhases::shouldRefreshLatestPrice(row.phase), row.refreshes);
    }
    // Closed and unknown are a faint white; open phases are opaque.
    EXPECT_NEAR(MarketSessionPhases::color(P::closed).alphaF(), 0.46, 0.01);
    // Full alpha comes back exactly from QColor, which stores its channels as integers. A fraction
    // such as 0.46 is rounded in that storage, hence the tolerance above.
    EXPECT_EQ(MarketSessionPhases::color(P::regular).alphaF(), 1.0);
}
