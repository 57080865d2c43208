#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <optional>

// The trade editor's dates: the day text, year and month changes, and the
// month calendar. Calendar days are Gregorian throughout (QDate) and never
// depend on the zone; the zone only decides which day an instant falls on and
// which instant a day and time of day stand for. The editor passes the
// system's zone, tests any zone.
namespace TradeDate {

inline constexpr int minimumYear = 1900;
inline constexpr int maximumYear = 2100;

// "2025-03-07", ASCII digits whatever the locale.
QString dayText(const QDate &day);
// The calendar day of the instant in the zone, as dayText.
QString dayText(const QDateTime &instant, const QTimeZone &zone);
// The year of the instant in the zone, plain digits ("2025").
QString yearText(const QDateTime &instant, const QTimeZone &zone);
QDate localDay(const QDateTime &instant, const QTimeZone &zone);

// The instant at which `day` shows `time` in the zone. A time that a
// spring-forward gap skips lands as far past the gap as it was into it (02:30
// on the day clocks jump from 02:00 to 03:00 gives 03:30); in a repeated hour
// the offset `preferredOffset` (seconds east of UTC) wins when it applies.
// None only for a day the zone skipped entirely.
std::optional<QDateTime> instantAt(const QDate &day, const QTime &time, const QTimeZone &zone,
                                   std::optional<int> preferredOffset = std::nullopt);

// Another year and/or month (none keeps the instant's own): the day of month
// kept, or the target month's last day when it is shorter; the time of day
// kept to the whole second. None when the result cannot be made.
std::optional<QDateTime> withYearMonth(const QDateTime &instant, std::optional<int> year, std::optional<int> month,
                                       const QTimeZone &zone);

// Whole months forward (or back, negative): the same day of month, clamped to
// the target month's last day, at the same time of day.
std::optional<QDateTime> shiftedByMonths(const QDateTime &instant, int months, const QTimeZone &zone);

// `day` at the instant's time of day, to the whole second.
std::optional<QDateTime> onDay(const QDateTime &instant, const QDate &day, const QTimeZone &zone);

// What a change of the year input's text asks for: a cleaned text to put in
// its place (only its characters that are numbers, at most four: a text of
// letters empties), or, when the text is already clean, a year to apply (four
// decimal digits of any script from 1900 to 2100), or nothing.
struct YearInput {
    std::optional<QString> replacement;
    std::optional<int> year;

    bool operator==(const YearInput &other) const = default;
};
YearInput readYearInput(const QString &text);
// What the input says under it about a typed text: why it applies no year
// ("年份需在 1900–2100 之间", after "最多四位，" when numerals past the fourth
// were dropped), or, when the four kept apply one, the numerals dropped
// ("最多四位，已舍去多输入的「9」"); none when it applies one as typed or
// nothing was typed. Fewer than four digits are a year still being typed:
// "年份需四位数字" only once the editing has finished, or at once when a
// character typed was dropped.
std::optional<QString> yearInputRefusal(const QString &typed, bool editingFinished);

// One slot of the month grid.
struct CalendarDayCell {
    QString id;      // dayText of the day, unique within a grid
    QDateTime date;  // the day's first instant in the zone; invalid for a day the zone skipped
    QDate calendarDate;
    int day = 1;     // of the month
    bool isCurrentMonth = false;
    bool isSelected = false;

    bool operator==(const CalendarDayCell &other) const = default;
};

inline constexpr int calendarCellCount = 42;

// Six weeks, Sunday first, from the Sunday on or before the first of the
// selected instant's month; the selected instant's day is the one selected.
QList<CalendarDayCell> calendarDayCells(const QDateTime &selected, const QTimeZone &zone);

} // namespace TradeDate
