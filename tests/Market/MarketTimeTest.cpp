/*
 * Checks the time conversions that the market rules rest on: New York offsets, wall-clock times to
 * instants and back, day keys, and reading a day and minute at a fixed offset. New York's offset
 * can come from the time-zone database or from a built-in rule, and the tests hold the two against
 * each other. The expected values are written out in UTC, so they don't depend on the conversions
 * under test.
 */
#include "Market/MarketTime.h"

#include "Market/MarketClockTimes.h"
#include "Market/MarketSessionResolver.h"

#include <gtest/gtest.h>

using namespace MarketClockTimes;

// Without tzdata Qt gives an invalid zone and US times would silently come
// out wrong; this is the check that makes a bare machine fail loudly.
TEST(NewYorkTime, theZoneComesFromTheTimeZoneDatabase)
{
    // Fatal, because with an invalid zone the offset checks below would only add failures that
    // hide the cause.
    ASSERT_TRUE(QTimeZone(QByteArrayLiteral("America/New_York")).isValid())
        << "the time-zone database lacks America/New_York: install tzdata";
    ASSERT_TRUE(NewYorkTime::hasZoneData());
    EXPECT_EQ(NewYorkTime::zone().id(), QByteArrayLiteral("America/New_York"));

    const QDateTime summer = utc("2026-07-01 12:00");
    const QDateTime winter = utc("2026-01-15 12:00");
    // Summer is four hours behind UTC, so 12:00 UTC must read 08:00 on the wall clock below.
    EXPECT_EQ(NewYorkTime::offsetSeconds(summer), -4 * 3600);
    EXPECT_EQ(NewYorkTime::offsetSeconds(winter), -5 * 3600);
    EXPECT_EQ(MarketSessionResolver::usMarketClockMode(summer), USMarketClockMode::daylightSaving);
    EXPECT_EQ(MarketSessionResolver::usMarketClockMode(winter), USMarketClockMode::standard);
    EXPECT_EQ(NewYorkTime::wallClock(summer).clockText(), QStringLiteral("08:00"));
}

// The range starts in 2007, the first year of the present US daylight-saving dates. Two probes per
// change are enough to pin the second in which the rule switches.
TEST(NewYorkTime, theBuiltInRuleAgreesWithTheDatabaseAtEveryChange)
{
    const QTimeZone &zone = NewYorkTime::zone();
    ASSERT_TRUE(zone.isValid());
    for (int year = 2007; year <= 2100; ++year) {
        // The spring change follows January 1, the autumn change July 1.
        for (const int month : {1, 7}) {
            // nextTransition gives the first change after the instant passed in, so starting on
            // January 1 finds March and starting on July 1 finds November.
            const auto change = zone.nextTransition(QDateTime(QDate(year, month, 1), QTime(0, 0), Qt::UTC));
            // If the database has no further change, the date is invalid and the year doesn't
            // match. The test stops there, since the probes would have no meaning.
            ASSERT_EQ(change.atUtc.date().year(), year);
            SCOPED_TRACE(change.atUtc.toString(Qt::ISODate).toStdString());
            // In 2026 the spring change is at 07:00 UTC on March 8: 06:59:59 must still give minus
            // five hours and 07:00:00 minus four.
            const QDateTime before = change.atUtc.addSecs(-1);
            EXPECT_EQ(NewYorkTime::ruleOffsetSeconds(before), zone.offsetFromUtc(before));
            EXPECT_EQ(NewYorkTime::ruleOffsetSeconds(change.atUtc), change.offsetFromUtc);
        }
    }
}

TEST(NewYorkTime, wallClockTimesBecomeInstantsOnEitherSideOfAChange)
{
    const struct {
        QDate date;
        // May run past 24 hours: 28 * 60 on March 7 means 04:00 on March 8. Because that night
        // loses an hour, 20:00 and 28:00 lie seven hours apart in UTC, and nine hours apart in the
        // night of October 31.
        int minuteOfDay;
        const char *expectedUtc;
        // Differs from the input for 02:30 on March 8, which New York clocks skip. It is taken at
        // the winter offset, giving 07:30 UTC, and that instant reads 03:30 in summer time.
        const char *wallClock; // as read back
    } rows[] = {
        {QDate(2026, 3, 7), 20 * 60, "2026-03-08 01:00", "2026-03-07 20:00"},
        {QDate(2026, 3, 7), 28 * 60, "2026-03-08 08:00", "2026-03-08 04:00"},
        {QDate(2026, 3, 8), 2 * 60 + 30, "2026-03-08 07:30", "2026-03-08 03:30"}, // skipped hour
        {QDate(2026, 10, 31), 20 * 60, "2026-11-01 00:00", "2026-10-31 20:00"},
        {QDate(2026, 10, 31), 28 * 60, "2026-11-01 09:00", "2026-11-01 04:00"},
        {QDate(2026, 7, 1), 9 * 60 + 30, "2026-07-01 13:30", "2026-07-01 09:30"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.expectedUtc);
        const QDateTime instant = NewYorkTime::instant(row.date, row.minuteOfDay);
        EXPECT_EQ(instant, utc(row.expectedUtc));
        const WallClock clock = NewYorkTime::wallClock(instant);
        EXPECT_EQ(DayKey::text(clock.date) + u' ' + clock.clockText(), QString::fromLatin1(row.wallClock));
    }
}

// Empty and non-numeric parts between dashes are passed over, but exactly three numbers must
// remain and form a real date. So "2026--3-8-" reads as March 8, while four numbers, February 30
// and a signed year do not read.
TEST(DayKey, textAndLenientReading)
{
    EXPECT_EQ(DayKey::text(QDate(2026, 2, 7)), QStringLiteral("2026-02-07"));
    EXPECT_EQ(DayKey::text(QDate()), QStringLiteral("0000-00-00"));

    const struct {
        const char *key;
        QDate expected;
    } rows[] = {
        {"2026-03-08", QDate(2026, 3, 8)},
        {"2026--3-8-", QDate(2026, 3, 8)},
        {"2026-03-xx-08", QDate(2026, 3, 8)},
        {"2026-03", QDate()},
        {"abc", QDate()},
        {"", QDate()},
        {"2026-02-30", QDate()},
        {"2026-03-08-01", QDate()},
        {"+2026-03-08", QDate()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        // A key that can't be read is turned into the invalid QDate, so one column can hold both
        // outcomes.
        EXPECT_EQ(DayKey::parse(QString::fromLatin1(row.key)).value_or(QDate()), row.expected);
    }
}

// At eight hours ahead, 15:59:59 UTC is 23:59:59 and shows as 23:59, with the seconds cut and not
// rounded up into the next day. At offset zero, 23:59 on 1969-12-31 is minus 60 seconds, which a
// division rounding towards zero would put on 1970-01-01.
TEST(WallClock, readsTheDayAndMinuteAtAFixedOffset)
{
    const WallClock beforeMidnight = WallClock::at(utc("2026-03-01 15:59:59"), 8 * 3600);
    EXPECT_EQ(beforeMidnight.date, QDate(2026, 3, 1));
    EXPECT_EQ(beforeMidnight.clockText(), QStringLiteral("23:59"));
    const WallClock afterMidnight = WallClock::at(utc("2026-03-01 16:00"), 8 * 3600);
    EXPECT_EQ(afterMidnight.date, QDate(2026, 3, 2));
    EXPECT_EQ(afterMidnight.minuteOfDay, 0);
    // Before 1970 the day still starts at midnight.
    EXPECT_EQ(WallClock::at(utc("1969-12-31 23:59"), 0).date, QDate(1969, 12, 31));
    // An invalid instant passes through as an invalid date.
    EXPECT_FALSE(WallClock::at(QDateTime(), 0).date.isValid());
}
