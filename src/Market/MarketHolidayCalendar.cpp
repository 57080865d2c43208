/*
 * Supplies each market's closed and short days as sets of day keys per year. The mainland and Hong
 * Kong sets come from written tables, the US sets from date rules. The first call for US holidays
 * or early closes computes that set for the whole usComputedYears range, and later calls look it
 * up. A table lookup for an absent year gives an empty set, so callers need isAsiaCovered to tell
 * missing data from a year without holidays.
 */
#include "Market/MarketHolidayCalendar.h"

#include "Market/MarketTime.h"

#include <QDate>

#include <initializer_list>

namespace MarketHolidayCalendar {

namespace {

DayKeySet keys(std::initializer_list<const char16_t *> texts)
{
    DayKeySet set;
    set.reserve(qsizetype(texts.size()));
    for (const char16_t *text : texts)
        set.insert(QString::fromUtf16(text));
    return set;
}

bool isWeekday(const QDate &date)
{
    return date.dayOfWeek() >= Qt::Monday && date.dayOfWeek() <= Qt::Friday;
}

// A Saturday holiday is observed on the Friday before, a Sunday one on the Monday after.
QDate observed(const QDate &date)
{
    switch (date.dayOfWeek()) {
    case Qt::Saturday:
        return date.addDays(-1);
    case Qt::Sunday:
        return date.addDays(1);
    default:
        return date;
    }
}

// Anonymous Gregorian algorithm (Meeus/Jones/Butcher).
QDate easterSunday(int year)
{
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // Packs month and day into one number. For 2026, h is 12, l is 2 and m is 0, so n is 128: 128
    // / 31 gives month 4 and 128 % 31 + 1 gives day 5, April 5.
    const int n = h + l - 7 * m + 114;
    return CalendarDays::date(year, n / 31, n % 31 + 1);
}

QDate thanksgiving(int year)
{
    return CalendarDays::nthWeekday(Qt::Thursday, 4, 11, year);
}

DayKeySet computeUSHolidays(int year)
{
    // Only fixed dates need observed; the others are defined by weekday. In 2026 July 4 is a
    // Saturday, so the set holds 2026-07-03.
    const QDate dates[] = {
        observed(CalendarDays::date(year, 1, 1)),
        CalendarDays::nthWeekday(Qt::Monday, 3, 1, year),  // Martin Luther King Jr. Day
        CalendarDays::nthWeekday(Qt::Monday, 3, 2, year),  // Washington's Birthday
        easterSunday(year).addDays(-2),                     // Good Friday
        CalendarDays::lastWeekday(Qt::Monday, 5, year),     // Memorial Day
        observed(CalendarDays::date(year, 6, 19)),
        observed(CalendarDays::date(year, 7, 4)),
        CalendarDays::nthWeekday(Qt::Monday, 1, 9, year),  // Labor Day
        thanksgiving(year),
        observed(CalendarDays::date(year, 12, 25)),
    };
    DayKeySet set;
    for (const QDate &date : dates)
        set.insert(DayKey::text(date));
    return set;
}

DayKeySet computeUSEarlyCloseDays(int year)
{
    DayKeySet set;
    set.insert(DayKey::text(thanksgiving(year).addDays(1)));
    const QDate christmasEve = CalendarDays::date(year, 12, 24);
    // A Christmas Eve on a Friday means Christmas is on Saturday and observed that Friday, so the
    // day is a full holiday and not a short one.
    if (isWeekday(christmasEve) && christmasEve.dayOfWeek() != Qt::Friday)
        set.insert(DayKey::text(christmasEve));
    const QDate july3 = CalendarDays::date(year, 7, 3);
    // Both days must be weekdays: with July 4 on a Saturday, July 3 is the observed holiday, and
    // with July 3 on a Sunday there is no session to shorten.
    if (isWeekday(july3) && isWeekday(july3.addDays(1)))
        set.insert(DayKey::text(july3));
    // Removes whatever is also a full holiday, so a day is in at most one of the year's two US
    // sets.
    return set - computeUSHolidays(year);
}

// Takes the per-year function as a pointer, so holidays and early closes share one loop. Both ends
// of the range are included, hence the + 1: 2020 to 2100 is 81 years.
HolidayTable computedTable(DayKeySet (*compute)(int))
{
    HolidayTable table;
    table.reserve(usComputedYears.last - usComputedYears.first + 1);
    for (int year = usComputedYears.first; year <= usComputedYears.last; ++year)
        table.insert(year, compute(year));
    return table;
}

} // namespace

bool isAsiaCovered(int year)
{
    return asiaCoveredYears.contains(year);
}

bool isAsiaCoverageExpiringSoon(int year)
{
    // An exact match, so a year past the range gives false here; isAsiaCovered reports that case.
    return year == asiaCoveredYears.last;
}

const HolidayTable &mainlandHolidays()
{
    // Weekend days inside a holiday period are listed too.
    static const HolidayTable table{
        {2026,
         keys({u"2026-01-01", u"2026-01-02", u"2026-01-03",
               u"2026-02-15", u"2026-02-16", u"2026-02-17", u"2026-02-18", u"2026-02-19", u"2026-02-20",
               u"2026-02-21", u"2026-02-22", u"2026-02-23",
               u"2026-04-04", u"2026-04-05", u"2026-04-06",
               u"2026-05-01", u"2026-05-02", u"2026-05-03", u"2026-05-04", u"2026-05-05",
               u"2026-06-19", u"2026-06-20", u"2026-06-21",
               u"2026-09-25", u"2026-09-26", u"2026-09-27",
               u"2026-10-01", u"2026-10-02", u"2026-10-03", u"2026-10-04", u"2026-10-05", u"2026-10-06",
               u"2026-10-07"})},
    };
    return table;
}

const HolidayTable &hongKongHolidays()
{
    static const HolidayTable table{
        {2026,
         keys({u"2026-01-01", u"2026-02-17", u"2026-02-18", u"2026-02-19", u"2026-04-03", u"2026-04-04",
               u"2026-04-06", u"2026-04-07", u"2026-05-01", u"2026-05-25", u"2026-06-19", u"2026-07-01",
               u"2026-09-26", u"2026-10-01", u"2026-10-19", u"2026-12-25", u"2026-12-26"})},
    };
    return table;
}

const HolidayTable &hongKongHalfDays()
{
    static const HolidayTable table{
        {2026, keys({u"2026-02-16", u"2026-12-24", u"2026-12-31"})},
    };
    return table;
}

DayKeySet daysIn(const HolidayTable &table, int year)
{
    return table.value(year);
}

DayKeySet usHolidays(int year)
{
    // Function-local statics: built once, safely, by the first caller.
    static const HolidayTable table = computedTable(computeUSHolidays);
    // Years outside the range are computed again on each call and not added, so the table stays
    // unchanged once built and can be read from several threads.
    return usComputedYears.contains(year) ? table.value(year) : computeUSHolidays(year);
}

DayKeySet usEarlyCloseDays(int year)
{
    static const HolidayTable table = computedTable(computeUSEarlyCloseDays);
    return usComputedYears.contains(year) ? table.value(year) : computeUSEarlyCloseDays(year);
}

} // namespace MarketHolidayCalendar
