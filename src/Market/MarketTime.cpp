/*
 * Converts between instants, calendar dates, day keys and New York wall-clock time. Most of it is
 * integer arithmetic on milliseconds and Julian days, with the UTC offset added to reach local
 * time and subtracted to return. New York offsets come from the system's time-zone data when
 * present, otherwise from a rule built on the weekday helpers here.
 */
#include "Market/MarketTime.h"

#include <QtGlobal>

namespace {

constexpr qint64 kMsPerDay = 86'400'000;
constexpr qint64 kUnixEpochJulianDay = 2'440'588;

// C++ division rounds toward zero; this rounds down. For -1 ms it gives day -1 instead of 0, so
// times before 1970 fall on the right date.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

QDateTime fromMs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// Midnight as if the date were in UTC; callers correct for the real offset.
qint64 midnightMs(const QDate &date)
{
    return (date.toJulianDay() - kUnixEpochJulianDay) * kMsPerDay;
}

// Fills from the right and pads with zeros: 7 in width 2 becomes 07. Digits beyond the width are
// dropped.
void appendDigits(char16_t *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
}

bool isDigits(QStringView text)
{
    // Nine digits at most always fit an int, so the later toInt cannot overflow.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

namespace DayKey {

QString text(const QDate &date)
{
    if (!date.isValid())
        return QStringLiteral("0000-00-00");
    const int year = date.year();
    // The fixed buffer has room for four year digits and no sign.
    if (year < 0 || year > 9999)
        return QString::asprintf("%04d-%02d-%02d", year, date.month(), date.day());
    char16_t buffer[10] = {0, 0, 0, 0, u'-', 0, 0, u'-', 0, 0};
    appendDigits(buffer, year, 4);
    appendDigits(buffer + 5, date.month(), 2);
    appendDigits(buffer + 8, date.day(), 2);
    return QString(reinterpret_cast<const QChar *>(buffer), 10);
}

std::optional<QDate> parse(QStringView key)
{
    int numbers[3] = {};
    int count = 0;
    // Pieces that are not plain digits are skipped, but a fourth number rejects the key.
    for (const QStringView piece : key.split(u'-', Qt::SkipEmptyParts)) {
        if (!isDigits(piece))
            continue;
        if (count == 3)
            return std::nullopt;
        numbers[count++] = piece.toInt();
    }
    if (count != 3)
        return std::nullopt;
    const QDate date(numbers[0], numbers[1], numbers[2]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace DayKey

namespace CalendarDays {

QDate date(int year, int month, int day)
{
    const QDate candidate(year, month, day);
    return candidate.isValid() ? candidate : QDate(1970, 1, 1);
}

QDate nthWeekday(int weekday, int n, int month, int year)
{
    const QDate first = date(year, month, 1);
    // Days from the 1st to the first such weekday. For the second Sunday of March 2024 the 1st is
    // a Friday, so (7 - 5 + 7) % 7 = 2, plus 7 gives 10 March.
    const int offset = (weekday - first.dayOfWeek() + 7) % 7;
    return first.addDays(offset + 7 * (n - 1));
}

QDate lastWeekday(int weekday, int month, int year)
{
    const QDate last = date(year, month, 1).addMonths(1).addDays(-1);
    return last.addDays(-((last.dayOfWeek() - weekday + 7) % 7));
}

} // namespace CalendarDays

QString WallClock::clockText() const
{
    char16_t buffer[5] = {0, 0, u':', 0, 0};
    appendDigits(buffer, hour() % 100, 2);
    appendDigits(buffer + 3, minute(), 2);
    return QString(reinterpret_cast<const QChar *>(buffer), 5);
}

WallClock WallClock::at(const QDateTime &instant, int utcOffsetSeconds)
{
    if (!instant.isValid())
        return {};
    const qint64 local = instant.toMSecsSinceEpoch() + qint64(utcOffsetSeconds) * 1000;
    // Rounding down keeps the remainder between 0 and one day, so the minute stays within 0 to
    // 1439.
    const qint64 days = floorDiv(local, kMsPerDay);
    return {QDate::fromJulianDay(kUnixEpochJulianDay + days), int((local - days * kMsPerDay) / 60'000)};
}

namespace NewYorkTime {

const QTimeZone &zone()
{
    // Initialised once, so missing zone data is reported a single time.
    static const QTimeZone newYork = [] {
        QTimeZone candidate(QByteArrayLiteral("America/New_York"));
        if (!candidate.isValid())
            qCritical("Time zone America/New_York is missing (install tzdata); "
                      "US market times follow the built-in daylight-saving rule instead.");
        return candidate;
    }();
    return newYork;
}

bool hasZoneData()
{
    return zone().isValid();
}

int ruleOffsetSeconds(const QDateTime &instant)
{
    // The UTC year will do, since both switches lie far from New Year.
    const int year = WallClock::at(instant, 0).date.year();
    // 02:00 EST is 07:00 UTC; 02:00 EDT is 06:00 UTC.
    const qint64 start = midnightMs(CalendarDays::nthWeekday(Qt::Sunday, 2, 3, year)) + 7 * 3'600'000;
    const qint64 end = midnightMs(CalendarDays::nthWeekday(Qt::Sunday, 1, 11, year)) + 6 * 3'600'000;
    const qint64 at = instant.toMSecsSinceEpoch();
    return at >= start && at < end ? kDaylightOffsetSeconds : kStandardOffsetSeconds;
}

int offsetSeconds(const QDateTime &instant)
{
    const QTimeZone &newYork = zone();
    return newYork.isValid() ? newYork.offsetFromUtc(instant) : ruleOffsetSeconds(instant);
}

bool isDaylightTime(const QDateTime &instant)
{
    return offsetSeconds(instant) == kDaylightOffsetSeconds;
}

WallClock wallClock(const QDateTime &instant)
{
    return WallClock::at(instant, offsetSeconds(instant));
}

QDateTime instant(const QDate &date, int minuteOfDay)
{
    if (!date.isValid())
        return {};
    const qint64 local = midnightMs(date) + qint64(minuteOfDay) * 60'000;
    // The offset depends on the instant being sought, so it is guessed as if standard time
    // applied, then checked. For 02:30 on 10 March 2024, which the clocks skip, the guess is
    // daylight time, the check finds standard time, and the result is 07:30 UTC, shown as 03:30.
    // For a repeated hour in November the later occurrence is chosen.
    const int guess = offsetSeconds(fromMs(local - qint64(kStandardOffsetSeconds) * 1000));
    const qint64 candidate = local - qint64(guess) * 1000;
    const int actual = offsetSeconds(fromMs(candidate));
    return fromMs(actual == guess ? candidate : local - qint64(actual) * 1000);
}

} // namespace NewYorkTime
