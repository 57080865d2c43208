#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// Day keys ("yyyy-MM-dd") of one year's non-trading or short days.
using DayKeySet = QSet<QString>;
// Year -> its day keys; a year that is absent has no data.
using HolidayTable = QHash<int, DayKeySet>;

struct YearRange {
    int first;
    int last;
    constexpr bool contains(int year) const { return year >= first && year <= last; }
};

// Which days the A-share, Hong Kong and US markets do not trade, and which US
// days close early. A-share and Hong Kong days are published tables, written
// out per year; US days follow exchange rules and are computed.
namespace MarketHolidayCalendar {

// Years whose A-share and Hong Kong tables are complete. Adding a year means
// adding its keys to the three tables and widening this range.
inline constexpr YearRange asiaCoveredYears{2026, 2026};
// Years whose US sets are computed once, on first use.
inline constexpr YearRange usComputedYears{2020, 2100};

bool isAsiaCovered(int year);
// True in the last covered year: time to add the next one.
bool isAsiaCoverageExpiringSoon(int year);

const HolidayTable &mainlandHolidays();
const HolidayTable &hongKongHolidays();
// Days on which Hong Kong trades the morning only.
const HolidayTable &hongKongHalfDays();

// A table's entry for a year, empty when it has none.
DayKeySet daysIn(const HolidayTable &table, int year);

// Observed US exchange holidays of a year. New Year's Day falling on a
// Saturday is observed on December 31 of the year before, and that key
// belongs to the new year's set.
DayKeySet usHolidays(int year);
// US days closing at 13:00 that are not holidays themselves.
DayKeySet usEarlyCloseDays(int year);

} // namespace MarketHolidayCalendar
