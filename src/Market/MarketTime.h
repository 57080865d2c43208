#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>

// Calendar days travel between the holiday tables, the session resolver and
// the tick store as "yyyy-MM-dd" text, each made in its own market's calendar.
namespace DayKey {

// "0000-00-00" for an invalid date.
QString text(const QDate &date);

// Splits at "-", skips empty pieces and pieces that are not plain digits;
// exactly three numbers forming a real date give that date.
std::optional<QDate> parse(QStringView key);

} // namespace DayKey

// Weekday arithmetic for holiday rules; weekdays are Qt's (Monday 1 … Sunday 7).
namespace CalendarDays {

// Rule arithmetic never fails: a date the calendar cannot hold becomes 1970-01-01.
QDate date(int year, int month, int day);
QDate nthWeekday(int weekday, int n, int month, int year);
QDate lastWeekday(int weekday, int month, int year);

} // namespace CalendarDays

// An instant read on a clock with a fixed UTC offset. Built by arithmetic on
// the instant alone, so the machine's own time zone never plays a part.
struct WallClock {
    QDate date;          // invalid for an invalid instant
    int minuteOfDay = 0; // hour × 60 + minute; seconds are ignored

    int hour() const { return minuteOfDay / 60; }
    int minute() const { return minuteOfDay % 60; }
    // "HH:mm"
    QString clockText() const;

    static WallClock at(const QDateTime &instant, int utcOffsetSeconds);
};

// New York time for the US market clock, the tick store and the brokerage
// bars. The offset comes from the time-zone database's "America/New_York";
// should that zone be missing, the program says so once on the error log and
// falls back to the US daylight-saving rule in force since 2007 rather than
// quietly computing in UTC.
namespace NewYorkTime {

inline constexpr int kDaylightOffsetSeconds = -4 * 3600;
inline constexpr int kStandardOffsetSeconds = -5 * 3600;

// The database zone; invalid when the database lacks it.
const QTimeZone &zone();
bool hasZoneData();

int offsetSeconds(const QDateTime &instant);
bool isDaylightTime(const QDateTime &instant);

// The fallback rule on its own: second Sunday of March 02:00 standard time
// to first Sunday of November 02:00 daylight time.
int ruleOffsetSeconds(const QDateTime &instant);

WallClock wallClock(const QDateTime &instant);

// The instant New York's wall clock shows minuteOfDay minutes after midnight
// starting date; minuteOfDay may pass 1440 into the following days. A wall
// time skipped by the spring change resolves to the hour after it.
QDateTime instant(const QDate &date, int minuteOfDay);

} // namespace NewYorkTime
