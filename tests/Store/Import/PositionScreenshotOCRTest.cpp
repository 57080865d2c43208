#include "Store/Import/PositionScreenshotOCR.h"

#include "Foundation/Numbers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace PositionScreenshotOCR;

namespace {

// A fragment at a normalised place: left edge, mid-y, width.
Fragment at(const QString &text, double left, double centerY, double width = 0.2)
{
    const double height = 0.01;
    return {text, QRectF(left, centerY - height / 2, width, height)};
}

QString row(const Position &position)
{
    return position.name + u' ' + Numbers::shortest(position.value) + u' ' + Numbers::shortest(position.change);
}

QStringList rows(const QList<Position> &positions)
{
    QStringList rows;
    for (const Position &position : positions)
        rows.append(row(position));
    return rows;
}

QStringList lineTexts(const QList<VisualLine> &lines)
{
    QStringList texts;
    for (const VisualLine &line : lines)
        texts.append(line.text());
    return texts;
}

// tests/data/ocr/*.json: {"imageSize": [w, h], "fragments": [[text, left,
// top, width, height], ...] in pixels from the top-left corner, "expected":
// [[name, value, change], ...]}.
struct FragmentFixture {
    QString file;
    QList<Fragment> fragments;
    QStringList expected;
};

QList<FragmentFixture> fragmentFixtures()
{
    QList<FragmentFixture> fixtures;
    const QDir folder(TestEnvironment::dataPath(u"ocr"_s));
    for (const QString &file : folder.entryList({u"*.json"_s}, QDir::Files, QDir::Name)) {
        const QJsonObject json = QJsonDocument::fromJson(TestEnvironment::dataFile(u"ocr/"_s + file)).object();
        const QJsonArray size = json.value("imageSize"_L1).toArray();
        const QSizeF imageSize(size.at(0).toDouble(), size.at(1).toDouble());
        FragmentFixture fixture{file, {}, {}};
        for (const QJsonValue &value : json.value("fragments"_L1).toArray()) {
            const QJsonArray f = value.toArray();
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
    ASSERT_GE(fixtures.size(), 5);
    for (const FragmentFixture &fixture : fixtures) {
        SCOPED_TRACE(fixture.file.toStdString());
        EXPECT_FALSE(fixture.fragments.isEmpty());
        EXPECT_EQ(rows(positions(fixture.fragments)), fixture.expected);
        // Every row of these pages is read: none may be reported unread.
        EXPECT_EQ(table(fixture.fragments).unreadRows, QStringList());
    }
}

TEST(PositionScreenshotOCR, rowsReadOnlyInPartAreNamedNotDropped)
{
    // One-line rows: name, value, change, quantity; a code and a price under each name.
    const auto page = [](const QList<Fragment> &middle) {
        QList<Fragment> fragments{at(u"网上股票交易系统"_s, 0.02, 0.97), at(u"总资产 999,980.81"_s, 0.02, 0.93, 0.5),
                                  at(u"证券名称 市值 涨跌幅 持仓"_s, 0.02, 0.9, 0.9),
                                  at(u"港铁公司 12,677.47 -4.82% 25000"_s, 0.02, 0.85, 0.9), at(u"00066 0.507"_s, 0.02, 0.83, 0.4)};
        fragments += middle;
        fragments += {at(u"麦当劳 22,065.65 +9.76% 500"_s, 0.02, 0.6, 0.9), at(u"MCD 44.131"_s, 0.02, 0.58, 0.4),
                      at(u"当日盈亏 -1,234.56 -0.24%"_s, 0.02, 0.5, 0.6), at(u"共 19 条记录 12"_s, 0.02, 0.45, 0.3)};
        return fragments;
    };
    struct Case {
        const char *what;
        QList<Fragment> middle;
        QStringList rows;
        QStringList unread;
    };
    const QList<Case> cases{
        {"every row read", {at(u"奈飞 81.87 +7.96% 5000"_s, 0.02, 0.75, 0.9), at(u"NFLX 0.016"_s, 0.02, 0.73, 0.4)},
         {u"港铁公司 12677.47 -4.82"_s, u"奈飞 81.87 7.96"_s, u"麦当劳 22065.65 9.76"_s}, {}},
        {"a change read without its percent sign",
         {at(u"恒生银行 49,282.06 -3.959 300"_s, 0.02, 0.75, 0.9), at(u"00011 164.274"_s, 0.02, 0.73, 0.4)},
         {u"港铁公司 12677.47 -4.82"_s, u"麦当劳 22065.65 9.76"_s}, {u"恒生银行"_s}},
        {"a row read as one run, its name and figures without a space",
         {at(u"陕西煤业192,072,91+13.097 5000"_s, 0.02, 0.75, 0.9), at(u"601225 38.415"_s, 0.02, 0.73, 0.4)},
         {u"港铁公司 12677.47 -4.82"_s, u"麦当劳 22065.65 9.76"_s}, {u"陕西煤业"_s}},
        {"a name read as no name: its figures fall to the row above",
         {at(u"奈飞 81.87 +7.96% 5000"_s, 0.02, 0.75, 0.9), at(u"NFLX 0.016"_s, 0.02, 0.73, 0.4),
          at(u"高 4 32,777.16 +0.44% 500"_s, 0.02, 0.7, 0.9), at(u"GS 65.554"_s, 0.02, 0.68, 0.4)},
         {u"港铁公司 12677.47 -4.82"_s, u"奈飞 81.87 7.96"_s, u"麦当劳 22065.65 9.76"_s}, {u"涨跌幅 +0.44% 的一行"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Table read = table(page(c.middle));
        EXPECT_EQ(rows(read.positions), c.rows);
        EXPECT_EQ(read.unreadRows, c.unread);
    }
}

TEST(PositionScreenshotOCR, aSecondPercentageUnderEveryRowIsNoUnreadRow)
{
    // Two-line rows whose second line carries the holding's profit in percent too.
    const Table read = table({at(u"贵州茅台 1,800.50 +1.20%"_s, 0.02, 0.8, 0.9), at(u"600519 +210.00 +13.20%"_s, 0.02, 0.78, 0.9),
                              at(u"招商银行 12,345.60 -0.50%"_s, 0.02, 0.7, 0.9), at(u"600036 -35.00 -2.10%"_s, 0.02, 0.68, 0.9),
                              at(u"腾讯控股 56,789.10 +1.23%"_s, 0.02, 0.6, 0.9), at(u"00700 +1.00 +0.01%"_s, 0.02, 0.58, 0.9)});
    EXPECT_EQ(rows(read.positions), (QStringList{u"贵州茅台 1800.5 1.2"_s, u"招商银行 12345.6 -0.5"_s, u"腾讯控股 56789.1 1.23"_s}));
    EXPECT_EQ(read.unreadRows, QStringList());
}

struct TableCase {
    const char *what;
    QList<Fragment> fragments;
    QStringList rows;
    QStringList unread;
};

void expectTables(const QList<TableCase> &cases)
{
    for (const TableCase &c : cases) {
        SCOPED_TRACE(c.what);
        const Table read = table(c.fragments);
        EXPECT_EQ(rows(read.positions), c.rows);
        EXPECT_EQ(read.unreadRows, c.unread);
    }
}

TEST(PositionScreenshotOCR, accountFiguresAndTotalsAreNoHoldings)
{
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
    const QList<Fragment> rows = row(u"贵州茅台"_s, u"1,500.000", u"171,234.00", u"+13.20%", u"+1.23%", 0.8)
        + row(u"招商银行"_s, u"36.120", u"34,567.80", u"-4.30%", u"-0.50%", 0.75);
    const QList<Fragment> header{at(u"名称"_s, 0.02, 0.85, 0.05), at(u"成本价"_s, 0.22, 0.85, 0.06),
                                 at(u"最新市值"_s, 0.42, 0.85, 0.08), at(u"盈亏比例"_s, 0.6, 0.85, 0.08),
                                 at(u"当日涨跌幅"_s, 0.78, 0.85, 0.1)};
    expectTables({
        {"named by the header", header + rows, {u"贵州茅台 171234 1.23"_s, u"招商银行 34567.8 -0.5"_s}, {}},
        {"without a header, the first figures of the row",
         rows, {u"贵州茅台 1500 13.2"_s, u"招商银行 36.12 -4.3"_s}, {}},
    });
}

TEST(PositionScreenshotOCR, rowsAreReadWhereverTheLayoutPutsTheirFigures)
{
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

TEST(PositionScreenshotOCR, rowsCarryNoCodesAndFreshIds)
{
    const QList<Position> found = positions({at(u"招商银行 12,345.60 +1.23%"_s, 0.05, 0.8, 0.8),
                                             at(u"贵州茅台 1,800.50 +1.2%"_s, 0.05, 0.7, 0.8)});
    ASSERT_EQ(found.size(), 2);
    EXPECT_NE(found.at(0).id, found.at(1).id);
    for (const Position &position : found) {
        EXPECT_FALSE(position.id.isNull());
        EXPECT_FALSE(position.symbol || position.quantity || position.costPrice);
    }
}

TEST(PositionScreenshotOCR, pixelBoxesAreNormalisedFromTheLowerLeftCorner)
{
    const Fragment fragment = Fragment::fromPixels(u"x"_s, QRectF(100, 200, 50, 20), QSizeF(1000, 2000));
    EXPECT_DOUBLE_EQ(fragment.box.left(), 0.1);
    EXPECT_DOUBLE_EQ(fragment.box.top(), 0.89); // bottom edge at 220 px of 2000
    EXPECT_DOUBLE_EQ(fragment.box.width(), 0.05);
    EXPECT_DOUBLE_EQ(fragment.box.height(), 0.01);
    EXPECT_DOUBLE_EQ(fragment.centerY(), 0.895);
}

TEST(PositionScreenshotOCR, linesJoinWithinTheToleranceOfTheLastLine)
{
    struct Case {
        const char *what;
        QList<Fragment> fragments;
        QStringList lines;
    };
    const QList<Case> cases{
        {"exactly the tolerance apart: two lines", {at(u"a"_s, 0.1, 0.5), at(u"b"_s, 0.5, 0.5 - 0.015 + 0.001)},
         {u"a"_s, u"b"_s}},
        {"just within: one line, read left to right", {at(u"b"_s, 0.5, 0.5), at(u"a"_s, 0.1, 0.5 - 0.0139)},
         {u"a b"_s}},
        {"a third fragment is compared with the mean of the first two, not the first",
         {at(u"a"_s, 0.1, 0.5), at(u"b"_s, 0.3, 0.488), at(u"c"_s, 0.5, 0.481)},
         {u"a b c"_s}},
        {"top of the image first", {at(u"low"_s, 0.1, 0.1), at(u"high"_s, 0.1, 0.9)}, {u"high"_s, u"low"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lineTexts(makeLines(c.fragments)), c.lines);
    }
}

TEST(PositionScreenshotOCR, fragmentsExactlyTheToleranceApartStartSeparateLines)
{
    // 0.25 and 0.264 are 0.014 apart as closely as doubles allow.
    EXPECT_EQ(makeLines({at(u"a"_s, 0.1, 0.264), at(u"b"_s, 0.5, 0.25)}).size(), 2);
    EXPECT_EQ(makeLines({at(u"a"_s, 0.1, 0.264), at(u"b"_s, 0.5, 0.2501)}).size(), 1);
}

TEST(PositionScreenshotOCR, nameColumnEndsLeftOfTheLimit)
{
    // A name starting at the limit is not in the name column; the line names nothing.
    EXPECT_TRUE(positions({at(u"贵州茅台"_s, kNameColumnLimit, 0.5), at(u"1,000.00 +1.00%"_s, 0.7, 0.5)}).isEmpty());
    EXPECT_EQ(rows(positions({at(u"贵州茅台"_s, 0.419, 0.5), at(u"1,000.00 +1.00%"_s, 0.7, 0.5)})),
              QStringList{u"贵州茅台 1000 1"_s});
}

TEST(PositionScreenshotOCR, valuesComeFromOutsideTheName)
{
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

TEST(PositionScreenshotOCR, cleaningKeepsTheNameAlone)
{
    const QList<std::pair<QString, QString>> cases{
        {u"贵州茅台 1,800.50 +1.2%"_s, u"贵州茅台"_s},
        {u"招商银行..."_s, u"招商银行"_s},
        {u"招商银行…"_s, u"招商银行"_s},
        {u"（腾讯控股） "_s, u"腾讯控股"_s},
        {u"沪深 300ETF 12.5"_s, u"沪深 300ETF"_s},
        {u"中证500ETF"_s, u"中证500ETF"_s},
        {u"中证1000"_s, u"中证1000"_s},
        {u"陕西煤业192,075.91 +13.09%"_s, u"陕西煤业"_s},
        {u"陕西煤业 192,075.91+13.09% 5000"_s, u"陕西煤业"_s},
        {u"美团-W −3.60 % 100"_s, u"美团-W"_s},
        {u"12,345.60"_s, u"12,345.60"_s},
        {u"中国平安 601318.SH"_s, u"中国平安"_s},
        {u"贵州茅台600519"_s, u"贵州茅台"_s},
        {u"医药ETF512010"_s, u"医药ETF"_s},
        {u"张裕A000869"_s, u"张裕A"_s},
        {u"贵州茅台1234.00+2.35%"_s, u"贵州茅台"_s},
        {u"贵州茅台+2.35%"_s, u"贵州茅台"_s},
        {u"00700 腾讯控股"_s, u"腾讯控股"_s},
        {u"苹果 AAPL"_s, u"苹果"_s},
        {u"AXP 美国运通"_s, u"美国运通"_s},
        {u"CVx 雪佛龙"_s, u"雪佛龙"_s},
        {u"联邦快递FDX"_s, u"联邦快递"_s},
        {u"医药ETF"_s, u"医药ETF"_s},
        {u"维萨√"_s, u"维萨"_s},
        {u"HK 00700 腾讯控股"_s, u"腾讯控股"_s},
        {u"中证500 ETF"_s, u"中证500 ETF"_s},
        {u"京东方 A"_s, u"京东方 A"_s},
    };
    for (const auto &[column, name] : cases)
        EXPECT_EQ(cleanSecurityName(column), name) << column.toStdString();
}

TEST(PositionScreenshotOCR, screenWordsRejectLabelsButNotNamesThatHoldThem)
{
    const QList<std::pair<QString, bool>> cases{
        {u"中信证券"_s, true},
        {u"证券ETF"_s, true},
        {u"华泰证券"_s, true},
        {u"香港交易所"_s, true},
        {u"AB"_s, true},
        // Account figures and headers, whatever words stand around them.
        {u"当日盈亏"_s, false},
        {u"浮动盈亏"_s, false},
        {u"参考盈亏"_s, false},
        {u"我的持仓"_s, false},
        {u"证券代码 证券名称"_s, false},
        {u"股票市值"_s, false},
        {u"净资产"_s, false},
        {u"可用资金"_s, false},
        {u"今日可取"_s, false},
        {u"一键撤单"_s, false},
        {u"人民币账户"_s, false},
        {u"证券"_s, false},
        {u"持仓"_s, false},
        {u"持仓股"_s, false},
        {u"持仓盈亏"_s, false},
        {u"成本/现价"_s, false},
        {u"名称/市值"_s, false},
        {u"总资产(元"_s, false},
        {u"人民币账户 A股"_s, false},
        {u"首页 行情 自选 交易"_s, false},
        {u"688475.SH"_s, false},
        {u"SZ000001"_s, false},
        {u"US"_s, false},
        {u"uS"_s, false},
        {u"今日收益"_s, false},
        {u"合计"_s, false},
        {u"Total"_s, false},
        {u"茅"_s, false},
        {u"A"_s, false},
        {u"12,345"_s, false},
        {u"+-%"_s, false},
    };
    for (const auto &[name, accepted] : cases)
        EXPECT_EQ(isSecurityName(name), accepted) << name.toStdString();

    expectRows({{"an account figure above the table is no holding",
                 {at(u"当日盈亏 -1,234.56 -0.24%"_s, 0.05, 0.9, 0.8), at(u"中信证券"_s, 0.05, 0.8),
                  at(u"3,021.00 +0.52%"_s, 0.5, 0.8)},
                 {u"中信证券 3021 0.52"_s}}});
}

TEST(PositionScreenshotOCR, marketNumbersAreWholeSaneNumbers)
{
    const QList<std::pair<QString, std::optional<double>>> cases{
        {u"12,345.60"_s, 12345.6},
        {u"−1,234,567.8"_s, -1234567.8},
        {u"1,99.5"_s, std::nullopt},
        {u"12,34"_s, std::nullopt},
        {u"+1.23"_s, 1.23},
        {u"−0.85"_s, -0.85},
        {u"—1.5"_s, -1.5},
        {u"–2"_s, -2},
        {u"－2.5"_s, -2.5},
        {u"＋2.5"_s, 2.5},
        {u" 7 "_s, 7},
        {u"1.2.3"_s, std::nullopt},
        {u"１２"_s, std::nullopt},
        {u"nan"_s, std::nullopt},
        {u"1e999"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const auto &[text, number] : cases)
        EXPECT_EQ(marketNumber(text), number) << text.toStdString();
}

} // namespace
