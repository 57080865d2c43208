#include "ScreenshotPages.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace PositionScreenshotOCR;
using namespace ScreenshotPages;

namespace {

// The big apps' holdings tab: four columns of two-line cells under a header
// that names both lines, the row's only percentage on its second line.
Page fourColumnPhone()
{
    Page page({1170, 2532});
    page.line(60, 40, {{u"9:41"_s, 60}})
        .line(300, 36, {{u"总资产"_s, 70}, {u"当日盈亏"_s, 600}})
        .line(360, 50, {{u"1,234,567.89"_s, 70}, {u"+2,345.67"_s, 600}})
        .line(520, 34, {{u"名称/代码"_s, 40}, {u"市值/数量"_s, 400}, {u"现价/成本"_s, 640}, {u"盈亏/盈亏%"_s, 920}})
        .line(620, 46, {{u"景旺电子"_s, 40}, {u"711.00"_s, 440}, {u"7.110"_s, 680}, {u"-26.40"_s, 960}})
        .line(680, 32, {{u"603228"_s, 40}, {u"100"_s, 480}, {u"7.374"_s, 680}, {u"-3.58%"_s, 960}})
        .line(780, 46, {{u"贵州茅台"_s, 40}, {u"171,234.00"_s, 400}, {u"1712.340"_s, 640}, {u"+21,234.00"_s, 900}})
        .line(840, 32, {{u"600519"_s, 40}, {u"100"_s, 480}, {u"1500.000"_s, 640}, {u"+14.16%"_s, 940}})
        .line(940, 46, {{u"宁德时代"_s, 40}, {u"30000.00"_s, 420}, {u"150.000"_s, 660}, {u"+1,000.00"_s, 920}})
        .line(1000, 32, {{u"300750"_s, 40}, {u"200"_s, 480}, {u"145.000"_s, 660}, {u"+3.45%"_s, 940}});
    return page;
}

TEST(ScreenshotBrokerPages, twoLineCellsAreReadByTheLineTheirHeaderNames)
{
    expectTables({{"four columns of two-line cells", fourColumnPhone().fragments(),
                  {u"景旺电子 711 -3.58"_s, u"贵州茅台 171234 14.16"_s, u"宁德时代 30000 3.45"_s}, {}}});
}

// A desktop trading client: ten columns of 12 px text, the profit ratio
// printed as bare numbers under "盈亏比例(%)", the day's profit in money.
Page desktopClient(const char16_t *ratioHeader, bool bareRatios)
{
    Page page({1920, 1080});
    const auto ratio = [&](const QString &r) { return bareRatios ? r : r + u'%'; };
    page.line(20, 14, {{u"网上股票交易系统5.0"_s, 10}})
        .line(60, 14, {{u"买入"_s, 10}, {u"卖出"_s, 60}, {u"撤单"_s, 110}, {u"查询"_s, 160}})
        .line(100, 14, {{u"资金余额：12,345.67"_s, 200}, {u"总资产：1,234,567.89"_s, 500}})
        .line(140, 14, {{u"查询"_s, 10}, {u"代码"_s, 200}, {u"名称"_s, 300}, {u"持仓"_s, 460}, {u"可用"_s, 560}, {u"成本价"_s, 660},
                        {u"现价"_s, 780}, {u"市值"_s, 900}, {u"盈亏"_s, 1040}, {QString::fromUtf16(ratioHeader), 1160}, {u"当日盈亏"_s, 1300}})
        .line(170, 14, {{u"资金股份"_s, 10}, {u"600519"_s, 200}, {u"贵州茅台"_s, 300}, {u"100"_s, 460}, {u"100"_s, 560}, {u"1500.000"_s, 640},
                        {u"1712.340"_s, 760}, {u"171234.00"_s, 880}, {u"21234.00"_s, 1030}, {ratio(u"14.16"_s), 1160}, {u"2080.00"_s, 1300}})
        .line(195, 14, {{u"当日委托"_s, 10}, {u"002129"_s, 200}, {u"TCL中环"_s, 300}, {u"2000"_s, 460}, {u"2000"_s, 560}, {u"12.500"_s, 660},
                        {u"9.870"_s, 780}, {u"19740.00"_s, 880}, {u"-5260.00"_s, 1030}, {ratio(u"-21.04"_s), 1160}, {u"-120.00"_s, 1300}})
        .line(220, 14, {{u"当日成交"_s, 10}, {u"600377"_s, 200}, {u"XD宁沪高"_s, 300}, {u"5000"_s, 460}, {u"5000"_s, 560}, {u"10.200"_s, 660},
                        {u"11.020"_s, 780}, {u"55100.00"_s, 880}, {u"4100.00"_s, 1030}, {ratio(u"8.04"_s), 1160}, {u"300.00"_s, 1300}});
    return page;
}

TEST(ScreenshotBrokerPages, aDesktopClientIsReadByItsColumns)
{
    expectTables({
        {"a ratio column printed as bare numbers", desktopClient(u"盈亏比例(%)", true).fragments(),
         {u"贵州茅台 171234 14.16"_s, u"TCL中环 19740 -21.04"_s, u"XD宁沪高 55100 8.04"_s}, {}},
        {"a ratio column with its signs", desktopClient(u"盈亏比例", false).fragments(),
         {u"贵州茅台 171234 14.16"_s, u"TCL中环 19740 -21.04"_s, u"XD宁沪高 55100 8.04"_s}, {}},
    });
}

// A fund app's holdings in 万, a unit on each figure or one for the column.
TEST(ScreenshotBrokerPages, valuesInTenThousandsAreScaled)
{
    Page units({1080, 2340});
    // A long name runs under the next column's header.
    units.line(400, 32, {{u"名称"_s, 40}, {u"持有金额"_s, 480}, {u"日涨幅"_s, 880}})
        .line(500, 44, {{u"易方达蓝筹精选混合(LOF)A"_s, 40}, {u"13.14万"_s, 600}, {u"+1.25%"_s, 880}})
        .line(620, 44, {{u"招商中证白酒指数"_s, 40}, {u"1.2亿"_s, 600}, {u"-0.87%"_s, 880}})
        .line(740, 44, {{u"华夏收益债"_s, 40}, {u"8,888.00"_s, 600}, {u"+0.02%"_s, 880}});
    Page column({1080, 2340});
    column.line(400, 32, {{u"名称"_s, 40}, {u"市值(万)"_s, 600}, {u"涨跌幅"_s, 880}})
        .line(500, 44, {{u"易方达蓝筹精选混合"_s, 40}, {u"13.14"_s, 640}, {u"+1.25%"_s, 880}})
        .line(620, 44, {{u"余额宝"_s, 40}, {u"0.52"_s, 660}, {u"+0.01%"_s, 880}});
    expectTables({
        {"a unit on each figure", units.fragments(),
         {u"易方达蓝筹精选混合(LOF)A 131400 1.25"_s, u"招商中证白酒指数 1.2e+08 -0.87"_s, u"华夏收益债 8888 0.02"_s}, {}},
        {"the column's unit", column.fragments(), {u"易方达蓝筹精选混合 131400 1.25"_s, u"余额宝 5200 0.01"_s}, {}},
    });
}

// A Hong Kong broker in traditional characters: a totals strip, HK$ on the
// values, the quantity in 股 under the value.
TEST(ScreenshotBrokerPages, aHongKongPageInTraditionalCharacters)
{
    Page page({1170, 2532});
    page.line(200, 34, {{u"總資產(HKD)"_s, 60}, {u"今日盈虧"_s, 600}})
        .line(260, 50, {{u"HK$1,234,567.00"_s, 60}, {u"-HK$2,345.00"_s, 600}})
        .line(340, 34, {{u"持倉市值"_s, 60}, {u"HK$765,432.00"_s, 300}})
        .line(460, 32, {{u"名稱/代碼"_s, 40}, {u"持倉市值/數量"_s, 380}, {u"現價/成本"_s, 680}, {u"漲跌幅"_s, 940}})
        .line(560, 46, {{u"騰訊控股"_s, 40}, {u"HK$189,604.00"_s, 360}, {u"379.208"_s, 700}, {u"-0.47%"_s, 940}})
        .line(620, 32, {{u"00700"_s, 40}, {u"500股"_s, 480}, {u"350.100"_s, 700}})
        .line(720, 46, {{u"美團-W"_s, 40}, {u"HK$257,400.00"_s, 360}, {u"128.700"_s, 700}, {u"+2.31%"_s, 940}})
        .line(780, 32, {{u"03690"_s, 40}, {u"2,000股"_s, 440}, {u"140.000"_s, 700}});
    expectTables({{"values with HK$, quantities with 股", page.fragments(),
                  {u"騰訊控股 189604 -0.47"_s, u"美團-W 257400 2.31"_s}, {}}});
}

// A US page with the ticker in bold over the Chinese name, and one with the names in English.
TEST(ScreenshotBrokerPages, aTickerOverItsNameIsOneRow)
{
    Page tickers({1170, 2532});
    tickers.line(400, 32, {{u"名称/代码"_s, 40}, {u"市值/数量"_s, 440}, {u"涨跌幅"_s, 900}})
        .line(500, 46, {{u"AAPL"_s, 40}, {u"98,765.43"_s, 440}, {u"+0.67%"_s, 900}})
        .line(560, 32, {{u"苹果"_s, 40}, {u"500"_s, 520}})
        .line(660, 46, {{u"TSLA"_s, 40}, {u"45,600.00"_s, 440}, {u"-3.21%"_s, 900}})
        .line(720, 32, {{u"特斯拉"_s, 40}, {u"200"_s, 520}})
        .line(820, 46, {{u"NVDA"_s, 40}, {u"12,345.00"_s, 440}, {u"+1.05%"_s, 900}})
        .line(880, 32, {{u"英伟达"_s, 40}, {u"100"_s, 520}});
    Page english({1170, 2532});
    english.line(400, 32, {{u"名称"_s, 40}, {u"市值"_s, 440}, {u"涨跌幅"_s, 900}})
        .line(500, 46, {{u"Apple"_s, 40}, {u"US$98,765.43"_s, 400}, {u"+0.67%"_s, 900}})
        .line(600, 46, {{u"AMD"_s, 40}, {u"US$3,000.00"_s, 420}, {u"-1.60%"_s, 900}});
    expectTables({
        {"ticker over the Chinese name", tickers.fragments(),
         {u"苹果 98765.43 0.67"_s, u"特斯拉 45600 -3.21"_s, u"英伟达 12345 1.05"_s}, {}},
        {"names in English", english.fragments(), {u"Apple 98765.43 0.67"_s, u"AMD 3000 -1.6"_s}, {}},
    });
}

// Names as the exchange writes them, read on a phone's one-line rows.
TEST(ScreenshotBrokerPages, taggedNamesKeepTheirTags)
{
    Page page({1170, 2532});
    page.line(400, 32, {{u"名称/代码"_s, 40}, {u"市值"_s, 500}, {u"涨跌幅"_s, 900}});
    const QList<std::pair<QString, QString>> names{
        {u"*ST左江"_s, u"300799"_s}, {u"TCL 中环"_s, u"002129"_s},     {u"600377 XD宁沪高"_s, QString()},
        {u"人工智能AIETF"_s, u"159819"_s}, {u"GQY视讯"_s, u"300076"_s}, {u"N中芯"_s, u"688981"_s},
        {u"小米集团-W"_s, u"01810"_s},   {u"京东集团-SW"_s, u"09618"_s},
    };
    double y = 500;
    for (const auto &[name, code] : names) {
        page.line(y, 46, {{name, 40}, {u"1,000.00"_s, 500}, {u"+1.00%"_s, 900}});
        if (!code.isEmpty())
            page.line(y + 56, 32, {{code, 40}});
        y += 140;
    }
    expectTables({{"tags kept, codes gone", page.fragments(),
                  {u"*ST左江 1000 1"_s, u"TCL 中环 1000 1"_s, u"XD宁沪高 1000 1"_s, u"人工智能AIETF 1000 1"_s,
                   u"GQY视讯 1000 1"_s, u"N中芯 1000 1"_s, u"小米集团-W 1000 1"_s, u"京东集团-SW 1000 1"_s},
                  {}}});
}

// The recogniser's spacing inside a figure.
// Small serif text whose minus the recogniser sees as ink but does not read.
TEST(ScreenshotBrokerPages, aSignTheRecogniserDroppedIsNeverImported)
{
    Page page({1366, 768});
    page.line(100, 14, {{u"名称"_s, 20}, {u"现价"_s, 200}, {u"涨跌幅"_s, 330}, {u"市值"_s, 480}});
    const QList<std::tuple<QString, QString, QString, QString, double>> rows{
        {u"长城军工"_s, u"169.75"_s, u"10.00%"_s, u"16,975.00"_s, 0},  {u"煌上煌"_s, u"78.80"_s, u"10.00%"_s, u"15,760.00"_s, 5},
        {u"晶方科技"_s, u"105.26"_s, u"4.02%"_s, u"10,526.00"_s, 0},   {u"通化东宝"_s, u"181.61"_s, u"5.06%"_s, u"308,737.00"_s, 5},
        {u"第一创业"_s, u"5.11"_s, u"0.00%"_s, u"216,153.00"_s, 0},    {u"京沪高铁"_s, u"5.46"_s, u"5.46%"_s, u"5,642.00"_s, 0},
    };
    double y = 130;
    for (const auto &[name, price, change, value, extra] : rows) {
        page.line(y, 14, {{name, 20}, {price, 200}, {change, 330, extra}, {value, 460}});
        y += 27;
    }
    expectTables({{"named where the box holds a minus more", page.fragments(),
                  {u"长城军工 16975 10"_s, u"晶方科技 10526 4.02"_s, u"第一创业 216153 0"_s, u"京沪高铁 5642 5.46"_s},
                  {u"煌上煌"_s, u"通化东宝"_s}}});
}

// A Hong Kong app's changes signed by arrows before them, which the recogniser
// read as ink but dropped: the glyph at the box's start tells their way.
TEST(ScreenshotBrokerPages, anArrowTheRecogniserDroppedIsReadFromItsInk)
{
    Page page({1170, 2532});
    page.line(400, 32, {{u"名稱"_s, 40}, {u"市值"_s, 480}, {u"今日漲跌"_s, 900}});
    const QList<std::pair<QString, QString>> rows{
        {u"天福"_s, u"0.81%"_s}, {u"維珍妮"_s, u"2.45%"_s}, {u"網龍"_s, u"4.08%"_s}, {u"九興控股"_s, u"1.20%"_s}, {u"周黑鴨"_s, u"0.00%"_s}};
    for (qsizetype i = 0; i < rows.size(); ++i)
        page.line(500 + 100 * i, 46, {{rows.at(i).first, 40}, {u"HK$12,345.00"_s, 400}, {rows.at(i).second, 900, i < 4 ? 40.0 : 0.0}});
    // What the picture shows at each box's start, by its row: ▼ ▼ △, then a minus's bar; digits at its end.
    PageContext context;
    context.endGlyph = [](const QRectF &box, bool fromLeft) {
        const int row = int(std::lround((1 - box.center().y()) * 2532 - 500)) / 100;
        QList<std::optional<std::pair<float, float>>> edges(20);
        for (int y = 2; y < 18; ++y) {
            const float half = 0.1f * float(y - 2) / 15; // a triangle's half width, growing down the rows
            if (!fromLeft)
                edges[y] = std::pair(0.9f, 0.95f + 0.02f * float(y % 3));
            else if (row < 2)
                edges[y] = std::pair(0.05f + half, 0.25f - half);
            else if (row == 2)
                edges[y] = std::pair(0.15f - half, 0.15f + half);
            else if (row == 3 && (y == 9 || y == 10))
                edges[y] = std::pair(0.05f, 0.2f);
        }
        return edges;
    };
    expectTables({
        {"read from the ink", page.fragments(),
         {u"天福 12345 -0.81"_s, u"維珍妮 12345 -2.45"_s, u"網龍 12345 4.08"_s, u"周黑鴨 12345 0"_s}, {u"九興控股"_s}, context},
        {"without the picture, named", page.fragments(), {u"周黑鴨 12345 0"_s},
         {u"天福"_s, u"維珍妮"_s, u"網龍"_s, u"九興控股"_s}},
    });
}

TEST(ScreenshotBrokerPages, aFigureSplitAtItsPointIsJoinedOrNamed)
{
    Page page({1440, 900});
    page.line(100, 12, {{u"证券名称"_s, 20}, {u"市值"_s, 300}, {u"涨跌幅"_s, 500}})
        .line(130, 12, {{u"贵州茅台"_s, 20}, {u"171,234.00"_s, 260}, {u"-0. 47%"_s, 490}})
        .line(155, 12, {{u"招商银行"_s, 20}, {u"136. B0"_s, 280}, {u"+1.20%"_s, 490}})
        .line(180, 12, {{u"中国平安"_s, 20}, {u"45,678.90"_s, 260}, {u"+0.35%"_s, 490}});
    expectTables({{"joined, or named", page.fragments(), {u"贵州茅台 171234 -0.47"_s, u"中国平安 45678.9 0.35"_s}, {u"招商银行"_s}}});
}

// Rows the screenshot cuts at its edges, and rows whose figures disagree.
TEST(ScreenshotBrokerPages, rowsThatCannotBeReadForCertainAreNamed)
{
    const auto ledger = [](Page &page, double top) -> Page & {
        return page.line(top, 32, {{u"名称/代码"_s, 40}, {u"市值/数量"_s, 440}, {u"涨跌幅"_s, 700}, {u"现价/成本"_s, 920}});
    };
    const auto holding = [](Page &page, double y, const QString &name, const QString &value, const QString &change,
                            const QString &price, const QString &code, const QString &quantity, const QString &cost) -> Page & {
        return page.line(y, 46, {{name, 40}, {value, 420}, {change, 700}, {price, 940}})
            .line(y + 56, 32, {{code, 40}, {quantity, 500}, {cost, 940}});
    };
    Page cutBelow({1170, 1500});
    ledger(cutBelow, 300);
    holding(cutBelow, 400, u"贵州茅台"_s, u"171,234.00"_s, u"+1.23%"_s, u"1712.340"_s, u"600519"_s, u"100"_s, u"1500.000"_s);
    // Its upper line cut away by the edge: only the name, the change and the price show.
    cutBelow.line(1480, 40, {{u"新能源车ETF"_s, 40}, {u"+27.50"_s, 420}, {u"2,500"_s, 600}, {u"3.638"_s, 940}});

    Page cutAbove({1170, 1500});
    cutAbove.line(15, 30, {{u"300750"_s, 40}, {u"200"_s, 500}, {u"145.000"_s, 940}});
    holding(cutAbove, 120, u"贵州茅台"_s, u"171,234.00"_s, u"+1.23%"_s, u"1712.340"_s, u"600519"_s, u"100"_s, u"1500.000"_s);

    Page disagree({1170, 2532});
    ledger(disagree, 300);
    holding(disagree, 400, u"贵州茅台"_s, u"171,234.00"_s, u"+1.23%"_s, u"1712.340"_s, u"600519"_s, u"100"_s, u"1500.000"_s);
    // 12700 × 12.610 is 160,147.00: the value misread.
    holding(disagree, 560, u"雅克科技"_s, u"166,147.00"_s, u"+3.83%"_s, u"12.610"_s, u"002409"_s, u"12700"_s, u"17.763"_s);

    // 80 × 300.60 is 24,048.00: the quantity misread, a digit short, holds the value read from its column back no more.
    Page quantityMisread({1170, 2532});
    ledger(quantityMisread, 300);
    holding(quantityMisread, 400, u"金沙集团"_s, u"24,048.00"_s, u"+0.52%"_s, u"300.600"_s, u"LVS"_s, u"8"_s, u"41.200"_s);

    // The middle row's name not read at all: its figures are neither row's.
    Page nameless({1170, 2532});
    ledger(nameless, 300);
    holding(nameless, 400, u"贵州茅台"_s, u"171,234.00"_s, u"+1.23%"_s, u"1712.340"_s, u"600519"_s, u"100"_s, u"1500.000"_s);
    nameless.line(616, 32, {{u"002409"_s, 40}, {u"12700"_s, 500}, {u"17.763"_s, 940}});
    nameless.line(560, 46, {{u"160,147.00"_s, 420}, {u"+3.83%"_s, 700}, {u"12.610"_s, 940}});
    holding(nameless, 720, u"宁德时代"_s, u"30,000.00"_s, u"-0.50%"_s, u"150.000"_s, u"300750"_s, u"200"_s, u"145.000"_s);

    Page noneRead({1170, 2532});
    ledger(noneRead, 300);
    holding(noneRead, 400, u"贵州茅台"_s, u"171,234.00"_s, u"1.23"_s, u"1712.340"_s, u"600519"_s, u"100"_s, u"1500.000"_s);
    holding(noneRead, 560, u"雅克科技"_s, u"160,147.00"_s, u"+3. B3%"_s, u"12.610"_s, u"002409"_s, u"12700"_s, u"17.763"_s);
    expectTables({
        {"cut at the bottom: named by its name", cutBelow.fragments(), {u"贵州茅台 171234 1.23"_s}, {u"新能源车ETF"_s}},
        {"cut at the top: named by its code", cutAbove.fragments(), {u"贵州茅台 171234 1.23"_s}, {u"代码 300750 的一行"_s}},
        {"a value that is not quantity × price", disagree.fragments(), {u"贵州茅台 171234 1.23"_s}, {u"雅克科技"_s}},
        {"a quantity a digit short", quantityMisread.fragments(), {u"金沙集团 24048 0.52"_s}, {}},
        {"a row whose name went unread", nameless.fragments(), {u"贵州茅台 171234 1.23"_s, u"宁德时代 30000 -0.5"_s},
         {u"涨跌幅 +3.83% 的一行"_s}},
        {"a page that reads no holding lists what it saw", noneRead.fragments(), {}, {u"贵州茅台"_s, u"雅克科技"_s}},
    });
}

// A cropped page without its header: the rows' own layout.
TEST(ScreenshotBrokerPages, withoutAHeaderTheRowsLayoutDecides)
{
    // Cost before value: two figures that could be the value.
    const auto costFirst = [](Page &page, double y, const QString &name, const QString &cost, const QString &value,
                              const QString &change) -> Page & {
        return page.line(y, 14, {{name, 20}, {cost, 300}, {value, 500}, {change, 700}});
    };
    Page open({1440, 900});
    costFirst(open, 100, u"贵州茅台"_s, u"1,500.000"_s, u"171,234.00"_s, u"+1.23%"_s);
    costFirst(open, 130, u"招商银行"_s, u"36.120"_s, u"34,567.80"_s, u"-0.50%"_s);
    // The same with quantity and price: their product tells.
    Page product({1440, 900});
    product.line(100, 14, {{u"贵州茅台"_s, 20}, {u"100"_s, 200}, {u"1,500.000"_s, 300}, {u"1,712.340"_s, 400}, {u"171,234.00"_s, 500}, {u"+1.23%"_s, 700}})
        .line(130, 14, {{u"招商银行"_s, 20}, {u"1000"_s, 200}, {u"36.120"_s, 300}, {u"34.568"_s, 400}, {u"34,568.00"_s, 500}, {u"-0.50%"_s, 700}});
    // A row with one figure before its change shows where the value stands.
    Page shown({1440, 900});
    shown.line(100, 14, {{u"贵州茅台"_s, 20}, {u"171,234.00"_s, 500}, {u"+1.23%"_s, 700}});
    costFirst(shown, 130, u"招商银行"_s, u"36.120"_s, u"34,567.80"_s, u"-0.50%"_s);
    // Two-line cells cropped above their header: the only percentage beside the cost on the second line.
    Page cells({1170, 1500});
    cells.line(100, 46, {{u"景旺电子"_s, 40}, {u"711.00"_s, 440}, {u"-26.40"_s, 960}})
        .line(156, 32, {{u"603228"_s, 40}, {u"100"_s, 480}, {u"7.374"_s, 680}, {u"-3.58%"_s, 960}})
        .line(260, 46, {{u"宁德时代"_s, 40}, {u"30,000.00"_s, 400}, {u"+1,000.00"_s, 920}})
        .line(316, 32, {{u"300750"_s, 40}, {u"200"_s, 480}, {u"145.000"_s, 660}, {u"+3.45%"_s, 940}});
    // A price the layout takes for the value gives way to its product with the count; the
    // cost's product with it, a total cost, takes the place of no value.
    Page pricedFirst({1440, 900});
    pricedFirst.line(100, 14, {{u"中煤能源"_s, 20}, {u"63.210"_s, 300}, {u"-4.59%"_s, 400}, {u"600"_s, 500}, {u"37,926.00"_s, 600}})
        .line(130, 14, {{u"南微医学"_s, 20}, {u"121.120"_s, 300}, {u"+3.17%"_s, 400}, {u"100"_s, 500}, {u"12,112.00"_s, 600}});
    Page totalCost({1170, 1500});
    totalCost.line(100, 46, {{u"贵州茅台"_s, 40}, {u"171,234.00"_s, 420}, {u"+1.23%"_s, 800}})
        .line(156, 32, {{u"600519"_s, 40}, {u"100"_s, 420}, {u"1500.000"_s, 600}, {u"150,000.00"_s, 800}})
        .line(260, 46, {{u"招商银行"_s, 40}, {u"34,567.80"_s, 420}, {u"-0.50%"_s, 800}})
        .line(316, 32, {{u"600036"_s, 40}, {u"1000"_s, 420}, {u"36.120"_s, 600}, {u"36,120.00"_s, 800}});
    Page priced = cells;
    priced.line(100, 46, {{u"7.110"_s, 680}}).line(260, 46, {{u"150.000"_s, 660}});
    expectTables({
        {"two candidates, nothing to tell them apart", open.fragments(), {}, {u"贵州茅台"_s, u"招商银行"_s}},
        {"the cost beside the change, the value above it", cells.fragments(), {}, {u"景旺电子"_s, u"宁德时代"_s}},
        {"the same with the price", priced.fragments(), {u"景旺电子 711 -3.58"_s, u"宁德时代 30000 3.45"_s}, {}},
        {"the price before the change", pricedFirst.fragments(), {u"中煤能源 37926 -4.59"_s, u"南微医学 12112 3.17"_s}, {}},
        {"a total cost beside the count", totalCost.fragments(), {u"贵州茅台 171234 1.23"_s, u"招商银行 34567.8 -0.5"_s}, {}},
        {"quantity × price", product.fragments(), {u"贵州茅台 171234 1.23"_s, u"招商银行 34568 -0.5"_s}, {}},
        {"the other rows' layout", shown.fragments(), {u"贵州茅台 171234 1.23"_s, u"招商银行 34567.8 -0.5"_s}, {}},
    });
}

// A mainland broker's phone page: 名称/市值 over two lines, a 港股通 row
// priced in HK$ and valued in yuan at the day's rate.
Page connectPage(const QString &yuan)
{
    Page page({1179, 2556});
    page.line(960, 34, {{u"名称/市值"_s, 40}, {u"持仓/可用"_s, 420}, {u"现价/成本"_s, 680}, {u"浮动盈亏"_s, 960}})
        .line(1070, 46, {{u"南网能源 深"_s, 40}, {u"2900"_s, 520}, {u"10.21"_s, 760}, {u"-3,393.00"_s, 920}})
        .line(1130, 32, {{u"29,609.00"_s, 40}, {u"2900"_s, 520}, {u"11.380"_s, 740}, {u"-10.28%"_s, 960}})
        .line(1250, 46, {{u"海通证券 [港"_s, 40}, {u"1000"_s, 520}, {u"HK$14.992"_s, 700}, {u"+3,008.00"_s, 920}})
        .line(1310, 32, {{yuan, 40}, {u"1000"_s, 520}, {u"11.984"_s, 740}, {u"+25.10%"_s, 960}});
    return page;
}

TEST(ScreenshotBrokerPages, aHongKongRowValuedInYuanIsReadInItsOwnCurrency)
{
    PositionScreenshotOCR::PageContext rates;
    rates.rates = {{u"HKD"_s, 0.92}, {u"USD"_s, 7.2}};
    // 1000 × HK$14.992 = HK$14,992.00, shown as ¥13,987.54 at the broker's 0.933.
    expectTables({
        {"the program's rate confirms the yuan", connectPage(u"13987.536"_s).fragments(),
         {u"南网能源 29609 -10.28"_s, u"海通证券 14992 25.1"_s}, {}, rates},
        {"no rate known: named", connectPage(u"13987.536"_s).fragments(), {u"南网能源 29609 -10.28"_s}, {u"海通证券"_s}},
        {"a yuan figure no rate gives: named", connectPage(u"12987.536"_s).fragments(), {u"南网能源 29609 -10.28"_s},
         {u"海通证券"_s}, rates},
    });
}

// What a row shows of its code, as printed, goes with what is read of it.
TEST(ScreenshotBrokerPages, rowsCarryTheCodesTheyShow)
{
    Page page({1170, 2000});
    page.line(300, 32, {{u"名称/代码"_s, 40}, {u"市值/数量"_s, 440}, {u"涨跌幅"_s, 700}, {u"现价/成本"_s, 920}})
        .line(380, 30, {{u"603228"_s, 40}, {u"100"_s, 500}, {u"7.374"_s, 940}, {u"-3.58%"_s, 700}})
        .line(500, 46, {{u"贵州茅台"_s, 40}, {u"171,234.00"_s, 420}, {u"+1.23%"_s, 700}, {u"1712.340"_s, 940}})
        .line(556, 32, {{u"600519"_s, 40}, {u"100"_s, 500}, {u"1500.000"_s, 940}})
        .line(660, 46, {{u"苹果"_s, 40}, {u"US$98,765.43"_s, 380}, {u"0.67%"_s, 700}, {u"197.531"_s, 940}})
        .line(716, 32, {{u"AAPL"_s, 40}, {u"500"_s, 500}, {u"150.000"_s, 940}})
        .line(820, 46, {{u"腾讯控股"_s, 40}, {u"HK$56,789.00"_s, 380}, {u"-2.34%"_s, 700}, {u"283.945"_s, 940}})
        .line(876, 32, {{u"HK 00700"_s, 40}, {u"200"_s, 500}, {u"270.000"_s, 940}});
    const Table read = table(page.fragments());
    QStringList codes;
    for (const Position &position : read.positions)
        codes.append(position.name + u' ' + position.symbol.value_or(u"-"_s));
    EXPECT_EQ(codes, (QStringList{u"贵州茅台 600519"_s, u"腾讯控股 00700"_s}));
    ASSERT_EQ(read.unreadRows.size(), 2);
    // Cut under the sticky header, the first row shows its code: the list goes on above it.
    EXPECT_EQ(read.unreadRows.at(0).code, u"603228"_s);
    EXPECT_EQ(read.unreadRows.at(0).cause, UnreadCause::cutByEdge);
    EXPECT_EQ(read.unreadRows.at(0).label(), u"涨跌幅 -3.58% 的一行"_s);
    EXPECT_TRUE(read.listContinues.above);
    // Unsigned where the page signs its rises.
    EXPECT_EQ(read.unreadRows.at(1).name, u"苹果"_s);
    EXPECT_EQ(read.unreadRows.at(1).code, u"AAPL"_s);
    EXPECT_EQ(read.unreadRows.at(1).cause, UnreadCause::unsureSign);
}

// A scrolling capture of a long list: its rows stand closer than any
// fraction of the image's height.
Page longList(int count, QStringList *expected = nullptr)
{
    const double height = 180 + count * 125.0;
    Page page({1170, height});
    page.line(100, 34, {{u"名称/代码"_s, 40}, {u"市值/数量"_s, 440}, {u"涨跌幅"_s, 700}, {u"现价/成本"_s, 920}});
    for (int i = 0; i < count; ++i) {
        const double y = 180 + i * 125.0;
        const QString name = u"股票"_s + QChar(u'甲' + i % 10) + QChar(u'乙' + i / 10);
        const int shares = 10000 + i;
        const QString value = QString::number(shares / 1000) + u","_s + QString::number(shares % 1000).rightJustified(3, u'0') + u".00"_s;
        const QString change = (i % 2 ? u"-"_s : u"+"_s) + QString::number(i % 10) + u".25%"_s;
        page.line(y, 46, {{name, 40}, {value, 420}, {change, 700}, {u"1.000"_s, 940}})
            .line(y + 56, 32, {{QString::number(600000 + i), 40}, {QString::number(shares), 500}, {u"0.900"_s, 940}});
        if (expected)
            expected->append(name + u' ' + QString::number(shares) + u' ' + (i % 2 ? u"-"_s : QString()) + QString::number(i % 10) + u".25"_s);
    }
    return page;
}

TEST(ScreenshotBrokerPages, aLongScreenshotReadsEveryRow)
{
    QStringList expected;
    const Page page = longList(120, &expected);
    expectTables({{"120 rows, 1170 × 15180", page.fragments(), expected, {}}});
}

} // namespace
