#include "ViewModels/Editors/TradeDate.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Zones with and without daylight saving, a half-hour change, and one whose
// clocks used to jump at midnight.
const char *const kZones[] = {"UTC", "Asia/Shanghai", "America/New_York", "America/Los_Angeles", "Europe/London",
                              "Australia/Lord_Howe", "America/Sao_Paulo"};

QTimeZone zone(const char *id)
{
    const QTimeZone out(id);
    EXPECT_TRUE(out.isValid()) << id << " missing from tzdata";
    return out;
}

QDateTime at(int y, int mo, int d, int h, int mi, int s, const QTimeZone &z, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), z);
}

// The local day and time an instant shows in the zone, "2025-03-07 09:05:00.000".
std::string local(const std::optional<QDateTime> &instant, const QTimeZone &z)
{
    if (!instant)
        return "none";
    return instant->toTimeZone(z).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s).toStdString();
}

} // namespace

TEST(TradeDate, theDayTextIsTheGregorianDayInTheZoneInAsciiDigits)
{
    const QLocale previous;
    // A locale with digits of its own must not reach the text.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    for (const char *id : kZones) {
        const QTimeZone z = zone(id);
        EXPECT_EQ(TradeDate::dayText(at(2025, 3, 7, 9, 5, 0, z), z), u"2025-03-07"_s) << id;
        // The calendar year, not the week-based one.
        EXPECT_EQ(TradeDate::dayText(at(2024, 12, 30, 23, 59, 59, z), z), u"2024-12-30"_s) << id;
        EXPECT_EQ(TradeDate::yearText(at(2025, 1, 1, 0, 30, 0, z), z), u"2025"_s) << id;
    }
    // The same instant is another day elsewhere.
    const QDateTime instant = at(2025, 3, 7, 20, 0, 0, QTimeZone::utc());
    EXPECT_EQ(TradeDate::dayText(instant, zone("Asia/Shanghai")), u"2025-03-08"_s);
    EXPECT_EQ(TradeDate::dayText(instant, zone("America/Los_Angeles")), u"2025-03-07"_s);
    QLocale::setDefault(previous);
}

TEST(TradeDate, aNewYearOrMonthKeepsTheDayWhereItExistsAndTheTimeToTheSecond)
{
    struct Case {
        QDate from;
        std::optional<int> year, month;
        QDate to;
    };
    const Case cases[] = {
        {{2024, 1, 31}, std::nullopt, 2, {2024, 2, 29}},
        {{2023, 1, 31}, std::nullopt, 2, {2023, 2, 28}},
        {{2024, 2, 29}, 2023, std::nullopt, {2023, 2, 28}},
        {{2024, 2, 29}, 2028, std::nullopt, {2028, 2, 29}},
        {{2025, 5, 31}, std::nullopt, 6, {2025, 6, 30}},
        {{2025, 3, 7}, std::nullopt, 3, {2025, 3, 7}},
        {{2025, 10, 15}, 1900, 1, {1900, 1, 15}},
    };
    for (const char *id : kZones) {
        const QTimeZone z = zone(id);
        for (const Case &c : cases) {
            const QDateTime from(c.from, QTime(14, 35, 27, 640), z);
            const auto moved = TradeDate::withYearMonth(from, c.year, c.month, z);
            EXPECT_EQ(local(moved, z), QString(c.to.toString(Qt::ISODate) + u" 14:35:27.000"_s).toStdString())
                << id << " from " << c.from.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(TradeDate, stepsOfWholeMonthsClampTheDayWithoutSpringingBack)
{
    for (const char *id : kZones) {
        const QTimeZone z = zone(id);
        const QDateTime jan31 = at(2025, 1, 31, 14, 35, 0, z);
        const auto feb = TradeDate::shiftedByMonths(jan31, 1, z);
        EXPECT_EQ(local(feb, z), "2025-02-28 14:35:00.000") << id;
        EXPECT_EQ(local(TradeDate::shiftedByMonths(*feb, 1, z), z), "2025-03-28 14:35:00.000") << id;
        EXPECT_EQ(local(TradeDate::shiftedByMonths(at(2024, 3, 31, 9, 0, 0, z), -1, z), z), "2024-02-29 09:00:00.000")
            << id;
        EXPECT_EQ(local(TradeDate::shiftedByMonths(at(2025, 12, 15, 9, 0, 0, z), 1, z), z), "2026-01-15 09:00:00.000")
            << id;
        EXPECT_EQ(local(TradeDate::shiftedByMonths(at(2026, 1, 15, 9, 0, 0, z), -1, z), z), "2025-12-15 09:00:00.000")
            << id;
    }
}

TEST(TradeDate, aDayKeepsTheTimeOfDayAcrossDaylightSavingChanges)
{
    const QTimeZone newYork = zone("America/New_York");
    // Across the spring change the day is 23 hours long, yet the clock time stays.
    const QDateTime before = at(2025, 3, 8, 12, 0, 0, newYork);
    const auto after = TradeDate::onDay(before, QDate(2025, 3, 10), newYork);
    EXPECT_EQ(local(after, newYork), "2025-03-10 12:00:00.000");
    EXPECT_EQ(before.secsTo(*after), 2 * 86400 - 3600);

    // 02:30 does not exist on 9 March 2025 there: it lands an hour later.
    EXPECT_EQ(local(TradeDate::onDay(at(2025, 3, 8, 2, 30, 0, newYork), QDate(2025, 3, 9), newYork), newYork),
              "2025-03-09 03:30:00.000");
    EXPECT_EQ(local(TradeDate::withYearMonth(at(2025, 2, 9, 2, 30, 0, newYork), std::nullopt, 3, newYork), newYork),
              "2025-03-09 03:30:00.000");

    // In the repeated hour of 2 November the chosen instant stays the one it was.
    const QDateTime firstOneThirty = QDateTime(QDate(2025, 11, 2), QTime(1, 30), QTimeZone(-4 * 3600));
    const auto same = TradeDate::onDay(firstOneThirty, QDate(2025, 11, 2), newYork);
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, firstOneThirty);
    EXPECT_EQ(local(TradeDate::onDay(firstOneThirty, QDate(2025, 11, 3), newYork), newYork), "2025-11-03 01:30:00.000");

    // Lord Howe moves its clocks by half an hour.
    const QTimeZone lordHowe = zone("Australia/Lord_Howe");
    EXPECT_EQ(local(TradeDate::onDay(at(2025, 10, 4, 2, 10, 0, lordHowe), QDate(2025, 10, 5), lordHowe), lordHowe),
              "2025-10-05 02:40:00.000");

    // São Paulo's clocks once jumped at midnight: that day began at 01:00.
    const QTimeZone saoPaulo = zone("America/Sao_Paulo");
    EXPECT_EQ(local(TradeDate::onDay(at(2018, 11, 3, 0, 30, 0, saoPaulo), QDate(2018, 11, 4), saoPaulo), saoPaulo),
              "2018-11-04 01:30:00.000");
}

TEST(TradeDate, theGridIsSixWeeksFromTheSundayOnOrBeforeTheFirst)
{
    struct Case {
        QDate selected;
        const char *firstId;
        const char *lastId;
        int leadingOtherMonth;
        int daysInMonth;
    };
    const Case cases[] = {
        {{2026, 2, 14}, "2026-02-01", "2026-03-14", 0, 28},  // 1 February 2026 is a Sunday
        {{2025, 11, 20}, "2025-10-26", "2025-12-06", 6, 30}, // a Saturday
        {{2026, 1, 1}, "2025-12-28", "2026-02-07", 4, 31},   // a Thursday
        {{2024, 2, 29}, "2024-01-28", "2024-03-09", 4, 29},
    };
    for (const char *id : kZones) {
        const QTimeZone z = zone(id);
        for (const Case &c : cases) {
            const QList<TradeDate::CalendarDayCell> cells =
                TradeDate::calendarDayCells(QDateTime(c.selected, QTime(23, 30), z), z);
            ASSERT_EQ(cells.size(), 42);
            EXPECT_EQ(cells.first().id, QLatin1StringView(c.firstId)) << id;
            EXPECT_EQ(cells.last().id, QLatin1StringView(c.lastId)) << id;
            int current = 0;
            int selected = 0;
            for (qsizetype i = 0; i < cells.size(); ++i) {
                const auto &cell = cells[i];
                EXPECT_EQ(cell.calendarDate.dayOfWeek() % 7, i % 7) << "Sunday first";
                EXPECT_EQ(cell.isCurrentMonth, i >= c.leadingOtherMonth && i < c.leadingOtherMonth + c.daysInMonth);
                EXPECT_EQ(cell.day, cell.calendarDate.day());
                EXPECT_EQ(cell.date, cell.calendarDate.startOfDay(z));
                current += cell.isCurrentMonth;
                if (cell.isSelected) {
                    ++selected;
                    EXPECT_EQ(cell.calendarDate, c.selected);
                }
            }
            EXPECT_EQ(current, c.daysInMonth);
            EXPECT_EQ(selected, 1);
        }
    }
    // A day the zone skipped keeps its place in the grid but cannot be chosen.
    const QTimeZone apia = zone("Pacific/Apia");
    const auto cells = TradeDate::calendarDayCells(at(2011, 12, 20, 10, 0, 0, apia), apia);
    ASSERT_EQ(cells.size(), 42);
    const auto skipped = std::find_if(cells.begin(), cells.end(), [](const auto &cell) { return cell.id == u"2011-12-30"_s; });
    ASSERT_NE(skipped, cells.end());
    EXPECT_FALSE(skipped->date.isValid());
    EXPECT_FALSE(TradeDate::onDay(at(2011, 12, 20, 10, 0, 0, apia), QDate(2011, 12, 30), apia));
}

TEST(TradeDate, theYearInputKeepsItsNumbersAndAppliesFourDigitYearsInRange)
{
    using Y = TradeDate::YearInput;
    const std::pair<QString, Y> cases[] = {
        {u"2025"_s, {std::nullopt, 2025}},
        {u"202"_s, {}},
        {u""_s, {}},
        {u"2025年"_s, {u"2025"_s, std::nullopt}},
        {u"20255"_s, {u"2025"_s, std::nullopt}},
        {u"-2025"_s, {u"2025"_s, std::nullopt}},
        {u"1900"_s, {std::nullopt, 1900}},
        {u"2100"_s, {std::nullopt, 2100}},
        {u"1899"_s, {}},
        {u"2101"_s, {}},
        {u"02025"_s, {u"0202"_s, std::nullopt}},
        // Letters go; every numeral stays, cut to four.
        {u"abc"_s, {u""_s, std::nullopt}},
        {u"２０２５年"_s, {u"２０２５"_s, std::nullopt}},
        {u"二〇二五年"_s, {u"二〇二五"_s, std::nullopt}},
        {u"20⅚"_s, {}},
        {u"〇"_s, {}},
        // Full-width digits are the same year; Han numerals are kept but give none.
        {u"２０２５"_s, {std::nullopt, 2025}},
        {u"２０25"_s, {std::nullopt, 2025}},
        {u"二〇二五"_s, {}},
        {u"二〇25"_s, {}},
        {u"٢٠٢٥"_s, {std::nullopt, 2025}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(TradeDate::readYearInput(text), expected) << text.toStdString();
}

// The year box waits for a year being typed: fewer than four digits are said only once the editing has ended,
// unless a character typed was dropped.
TEST(TradeDate, aYearStillBeingTypedIsRefusedOnlyOnceTheEditingEnds)
{
    const struct {
        QString typed;
        std::optional<QString> typing, finished;
    } cases[] = {
        {u""_s, std::nullopt, std::nullopt},
        {u"2"_s, std::nullopt, u"年份需四位数字"_s},
        {u"202"_s, std::nullopt, u"年份需四位数字"_s},
        {u"2025"_s, std::nullopt, std::nullopt},
        {u"1899"_s, u"年份需在 1900–2100 之间"_s, u"年份需在 1900–2100 之间"_s},
        {u"20a"_s, u"年份需四位数字"_s, u"年份需四位数字"_s},
        // The four kept make a year; the fifth digit is said at once.
        {u"20259"_s, u"最多四位，已舍去多输入的「9」"_s, u"最多四位，已舍去多输入的「9」"_s},
        {u"2025年12"_s, u"最多四位，已舍去多输入的「12」"_s, u"最多四位，已舍去多输入的「12」"_s},
        {u"99999"_s, u"最多四位，年份需在 1900–2100 之间"_s, u"最多四位，年份需在 1900–2100 之间"_s},
        {u"二〇二五"_s, u"年份需四位数字"_s, u"年份需四位数字"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TradeDate::yearInputRefusal(c.typed, false), c.typing) << c.typed.toStdString();
        EXPECT_EQ(TradeDate::yearInputRefusal(c.typed, true), c.finished) << c.typed.toStdString();
    }
}
