#include "ViewModels/Editors/TradeDate.h"

#include "Foundation/Numbers.h"
#include "Foundation/UnicodeText.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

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

namespace {

// Han numerals carry a numeric value in Unicode as well, though no category says so.
bool isHanNumeral(char32_t c)
{
    static const QString numerals = u"〇零一二三四五六七八九十百千万萬亿億兆壹贰貳叁參肆伍陆陸柒捌玖拾佰仟"_s;
    return c <= 0xffff && numerals.contains(QChar(char16_t(c)));
}

// A character is a number when its first code point has a numeric value:
// digits of any script, numeral letters, fractions such as ⅚.
bool isNumberCharacter(QStringView character)
{
    const char32_t first = character.toUcs4().value(0);
    switch (QChar::category(first)) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return isHanNumeral(first);
    }
}

} // namespace

YearInput readYearInput(const QString &text)
{
    QString cleaned;
    int kept = 0;
    for (const QString &character : UnicodeText::characters(text)) {
        if (kept == 4)
            break;
        if (isNumberCharacter(character)) {
            cleaned += character;
            ++kept;
        }
    }
    if (cleaned != text)
        return {cleaned, std::nullopt};
    if (kept != 4)
        return {};
    // Digits of any script count ("２０２５" is 2025); other numerals stay as typed, no year.
    const QString ascii = Numbers::asciiNumberText(cleaned);
    if (ascii.size() != 4 || !std::all_of(ascii.begin(), ascii.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {};
    const int year = ascii.toInt();
    if (year < minimumYear || year > maximumYear)
        return {};
    return {std::nullopt, year};
}

std::optional<QString> yearInputRefusal(const QString &typed, bool editingFinished)
{
    if (typed.isEmpty())
        return std::nullopt;
    // The numerals past the fourth, which the box does not keep.
    QString dropped;
    qsizetype numbers = 0;
    for (const QString &character : UnicodeText::characters(typed)) {
        if (isNumberCharacter(character) && ++numbers > 4)
            dropped += character;
    }
    const std::optional<QString> replacement = readYearInput(typed).replacement;
    const QString cleaned = replacement.value_or(typed);
    // The four kept make a year: it applies, and what was dropped is said all the same.
    if (readYearInput(cleaned).year)
        return dropped.isEmpty() ? std::nullopt : std::optional(u"最多四位，已舍去多输入的「"_s + dropped + u"」"_s);
    const QString ascii = Numbers::asciiNumberText(cleaned);
    const bool fourDigits =
        ascii.size() == 4 && std::all_of(ascii.begin(), ascii.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Fewer than four numerals, none dropped: a year still being typed.
    if (UnicodeText::characters(cleaned).size() < 4 && !replacement && !editingFinished)
        return std::nullopt;
    const QString why = fourDigits ? u"年份需在 1900–2100 之间"_s : u"年份需四位数字"_s;
    return dropped.isEmpty() ? why : u"最多四位，"_s + why;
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
