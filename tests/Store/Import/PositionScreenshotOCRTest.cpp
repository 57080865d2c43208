/*
 * Feeds text fragments placed on a page to the screenshot reader and compares the holdings it
 * finds, written as "name value change", with the expected ones. Fragments come from JSON fixtures
 * in pixels or are placed directly in fractions of the page, where y grows upward, so a larger y
 * stands higher on the page. Calling positions() gives the holdings alone, while table() also
 * gives the rows that could not be read whole and whether the list goes on beyond the picture.
 * Many cases check that a row in doubt is named as unread instead of being imported with a guessed
 * figure.
 */
#include "ScreenshotPages.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace PositionScreenshotOCR;
using namespace ScreenshotPages;

namespace {

// tests/data/ocr/*.json: {"imageSize": [w, h], "fragments": [[text, left,
// top, width, height], ...] in pixels from the top-left corner, "expected":
// [[name, value, change], ...], and "unread": [row, ...] when the page has
// rows that cannot be read whole}.
struct FragmentFixture {
    QString file;
    QList<Fragment> fragments;
    // Holdings are kept as the text that row() makes of them, so expected and found rows go
    // through the same number formatting before they are compared.
    QStringList expected;
    QStringList unread;
};

// Reads the fixtures in file name order. Nothing here reports a broken file: Qt's JSON classes
// turn missing keys and failed parses into empty lists and zeros, so the test using the result
// checks that each fixture has fragments.
QList<FragmentFixture> fragmentFixtures()
{
    QList<FragmentFixture> fixtures;
    const QDir folder(TestEnvironment::dataPath(u"ocr"_s));
    for (const QString &file : folder.entryList({u"*.json"_s}, QDir::Files, QDir::Name)) {
        const QJsonObject json = QJsonDocument::fromJson(TestEnvironment::dataFile(u"ocr/"_s + file)).object();
        const QJsonArray size = json.value("imageSize"_L1).toArray();
        const QSizeF imageSize(size.at(0).toDouble(), size.at(1).toDouble());
        FragmentFixture fixture{file, {}, {}, {}};
        for (const QJsonValue &value : json.value("unread"_L1).toArray())
            fixture.unread.append(value.toString());
        for (const QJsonValue &value : json.value("fragments"_L1).toArray()) {
            const QJsonArray f = value.toArray();
            // Fixture boxes are measured in pixels from the top, and fromPixels turns them into
            // page fractions measured from the bottom, the form the reader works with.
            fixture.fragments.append(Fragment::fromPixels(
                f.at(0).toString(), QRectF(f.at(1).toDouble(), f.at(2).toDouble(), f.at(3).toDouble(), f.at(4).toDouble()),
                imageSize));
        }
        for (const QJsonValue &value : json.value("expected"_L1).toArray()) {
            const QJsonArray r = value.toArray();
            Position position;
            position.name = r.at(0).toString();
            position.value = r.at(1).toDouble();
            position.change = r.at(2).toDouble();
            fixture.expected.append(row(position));
        }
        fixtures.append(fixture);
    }
    return fixtures;
}

struct RowsCase {
    const char *what;
    QList<Fragment> fragments;
    QStringList rows;
};

// Looks at the holdings only. An empty list of rows therefore says that nothing was imported, not
// whether the row was named as unread; cases that care about that use expectTables.
void expectRows(const QList<RowsCase> &cases)
{
    for (const RowsCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rows(positions(c.fragments)), c.rows);
    }
}

TEST(PositionScreenshotOCR, fragmentFixturesGiveTheirRows)
{
    const QList<FragmentFixture> fixtures = fragmentFixtures();
    // Without a lower bound, a wrong data folder would give no fixtures and the loop below would
    // pass without testing anything.
    ASSERT_GE(fixtures.size(), 5);
    for (const FragmentFixture &fixture : fixtures) {
        SCOPED_TRACE(fixture.file.toStdString());
        // Catches a fixture that failed to parse: with no fragments and no expected rows it would
        // otherwise compare equal.
        EXPECT_FALSE(fixture.fragments.isEmpty());
        EXPECT_EQ(rows(positions(fixture.fragments)), fixture.expected);
        const Table read = table(fixture.fragments);
        // Every row of these pages is read but those the fixture names.
        EXPECT_EQ(labels(read.unreadRows), fixture.unread);
        // Every fragment with a name or a figure inside the table became something, and every
        // row named as unread shows what it is and a figure of it.
        QStringList left;
        for (const Fragment &fragment : unaccounted(read))
            left.append(fragment.text);
        EXPECT_EQ(left, QStringList());
        for (const UnreadRow &row : read.unreadRows)
            EXPECT_TRUE((!row.name.isEmpty() || !row.code.isEmpty() || !row.changeText.isEmpty())
                        && (row.value || row.change || !row.figureText.isEmpty()))
                << row.label().toStdString();
    }
}

TEST(PositionScreenshotOCR, rowsReadOnlyInPartAreNamedNotDropped)
{
    // One-line rows: name, value, change, quantity; a code and a price under each name.
    const auto page = [](const QList<Fragment> &middle) {
        // The middle rows stand between two rows that read well, at 0.85 and 0.6, so figures that
        // spill into a neighbour on either side show up. The heading and total above and the
        // profit and record count below hold figures too, and none of them may become a holding or
        // an unread row.
        QList<Fragment> fragments{at(u"网上股票交易系统"_s, 0.02, 0.97), at(u"总资产 999,980.81"_s, 0.02, 0.93, 0.5),
                                  at(u"证券名称 市值 涨跌幅 持仓"_s, 0.02, 0.9, 0.9),
                                  at(u"港铁公司 12,677.47 -4.82% 25000"_s, 0.02, 0.85, 0.9), at(u"00066 0.507"_s, 0.02, 0.83, 0.4)};
        fragments += middle;
        fragments += {at(u"麦当劳 22,065.65 +9.76% 500"_s, 0.02, 0.6, 0.9), at(u"MCD 44.131"_s, 0.02, 0.58, 0.4),
                      at(u"当日盈亏 -1,234.56 -0.24%"_s, 0.02, 0.5, 0.6), at(u"共 19 条记录 12"_s, 0.02, 0.45, 0.3)};
        return fragments;
    };
    // Each damaged row is missing something different. "-3.959" has no percent sign, so it is not
    // taken as a change, and the row is named without one. In the last case "高 4" is no name, so
    // the row above ends up with a second change, +0.44%. That row keeps its own 7.96, and the
    // stray figures are reported by their change because there is no name to label them with.
    expectTables({
        {"every row read", page({at(u"奈飞 81.87 +7.96% 5000"_s, 0.02, 0.75, 0.9), at(u"NFLX 0.016"_s, 0.02, 0.73, 0.4)}),
         {u"港铁公司 12677.47 -4.82"_s, u"奈飞 81.87 7.96"_s, u"麦当劳 22065.65 9.76"_s}, {}},
        {"a change read without its percent sign",
         page({at(u"恒生银行 49,282.06 -3.959 300"_s, 0.02, 0.75, 0.9), at(u"00011 164.274"_s, 0.02, 0.73, 0.4)}),
         {u"港铁公司 12677.47 -4.82"_s, u"麦当劳 22065.65 9.76"_s}, {u"恒生银行"_s}},
        {"a row read as one run, its name and figures without a space",
         page({at(u"陕西煤业192,072,91+13.097 5000"_s, 0.02, 0.75, 0.9), at(u"601225 38.415"_s, 0.02, 0.73, 0.4)}),
         {u"港铁公司 12677.47 -4.82"_s, u"麦当劳 22065.65 9.76"_s}, {u"陕西煤业"_s}},
        {"a name read as no name: its figures fall to the row above",
         page({at(u"奈飞 81.87 +7.96% 5000"_s, 0.02, 0.75, 0.9), at(u"NFLX 0.016"_s, 0.02, 0.73, 0.4),
               at(u"高 4 32,777.16 +0.44% 500"_s, 0.02, 0.7, 0.9), at(u"GS 65.554"_s, 0.02, 0.68, 0.4)}),
         {u"港铁公司 12677.47 -4.82"_s, u"奈飞 81.87 7.96"_s, u"麦当劳 22065.65 9.76"_s}, {u"涨跌幅 +0.44% 的一行"_s}},
    });
}

TEST(PositionScreenshotOCR, aSecondPercentageUnderEveryRowIsNoUnreadRow)
{
    // Two-line rows whose second line carries the holding's profit in percent too.
    const Table read = table({at(u"贵州茅台 1,800.50 +1.20%"_s, 0.02, 0.8, 0.9), at(u"600519 +210.00 +13.20%"_s, 0.02, 0.78, 0.9),
                              at(u"招商银行 12,345.60 -0.50%"_s, 0.02, 0.7, 0.9), at(u"600036 -35.00 -2.10%"_s, 0.02, 0.68, 0.9),
                              at(u"腾讯控股 56,789.10 +1.23%"_s, 0.02, 0.6, 0.9), at(u"00700 +1.00 +0.01%"_s, 0.02, 0.58, 0.9)});
    EXPECT_EQ(rows(read.positions), (QStringList{u"贵州茅台 1800.5 1.2"_s, u"招商银行 12345.6 -0.5"_s, u"腾讯控股 56789.1 1.23"_s}));
    EXPECT_EQ(labels(read.unreadRows), QStringList());
}

TEST(PositionScreenshotOCR, accountFiguresAndTotalsAreNoHoldings)
{
    // One plain holding at 0.7, to which each case adds a line above or below. The added lines
    // carry an amount and a signed percentage just as a holding does, so it is their wording that
    // has to rule them out. They must not turn up among the unread rows either.
    const QList<Fragment> holding{at(u"贵州茅台"_s, 0.02, 0.7), at(u"1,234.00"_s, 0.45, 0.7), at(u"+2.35%"_s, 0.75, 0.7)};
    const auto with = [&](const QList<Fragment> &more) { return holding + more; };
    expectTables({
        {"today's earnings above the table",
         with({at(u"今日收益"_s, 0.02, 0.9), at(u"+1,234.56"_s, 0.45, 0.9), at(u"+0.52%"_s, 0.75, 0.9)}),
         {u"贵州茅台 1234 2.35"_s}, {}},
        {"a totals row below it", with({at(u"合计 5,678.00 +1.10%"_s, 0.02, 0.6, 0.9)}), {u"贵州茅台 1234 2.35"_s}, {}},
        {"an account line", with({at(u"资金账户 88,000.00 -0.20%"_s, 0.02, 0.9, 0.9)}), {u"贵州茅台 1234 2.35"_s}, {}},
        {"an English total", with({at(u"Total 5,678.00 +1.10%"_s, 0.02, 0.6, 0.9)}), {u"贵州茅台 1234 2.35"_s}, {}},
    });
}

TEST(PositionScreenshotOCR, codesBesideOrUnderANameAreNeitherItsValueNorANameOfTheirOwn)
{
    // A code such as 600519 is a number standing between the name and the amount, so taking the
    // first number after the name would import it as the value. The same goes for the quantity 100
    // before 171,234.00. With the ticker under the name, the figures are level with the ticker,
    // which must not start a row of its own: the result still belongs to the name at 0.7, not to
    // the line at 0.68.
    expectTables({
        {"code in the box of the row", {at(u"贵州茅台 600519 1,234.00 +2.35%"_s, 0.02, 0.7, 0.9)},
         {u"贵州茅台 1234 2.35"_s}, {}},
        {"code in a box of its own beside the name",
         {at(u"贵州茅台"_s, 0.02, 0.7, 0.15), at(u"600519"_s, 0.2, 0.7, 0.1), at(u"1,234.00"_s, 0.45, 0.7),
          at(u"+2.35%"_s, 0.75, 0.7)},
         {u"贵州茅台 1234 2.35"_s}, {}},
        {"code before the name", {at(u"600519 贵州茅台 1,234.00 +2.35%"_s, 0.02, 0.7, 0.9)}, {u"贵州茅台 1234 2.35"_s}, {}},
        {"ticker beside the name", {at(u"苹果 AAPL 98,765.43 +0.67%"_s, 0.02, 0.7, 0.9)}, {u"苹果 98765.43 0.67"_s}, {}},
        {"ticker under the name, the figures beside the ticker",
         {at(u"苹果"_s, 0.02, 0.7, 0.1), at(u"AAPL"_s, 0.02, 0.68, 0.1), at(u"98,765.43"_s, 0.45, 0.68),
          at(u"+0.67%"_s, 0.75, 0.68), at(u"腾讯控股"_s, 0.02, 0.6, 0.1), at(u"00700"_s, 0.02, 0.58, 0.1),
          at(u"56,789.00"_s, 0.45, 0.58), at(u"-2.34%"_s, 0.75, 0.58)},
         {u"苹果 98765.43 0.67"_s, u"腾讯控股 56789 -2.34"_s}, {}},
        {"a quantity before the value",
         {at(u"贵州茅台"_s, 0.02, 0.7), at(u"100"_s, 0.3, 0.7, 0.05), at(u"171,234.00"_s, 0.45, 0.7), at(u"+1.23%"_s, 0.75, 0.7)},
         {u"贵州茅台 171234 1.23"_s}, {}},
    });
}

TEST(PositionScreenshotOCR, theChangeMayStandBeforeTheValueOrInAPillOfItsOwn)
{
    // In the second case the change stands at 0.685, between the row's lines at 0.7 and 0.67, and
    // so is level with neither. It has to go to the row around it, although the value is on the
    // upper line. The numbers after 持仓 on the lower line are quantities and must not replace that
    // value.
    expectTables({
        {"change before value", {at(u"贵州茅台 +2.35% 1,234.00"_s, 0.02, 0.7, 0.9)}, {u"贵州茅台 1234 2.35"_s}, {}},
        {"a pill between a row's two lines, read as a line of its own",
         {at(u"贵州茅台"_s, 0.02, 0.7), at(u"1,234.00"_s, 0.45, 0.7), at(u"+2.35%"_s, 0.8, 0.685, 0.1),
          at(u"600519"_s, 0.02, 0.67), at(u"持仓 100"_s, 0.45, 0.67),
          at(u"招商银行"_s, 0.02, 0.6), at(u"34,567.80"_s, 0.45, 0.6), at(u"-0.50%"_s, 0.8, 0.585, 0.1),
          at(u"600036"_s, 0.02, 0.57), at(u"持仓 1000"_s, 0.45, 0.57)},
         {u"贵州茅台 1234 2.35"_s, u"招商银行 34567.8 -0.5"_s}, {}},
    });
}

TEST(PositionScreenshotOCR, theHeaderNamesTheValueAndChangeColumns)
{
    // A desktop table with a cost before the value and a profit in percent before the day's change.
    const auto row = [](const QString &name, const char16_t *cost, const char16_t *value, const char16_t *profit,
                        const char16_t *change, double y) {
        return QList<Fragment>{at(name, 0.02, y, 0.15), at(QString::fromUtf16(cost), 0.22, y, 0.1),
                               at(QString::fromUtf16(value), 0.4, y, 0.12), at(QString::fromUtf16(profit), 0.6, y, 0.08),
                               at(QString::fromUtf16(change), 0.8, y, 0.07)};
    };
    // Both percentages of a row are signed and look alike, +13.20% and +1.23% in the first row, so
    // their form cannot tell profit from change. Their column has to.
    const QList<Fragment> rows = row(u"贵州茅台"_s, u"1,500.000", u"171,234.00", u"+13.20%", u"+1.23%", 0.8)
        + row(u"招商银行"_s, u"36.120", u"34,567.80", u"-4.30%", u"-0.50%", 0.75);
    // The headings do not start exactly where the figures do. The value heading spans 0.42 to 0.50
    // over figures from 0.40 to 0.52, and the change heading spans 0.78 to 0.88 over figures from
    // 0.80 to 0.87. Matching by equal left edges would therefore miss both columns.
    const QList<Fragment> header{at(u"名称"_s, 0.02, 0.85, 0.05), at(u"成本价"_s, 0.22, 0.85, 0.06),
                                 at(u"最新市值"_s, 0.42, 0.85, 0.08), at(u"盈亏比例"_s, 0.6, 0.85, 0.08),
                                 at(u"当日涨跌幅"_s, 0.78, 0.85, 0.1)};
    expectTables({
        {"named by the header", header + rows, {u"贵州茅台 171234 1.23"_s, u"招商银行 34567.8 -0.5"_s}, {}},
        {"without a header, two figures that could be the value: named, not guessed",
         rows, {}, {u"贵州茅台"_s, u"招商银行"_s}},
    });
}

TEST(PositionScreenshotOCR, rowsAreReadWhereverTheLayoutPutsTheirFigures)
{
    // In the first layout the menu items at x 0.02 share their y with the rows, so the leftmost
    // text of a line is not its name; the name column starts at 0.3. In the third, the two lines
    // are only 0.005 apart and merge into one, which puts 200, 283.945 and 270.000 beside the
    // value. In the fourth, the change at 0.786 is level with the lower line at 0.785, yet the
    // value must come from the upper line at 0.8 and not be the quantity 200.
    expectTables({
        {"a menu beside the table, its items level with the rows",
         {at(u"持仓"_s, 0.02, 0.9, 0.05), at(u"证券代码"_s, 0.2, 0.9, 0.06), at(u"证券名称"_s, 0.3, 0.9, 0.06),
          at(u"成本价"_s, 0.45, 0.9, 0.05), at(u"涨跌幅"_s, 0.6, 0.9, 0.05), at(u"最新市值"_s, 0.75, 0.9, 0.06),
          at(u"自选"_s, 0.02, 0.85, 0.05), at(u"600519"_s, 0.2, 0.85, 0.06), at(u"贵州茅台"_s, 0.3, 0.85, 0.08),
          at(u"1,500.000"_s, 0.45, 0.85, 0.07), at(u"+1.23%"_s, 0.6, 0.85, 0.05), at(u"171,234.00"_s, 0.75, 0.85, 0.08),
          at(u"交割单"_s, 0.02, 0.8, 0.05), at(u"600036"_s, 0.2, 0.8, 0.06), at(u"招商银行"_s, 0.3, 0.8, 0.08),
          at(u"36.120"_s, 0.45, 0.8, 0.07), at(u"-0.50%"_s, 0.6, 0.8, 0.05), at(u"34,567.80"_s, 0.75, 0.8, 0.08),
          at(u"合计"_s, 0.2, 0.75, 0.05), at(u"205,801.80"_s, 0.75, 0.75, 0.08)},
         {u"贵州茅台 171234 1.23"_s, u"招商银行 34567.8 -0.5"_s}, {}},
        {"code beside the name and the change on the first line, the value labelled on the second",
         {at(u"贵州茅台 600519"_s, 0.04, 0.8, 0.3), at(u"+2.35%"_s, 0.85, 0.8, 0.1),
          at(u"市值 1,234.00"_s, 0.04, 0.78, 0.25), at(u"盈亏 +12.00"_s, 0.7, 0.78, 0.25),
          at(u"招商银行 600036"_s, 0.04, 0.7, 0.3), at(u"-0.50%"_s, 0.85, 0.7, 0.1),
          at(u"市值 34,567.80"_s, 0.04, 0.68, 0.25), at(u"盈亏 -1,200.00"_s, 0.7, 0.68, 0.25)},
         {u"贵州茅台 1234 2.35"_s, u"招商银行 34567.8 -0.5"_s}, {}},
        {"a two-line row read as one line, the market's badge before the code",
         {at(u"名称/代码"_s, 0.04, 0.9, 0.1), at(u"市值/数量"_s, 0.4, 0.9, 0.1), at(u"现价/成本"_s, 0.6, 0.9, 0.1),
          at(u"今日涨跌"_s, 0.8, 0.9, 0.1), at(u"腾讯控股"_s, 0.04, 0.8, 0.15), at(u"HK 00700"_s, 0.04, 0.795, 0.1),
          at(u"56,789.00"_s, 0.4, 0.8, 0.12), at(u"200"_s, 0.45, 0.795, 0.05), at(u"283.945"_s, 0.6, 0.8, 0.1),
          at(u"270.000"_s, 0.6, 0.795, 0.1), at(u"-2.34%"_s, 0.8, 0.798, 0.1)},
         {u"腾讯控股 56789 -2.34"_s}, {}},
        {"a change set between a row's two lines read with the second, the quantity under the value",
         {at(u"名称/代码"_s, 0.04, 0.9, 0.1), at(u"市值/数量"_s, 0.4, 0.9, 0.1), at(u"涨跌幅"_s, 0.62, 0.9, 0.08),
          at(u"腾讯控股"_s, 0.04, 0.8, 0.15), at(u"56,789.00"_s, 0.4, 0.8, 0.12), at(u"00700"_s, 0.04, 0.785, 0.1),
          at(u"200"_s, 0.45, 0.785, 0.05), at(u"-2.34%"_s, 0.62, 0.786, 0.08),
          at(u"招商银行"_s, 0.04, 0.75, 0.15), at(u"34,567.80"_s, 0.4, 0.75, 0.12), at(u"600036"_s, 0.04, 0.735, 0.1),
          at(u"1000"_s, 0.45, 0.735, 0.05), at(u"+0.50%"_s, 0.62, 0.736, 0.08)},
         {u"腾讯控股 56789 -2.34"_s, u"招商银行 34567.8 0.5"_s}, {}},
    });
}

TEST(PositionScreenshotOCR, aSignTheTextDoesNotShowIsNeverGuessed)
{
    // These two rows set the page's habit: a rise is printed with a plus, and a zero needs no
    // sign. On such a page an unsigned 20.97% may be a fall whose minus was not read, so the row
    // is named as unread. In the last case the page prints its rise of 2.35% without a sign, and
    // there a missing sign does mean a rise.
    const QList<Fragment> signedRows{at(u"贵州茅台 1,234.00 +2.35%"_s, 0.02, 0.8, 0.9),
                                     at(u"招商银行 34,567.80 0.00%"_s, 0.02, 0.75, 0.9)};
    expectTables({
        {"an en dash is a minus", signedRows + QList{at(u"恒生银行 4,321.00 –20.97%"_s, 0.02, 0.7, 0.9)},
         {u"贵州茅台 1234 2.35"_s, u"招商银行 34567.8 0"_s, u"恒生银行 4321 -20.97"_s}, {}},
        {"a full-width hyphen too", signedRows + QList{at(u"恒生银行 4,321.00 －20.97%"_s, 0.02, 0.7, 0.9)},
         {u"贵州茅台 1234 2.35"_s, u"招商银行 34567.8 0"_s, u"恒生银行 4321 -20.97"_s}, {}},
        {"unsigned where the page signs its rises", signedRows + QList{at(u"恒生银行 4,321.00 20.97%"_s, 0.02, 0.7, 0.9)},
         {u"贵州茅台 1234 2.35"_s, u"招商银行 34567.8 0"_s}, {u"恒生银行"_s}},
        {"a page that signs only its falls",
         {at(u"贵州茅台 1,234.00 2.35%"_s, 0.02, 0.8, 0.9), at(u"恒生银行 4,321.00 -20.97%"_s, 0.02, 0.7, 0.9)},
         {u"贵州茅台 1234 2.35"_s, u"恒生银行 4321 -20.97"_s}, {}},
    });
}

TEST(PositionScreenshotOCR, aRowUnlikeTheOthersIsNamedNotImported)
{
    // The rows leave a gap at 0.7 for the one under test. That row is appended last but expected
    // third, so the results must follow the page from top to bottom, not the order of the
    // fragments. The bare "3" is printed unlike the other values, which have a thousands comma and
    // two decimals; "3,000.00" matches them, and so its Latin name is accepted.
    const QList<Fragment> page{at(u"贵州茅台 1,234.00 +2.35%"_s, 0.02, 0.8, 0.9),
                               at(u"招商银行 34,567.80 -0.50%"_s, 0.02, 0.75, 0.9),
                               at(u"腾讯控股 56,789.00 +1.23%"_s, 0.02, 0.65, 0.9)};
    expectTables({
        {"a stray name and a bare figure", page + QList{at(u"FF 3 +1.60%"_s, 0.02, 0.7, 0.9)},
         {u"贵州茅台 1234 2.35"_s, u"招商银行 34567.8 -0.5"_s, u"腾讯控股 56789 1.23"_s}, {u"涨跌幅 +1.60% 的一行"_s}},
        {"a Latin name with its figures printed as the others' is a holding",
         page + QList{at(u"AMD 3,000.00 +1.60%"_s, 0.02, 0.7, 0.9)},
         {u"贵州茅台 1234 2.35"_s, u"招商银行 34567.8 -0.5"_s, u"AMD 3000 1.6"_s, u"腾讯控股 56789 1.23"_s}, {}},
    });
}

// Neither row has a usable name or code, so each is reported by its change instead. That way the
// user still learns that a row was left out.
TEST(PositionScreenshotOCR, aNameCellThatNamesNoSecurityGivesNoHolding)
{
    // "HK$85,660.00" with its K$ lost; a lone letter beside a quantity.
    expectTables({
        {"a fragment of a currency", {at(u"H85,660.00"_s, 0.05, 0.8), at(u"-4.83%"_s, 0.5, 0.8)}, {}, {u"涨跌幅 -4.83% 的一行"_s}},
        {"a lone letter", {at(u"W"_s, 0.05, 0.7, 0.02), at(u"2,600"_s, 0.3, 0.7), at(u"+1.20%"_s, 0.5, 0.7)}, {},
         {u"涨跌幅 +1.20% 的一行"_s}},
    });
}

TEST(PositionScreenshotOCR, valuesInTenThousandsAreStoredAsPrinted)
{
    const QList<Position> found = positions({at(u"名称"_s, 0.05, 0.9), at(u"市值"_s, 0.4, 0.9), at(u"涨跌幅"_s, 0.7, 0.9),
                                             at(u"华夏收益债"_s, 0.05, 0.8), at(u"5.23万"_s, 0.4, 0.8), at(u"+0.01%"_s, 0.7, 0.8),
                                             at(u"余额宝"_s, 0.05, 0.7), at(u"2.47万"_s, 0.4, 0.7), at(u"+0.02%"_s, 0.7, 0.7)});
    // Stops here if a row is missing, since the lookups below need both.
    ASSERT_EQ(found.size(), 2);
    // 万 stands for ten thousand, so 5.23万 becomes 52300. The comparison is exact, and a remainder
    // left over from scaling would fail it.
    EXPECT_EQ(found.at(0).value, 52300.0);
    EXPECT_EQ(found.at(1).value, 24700.0);
}

TEST(PositionScreenshotOCR, whetherTheListGoesOnBeyondThePicture)
{
    // Two-line rows under a header whose change column is the page's own "盈亏%".
    const auto page = [](double shift, bool count) {
        // The shift moves the whole page, down when negative, and the count line claims four
        // holdings where three are drawn.
        QList<Fragment> fragments{at(u"名称/代码"_s, 0.03, 0.8 + shift, 0.15), at(u"市值/数量"_s, 0.4, 0.8 + shift, 0.15),
                                  at(u"盈亏/盈亏%"_s, 0.8, 0.8 + shift, 0.17)};
        if (count)
            fragments.append(at(u"持仓(4)"_s, 0.03, 0.86 + shift, 0.15));
        for (int i = 0; i < 3; ++i) {
            // The names stand at 0.72, 0.62 and 0.52 with their codes 0.03 lower, the last code at
            // 0.49. A shift of -0.52 puts the last name at 0 and its code at -0.03, past the
            // bottom edge.
            const double y = 0.72 + shift - 0.1 * i;
            // The digit at the end keeps the names apart, since a repeated name would be read only
            // once. Names are four, three and four characters long before it.
            fragments += {at(u"贵州茅台甲乙"_s.mid(0, 4 - (i % 2)) + QString::number(i), 0.03, y, 0.2),
                          at(u"1,234.00"_s, 0.4, y, 0.15), at(u"+12.00"_s, 0.8, y, 0.15), at(u"60051"_s + QString::number(i), 0.03, y - 0.03, 0.12),
                          at(u"100"_s, 0.45, y - 0.03, 0.05), at(u"+0.98%"_s, 0.82, y - 0.03, 0.13)};
        }
        return fragments;
    };
    struct Case {
        const char *what;
        QList<Fragment> fragments;
        PageContext context;
        ListContinues continues;
    };
    PageContext cut;
    // Measured from the top of the picture: 0.53 down is 0.47 in the fragments' upward measure,
    // right by the last code line at 0.49.
    cut.decodedDown = 0.53; // through the last row's lower line
    PageContext inked;
    // One value for each thousandth of the page's height, counted from the top. Entries 560 to 567
    // lie at about 0.44 in upward measure, below the last line at 0.49, where no fragment stands.
    inked.ink = QList<float>(1000, 0.0f);
    for (int row = 560; row < 568; ++row)
        inked.ink[row] = 0.2f; // half a line under the last row, with no box
    // The second flag says the list runs past the bottom of the picture, and three different signs
    // set it: a row at the edge, a file that ends early and ink that got no box. The third flag is
    // set when the page's own count exceeds the rows found.
    const QList<Case> cases{
        {"whole", page(0, false), {}, {}},
        {"its count says more rows", page(0, true), {}, {false, false, true}},
        {"the last row at the bottom edge", page(-0.52, false), {}, {false, true, false}},
        {"the file cut through the last row", page(0, false), cut, {false, true, false}},
        {"ink under the last row the recogniser gave no box", page(0, false), inked, {false, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Table read = table(c.fragments, c.context);
        EXPECT_EQ(read.listContinues, c.continues);
    }
    // The row the file's end cuts is named, never read whole, in the page's own word for its change.
    const Table read = table(page(0, false), cut);
    EXPECT_EQ(read.positions.size(), 2);
    ASSERT_EQ(read.unreadRows.size(), 1);
    EXPECT_EQ(read.unreadRows.first().cause, UnreadCause::cutByEdge);
    EXPECT_EQ(read.unreadRows.first().changeColumn, u"盈亏%"_s);
    // The last of the three rows, i = 2, has the code 600512, so this is the row held back. The
    // two above it are still imported.
    EXPECT_EQ(read.unreadRows.first().code, u"600512"_s);
}

TEST(PositionScreenshotOCR, aLineOfFiguresOverTheFirstRowIsNoneOfIts)
{
    const QList<Fragment> rows{at(u"贵州茅台"_s, 0.05, 0.8), at(u"180,050.00"_s, 0.4, 0.8), at(u"+1.23%"_s, 0.75, 0.8),
                               at(u"招商银行"_s, 0.05, 0.7), at(u"34,567.80"_s, 0.4, 0.7), at(u"-0.50%"_s, 0.75, 0.7)};
    // These figures stand in the same columns as the values and changes of the rows, at x 0.4 and
    // 0.75, and only 0.04 above the first one. Joined to it, they would replace 180,050.00 and
    // +1.23%. They have no name on their own line, and the header's words above them do not count
    // as one.
    const QList<Fragment> figures{at(u"1,234,567.89"_s, 0.4, 0.84), at(u"+0.56%"_s, 0.75, 0.84)};
    const QList<Fragment> header{at(u"名称"_s, 0.05, 0.88), at(u"市值"_s, 0.4, 0.88), at(u"涨跌幅"_s, 0.75, 0.88)};
    expectTables({
        {"without a header", figures + rows, {u"贵州茅台 180050 1.23"_s, u"招商银行 34567.8 -0.5"_s}, {}},
        {"under a header", header + figures + rows, {u"贵州茅台 180050 1.23"_s, u"招商银行 34567.8 -0.5"_s}, {}},
    });
}

TEST(PositionScreenshotOCR, degenerateBoxesEndInBoundedTime)
{
    // A box with neither width nor height once kept the reading going for minutes.
    const QSizeF page(1170, 2532);
    const Fragment value = Fragment::fromPixels(u"171,234.00"_s, QRectF(57, 1043, 175, 32), page);
    // In order: a point, a box without width, one without height, one with negative sides, and one
    // far larger than the page. Dividing by a box's size or stepping along it must hold up for
    // each of these.
    const QList<QRectF> boxes{QRectF(56, 112, 0, 0), QRectF(56, 112, 0, 59), QRectF(56, 112, 265, 0),
                              QRectF(56, 112, -265, -59), QRectF(-1e9, 1e9, 1e12, 1e12)};
    for (const QRectF &box : boxes) {
        SCOPED_TRACE(box.width());
        // A steady clock, so that setting the system time during the run cannot make the check
        // pass or fail.
        const auto start = std::chrono::steady_clock::now();
        const Table read = table({value, Fragment::fromPixels(u"沪深300ETF"_s, box, page)});
        // Two fragments: anything near a second is the old runaway, not a slow machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // There is a name and an amount but no percentage, so no box may lead to a holding.
        EXPECT_TRUE(read.positions.isEmpty());
    }
}

TEST(PositionScreenshotOCR, rowsWithoutACodeCarryNoneAndFreshIds)
{
    const QList<Position> found = positions({at(u"招商银行 12,345.60 +1.23%"_s, 0.05, 0.8, 0.8),
                                             at(u"贵州茅台 1,800.50 +1.2%"_s, 0.05, 0.7, 0.8)});
    ASSERT_EQ(found.size(), 2);
    // Each holding needs an id of its own, since ids are what tell holdings apart once they are
    // imported.
    EXPECT_NE(found.at(0).id, found.at(1).id);
    for (const Position &position : found) {
        EXPECT_FALSE(position.id.isNull());
        // The page shows none of these, so they must stay unset. A stored zero would count as a
        // known quantity or cost and fail here.
        EXPECT_FALSE(position.symbol || position.quantity || position.costPrice);
    }
}

TEST(PositionScreenshotOCR, pixelBoxesAreNormalisedFromTheLowerLeftCorner)
{
    const Fragment fragment = Fragment::fromPixels(u"x"_s, QRectF(100, 200, 50, 20), QSizeF(1000, 2000));
    EXPECT_DOUBLE_EQ(fragment.box.left(), 0.1);
    // QRectF's top() is the smaller y, which in upward coordinates is the lower edge of the box: 1
    // - 220 / 2000 = 0.89.
    EXPECT_DOUBLE_EQ(fragment.box.top(), 0.89); // bottom edge at 220 px of 2000
    EXPECT_DOUBLE_EQ(fragment.box.width(), 0.05);
    EXPECT_DOUBLE_EQ(fragment.box.height(), 0.01);
    // Half the height above the lower edge: 0.89 + 0.01 / 2.
    EXPECT_DOUBLE_EQ(fragment.centerY(), 0.895);
}

TEST(PositionScreenshotOCR, nameColumnEndsLeftOfTheLimit)
{
    // A name starting at the limit is not in the name column; the line names nothing.
    EXPECT_TRUE(positions({at(u"贵州茅台"_s, kNameColumnLimit, 0.5), at(u"1,000.00 +1.00%"_s, 0.7, 0.5)}).isEmpty());
    // Just left of the limit, the same text is a name again and the row is read.
    EXPECT_EQ(rows(positions({at(u"贵州茅台"_s, 0.419, 0.5), at(u"1,000.00 +1.00%"_s, 0.7, 0.5)})),
              QStringList{u"贵州茅台 1000 1"_s});
}

TEST(PositionScreenshotOCR, valuesComeFromOutsideTheName)
{
    // In the first two cases the 300 and 500 inside the names must not be taken for values. In the
    // third, the change is on the name's line and the amount on the line below, so no line has
    // both, and the 100 in the name must not fill the gap. In the fourth, both stand on the lower
    // line, and the amount counts although it starts at 0.05, where names stand.
    expectRows({
        {"digits in the name are not the value",
         {at(u"沪深300ETF"_s, 0.05, 0.8), at(u"45,678.90"_s, 0.3, 0.8), at(u"-0.85%"_s, 0.5, 0.8)},
         {u"沪深300ETF 45678.9 -0.85"_s}},
        {"nor when the row was read as one run", {at(u"中证500ETF 12,000.00 +0.35%"_s, 0.05, 0.8, 0.9)},
         {u"中证500ETF 12000 0.35"_s}},
        {"a name with digits and no value beside its change gives nothing",
         {at(u"纳指100ETF"_s, 0.05, 0.8), at(u"+0.91%"_s, 0.5, 0.8), at(u"30,303.03"_s, 0.05, 0.77)},
         {}},
        {"digits in a later line's left column count",
         {at(u"创业板50ETF"_s, 0.05, 0.8), at(u"6,543.21"_s, 0.05, 0.77), at(u"+1.18%"_s, 0.5, 0.77)},
         {u"创业板50ETF 6543.21 1.18"_s}},
    });
}

TEST(PositionScreenshotOCR, blocksEndAtTheNextName)
{
    // A block runs from one name down to the next, and value and change must come from the same
    // line in it. In the second case the name's line has +4.44% but no amount, so the next line
    // supplies both 9876.5 and 4.4, never 9876.5 with 4.44. In the third, the price 34.568 has no
    // change beside it and is passed over for the line with 0.00%. In the first, the upper name
    // has an amount but no change before the next name, so it gives nothing.
    expectRows({
        {"a value below the next name is not the previous name's",
         {at(u"美团-W"_s, 0.05, 0.8), at(u"14,250.00"_s, 0.05, 0.77), at(u"证券ETF"_s, 0.05, 0.7),
          at(u"8,765.40"_s, 0.05, 0.67), at(u"-1.50%"_s, 0.5, 0.67)},
         {u"证券ETF 8765.4 -1.5"_s}},
        {"a change without a number before it tries the next line of the block",
         {at(u"小米集团-W"_s, 0.05, 0.8), at(u"+4.44%"_s, 0.5, 0.8), at(u"9,876.50"_s, 0.05, 0.77),
          at(u"+4.40%"_s, 0.5, 0.77)},
         {u"小米集团-W 9876.5 4.4"_s}},
        {"the value is read on the line of the change, not an earlier one",
         {at(u"招商银行"_s, 0.05, 0.8), at(u"34.568"_s, 0.5, 0.8), at(u"34,567.80"_s, 0.05, 0.77),
          at(u"0.00%"_s, 0.5, 0.77)},
         {u"招商银行 34567.8 0"_s}},
        {"lines above the first name never count",
         {at(u"523,456.78 +0.62%"_s, 0.05, 0.9, 0.8), at(u"腾讯控股"_s, 0.05, 0.8), at(u"283.945"_s, 0.5, 0.8)},
         {}},
        {"the same name twice: the upper one",
         {at(u"苹果 98,765.43 +0.67%"_s, 0.05, 0.8, 0.8), at(u"苹果 1.00 +9.99%"_s, 0.05, 0.7, 0.8)},
         {u"苹果 98765.43 0.67"_s}},
    });
}

} // namespace
