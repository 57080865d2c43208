/*
 * Compares the computed US closures and the tabulated Asian ones with dates written out by hand.
 * Days are handled as sets of "yyyy-MM-dd" text, so a missing day and a surplus one both fail the
 * comparison. The US part runs one loop over whole years chosen for their weekend shifts; the
 * Asian part checks the tables together with the flags that report which years they cover.
 */
#include "Market/MarketHolidayCalendar.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

DayKeySet days(std::initializer_list<const char *> texts)
{
    DayKeySet set;
    for (const char *text : texts)
        set.insert(QString::fromLatin1(text));
    return set;
}

std::string describe(const DayKeySet &set)
{
    // Sorted because a set promises no date order; for keys of this form, text order is date
    // order.
    QStringList sorted(set.cbegin(), set.cend());
    sorted.sort();
    return sorted.join(u", ").toStdString();
}

// One expected year; a day in holidays may carry the previous year's date, as 2021-12-31 does
// under 2022.
struct USYear {
    int year;
    DayKeySet holidays;
    DayKeySet earlyCloses;
};

} // namespace

TEST(MarketHolidayCalendar, usRulesGiveEachYearsObservedHolidaysAndEarlyCloses)
{
    // Sunday holidays move to Monday: July 4, 2021 gives 2021-07-05, and as July 3 is then a
    // Saturday, no early close goes with it.
    const USYear years[] = {
        // Outside the precomputed range: the same rules, computed on demand.
        {2019,
         days({"2019-01-01", "2019-01-21", "2019-02-18", "2019-04-19", "2019-05-27", "2019-06-19", "2019-07-04",
               "2019-09-02", "2019-11-28", "2019-12-25"}),
         days({"2019-07-03", "2019-11-29", "2019-12-24"})},
        // June 19 and December 25 on Saturdays: observed on the Fridays, which
        // leaves the day after Thanksgiving as the only early close.
        {2021,
         days({"2021-01-01", "2021-01-18", "2021-02-15", "2021-04-02", "2021-05-31", "2021-06-18", "2021-07-05",
               "2021-09-06", "2021-11-25", "2021-12-24"}),
         days({"2021-11-26"})},
        // New Year's Day on a Saturday: the Friday before belongs to the new year.
        {2022,
         days({"2021-12-31", "2022-01-17", "2022-02-21", "2022-04-15", "2022-05-30", "2022-06-20", "2022-07-04",
               "2022-09-05", "2022-11-24", "2022-12-26"}),
         days({"2022-11-25"})},
        {2025,
         days({"2025-01-01", "2025-01-20", "2025-02-17", "2025-04-18", "2025-05-26", "2025-06-19", "2025-07-04",
               "2025-09-01", "2025-11-27", "2025-12-25"}),
         days({"2025-07-03", "2025-11-28", "2025-12-24"})},
        // July 4 on a Saturday: July 3 is the holiday, not an early close.
        {2026,
         days({"2026-01-01", "2026-01-19", "2026-02-16", "2026-04-03", "2026-05-25", "2026-06-19", "2026-07-03",
               "2026-09-07", "2026-11-26", "2026-12-25"}),
         days({"2026-11-27", "2026-12-24"})},
        // Easter on March 28; Christmas Eve a Friday and the observed holiday.
        {2027,
         days({"2027-01-01", "2027-01-18", "2027-02-15", "2027-03-26", "2027-05-31", "2027-06-18", "2027-07-05",
               "2027-09-06", "2027-11-25", "2027-12-24"}),
         days({"2027-11-26"})},
    };
    for (const USYear &expected : years) {
        SCOPED_TRACE(expected.year);
        const DayKeySet holidays = MarketHolidayCalendar::usHolidays(expected.year);
        const DayKeySet earlyCloses = MarketHolidayCalendar::usEarlyCloseDays(expected.year);
        EXPECT_EQ(holidays, expected.holidays) << describe(holidays);
        EXPECT_EQ(earlyCloses, expected.earlyCloses) << describe(earlyCloses);
    }
    // The closure is filed under 2022 alone, so a lookup by the date's own year does not find it.
    EXPECT_FALSE(MarketHolidayCalendar::usHolidays(2021).contains(QStringLiteral("2021-12-31")));
}

TEST(MarketHolidayCalendar, asiaTablesCoverOnlyTheirPublishedYears)
{
    using namespace MarketHolidayCalendar;
    EXPECT_EQ(daysIn(mainlandHolidays(), 2026).size(), 33);
    EXPECT_EQ(daysIn(hongKongHolidays(), 2026).size(), 17);
    EXPECT_EQ(daysIn(hongKongHalfDays(), 2026), days({"2026-02-16", "2026-12-24", "2026-12-31"}));
    // The same Monday is a full holiday on the mainland and a half day in Hong Kong, so the tables
    // can't stand in for each other.
    EXPECT_TRUE(daysIn(mainlandHolidays(), 2026).contains(QStringLiteral("2026-02-16")));

    // The warning belongs to the last covered year: 2026 is covered and expiring, while 2027 is
    // simply not covered.
    const struct {
        int year;
        bool covered;
        bool expiringSoon;
    } years[] = {{2025, false, false}, {2026, true, true}, {2027, false, false}};
    for (const auto &row : years) {
        SCOPED_TRACE(row.year);
        EXPECT_EQ(isAsiaCovered(row.year), row.covered);
        EXPECT_EQ(isAsiaCoverageExpiringSoon(row.year), row.expiringSoon);
        // Ties the coverage flag to the data, so extending one without the other fails here.
        EXPECT_EQ(daysIn(mainlandHolidays(), row.year).isEmpty(), !row.covered);
        EXPECT_EQ(daysIn(hongKongHolidays(), row.year).isEmpty(), !row.covered);
    }
}
