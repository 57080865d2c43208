#include "ViewModels/Editors/TradeDate.h"

#include <algorithm>

namespace TradeDate {

QString dayText(const QDate &day)
{
    // Not QLocale: a locale with its own digits must not reach the ids.
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

QDate localDay(const QDateTime &instant, const QTimeZone &zone)
{
    return instant.toTimeZone(zone).date();
}

QString dayText(const QDateTime &instant, const QTimeZone &zone)
{
    return dayText(localDay(instant, zone));
}

QString yearText(const QDateTime &instant, const QTimeZone &zone)
{
    return QString::number(localDay(instant, zone).year());
}

std::optional<QDateTime> instantAt(const QDate &day, const QTime &time, const QTimeZone &zone,
                                   std::optional<int> preferredOffset)
{
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const auto showsWanted = [&](const QDateTime &candidate) {
        const QDateTime local = candidate.toTimeZone(zone);
        return candidate.isValid() && local.date() == day && local.time() == time;
    };
    if (preferredOffset) {
        const QDateTime candidate(day, time, QTimeZone(*preferredOffset));
        if (showsWanted(candidate))
            return candidate.toTimeZone(zone);
    }
    const QDateTime direct(day, time, zone);
    if (showsWanted(direct))
        return direct;
    // Inside a spring-forward gap: read the time with the offset in force
    // before the gap, which puts it past the gap by the same amount.
    const QDateTime dayStart = day.startOfDay(zone);
    if (!dayStart.isValid())
        return std::nullopt;
    const int offsetBefore = zone.offsetFromUtc(dayStart.addSecs(-1));
    const QDateTime shifted = QDateTime(day, time, QTimeZone(offsetBefore)).toTimeZone(zone);
    if (!shifted.isValid() || shifted.date() != day)
        return std::nullopt;
    return shifted;
}

namespace {

QTime wholeSeconds(const QTime &time)
{
    return QTime(time.hour(), time.minute(), time.second());
}

} // namespace

std::optional<QDateTime> withYearMonth(const QDateTime &instant, std::optional<int> year, std::optional<int> month,
                                       const QTimeZone &zone)
{
    const QDateTime local = instant.toTimeZone(zone);
    if (!local.isValid())
        return std::nullopt;
    const int targetYear = year.value_or(local.date().year());
    const int targetMonth = month.value_or(local.date().month());
    const QDate first(targetYear, targetMonth, 1);
    if (!first.isValid())
        return std::nullopt;
    const QDate day(targetYear, targetMonth, std::min(local.date().day(), first.daysInMonth()));
    return instantAt(day, wholeSeconds(local.time()), zone, local.offsetFromUtc());
}

std::optional<QDateTime> shiftedByMonths(const QDateTime &instant, int months, const QTimeZone &zone)
{
    const QDateTime local = instant.toTimeZone(zone);
    if (!local.isValid())
        return std::nullopt;
    // QDate::addMonths clamps the day to the target month's length.
    return instantAt(local.date().addMonths(months), local.time(), zone, local.offsetFromUtc());
}

std::optional<QDateTime> onDay(const QDateTime &instant, const QDate &day, const QTimeZone &zone)
{
    const QDateTime local = instant.toTimeZone(zone);
    if (!local.isValid())
        return std::nullopt;
    return instantAt(day, wholeSeconds(local.time()), zone, local.offsetFromUtc());
}

YearInput readYearInput(const QString &text)
{
    const auto isAsciiDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // A year written another way ("二〇二五", "２０２５") is left for the user
    // to see and mend; cutting it down to its few digits would lose it.
    if (std::none_of(text.begin(), text.end(), isAsciiDigit))
        return {};
    QString cleaned;
    for (const QChar c : text) {
        if (cleaned.size() == 4)
            break;
        if (isAsciiDigit(c))
            cleaned += c;
    }
    if (cleaned != text)
        return {cleaned, std::nullopt};
    if (cleaned.size() != 4)
        return {};
    const int year = cleaned.toInt();
    if (year < minimumYear || year > maximumYear)
        return {};
    return {std::nullopt, year};
}

QList<CalendarDayCell> calendarDayCells(const QDateTime &selected, const QTimeZone &zone)
{
    const QDate selectedDay = localDay(selected, zone);
    if (!selectedDay.isValid())
        return {};
    const QDate first(selectedDay.year(), selectedDay.month(), 1);
    // dayOfWeek(): 1 Monday … 7 Sunday; the grid's weeks begin on Sunday.
    const QDate gridStart = first.addDays(-(first.dayOfWeek() % 7));
    QList<CalendarDayCell> cells;
    cells.reserve(calendarCellCount);
    for (int i = 0; i < calendarCellCount; ++i) {
        const QDate day = gridStart.addDays(i);
        cells.append({dayText(day), day.startOfDay(zone), day, day.day(),
                      day.year() == first.year() && day.month() == first.month(), day == selectedDay});
    }
    return cells;
}

} // namespace TradeDate
