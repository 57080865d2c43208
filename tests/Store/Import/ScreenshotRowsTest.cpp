/*
 * Checks how a page's visual lines are divided into the rows of a holdings table. Each test draws
 * a page in pixels, passes its fragments through makeLines and then tableLayout, and compares the
 * rows, the cut rows, the kinds given to lines or the text set aside as another list. The layout
 * refers to lines by index, so it has to be read together with the very list it was made from.
 * Distances between lines matter as much as their text, so moving a line in a page can change what
 * its case proves.
 */
#include "ScreenshotPages.h"

#include "Store/Import/ScreenshotRows.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace PositionScreenshotOCR;
using namespace ScreenshotPages;

namespace {

// Each row as "name: its lines' texts | …", and the lines named as cut rows.
QStringList described(const QList<Fragment> &fragments)
{
    // Kept in a variable because the layout's rows and orphans hold indices into this list, which
    // texts looks up below.
    const QList<VisualLine> lines = makeLines(fragments);
    const TableLayout layout = tableLayout(lines);
    const auto texts = [&](const QList<qsizetype> &indices) {
        QStringList joined;
        for (const qsizetype i : indices)
            joined.append(lines.at(i).text());
        return joined.join(u" | "_s);
    };
    QStringList rows;
    for (const TableRow &row : layout.rows)
        rows.append(row.name + u": "_s + texts(row.lines) + (row.atEdge ? u" (at the edge)"_s : QString()));
    // Cut rows are appended after the named ones, so they come last in the expected list even when
    // they stand higher on the page.
    for (const QList<qsizetype> &orphan : layout.orphans)
        rows.append(u"cut: "_s + texts(orphan));
    return rows;
}

TEST(ScreenshotRows, eachRowHasItsOwnLines)
{
    struct Case {
        const char *what;
        Page page;
        QStringList rows;
    };
    QList<Case> cases;
    {
        // A code stands 56 px under its name, while the next name is 104 px below that code. The
        // account's amounts at 360 look like a row's figures but have no name beside them.
        Page page({1170, 2532});
        page.line(300, 36, {{u"总资产"_s, 70}, {u"当日盈亏"_s, 600}})
            .line(360, 50, {{u"1,234,567.89"_s, 70}, {u"+2,345.67"_s, 600}})
            .line(500, 46, {{u"贵州茅台"_s, 40}, {u"171,234.00"_s, 420}, {u"+1.23%"_s, 800}})
            .line(556, 32, {{u"600519"_s, 40}, {u"1712.340"_s, 800}})
            .line(660, 46, {{u"招商银行"_s, 40}, {u"34,567.80"_s, 420}, {u"-0.50%"_s, 800}})
            .line(716, 32, {{u"600036"_s, 40}, {u"34.568"_s, 800}})
            .line(2400, 30, {{u"首页"_s, 60}, {u"行情"_s, 300}, {u"交易"_s, 600}});
        cases.append({"a name over its code; account figures above and the tab bar below are no rows", page,
                      {u"贵州茅台: 贵州茅台 171,234.00 +1.23% | 600519 1712.340"_s, u"招商银行: 招商银行 34,567.80 -0.50% | 600036 34.568"_s}});
    }
    {
        // The Chinese name becomes the row's name although the ticker stands first; the lines
        // themselves keep their order on the page. The next case turns the two round and expects
        // the same names.
        Page page({1170, 2532});
        page.line(500, 46, {{u"AAPL"_s, 40}, {u"98,765.43"_s, 420}, {u"+0.67%"_s, 800}})
            .line(556, 32, {{u"苹果"_s, 40}, {u"500"_s, 500}})
            .line(660, 46, {{u"TSLA"_s, 40}, {u"45,600.00"_s, 420}, {u"-3.21%"_s, 800}})
            .line(716, 32, {{u"特斯拉"_s, 40}, {u"200"_s, 500}});
        cases.append({"a ticker over its Chinese name", page,
                      {u"苹果: AAPL 98,765.43 +0.67% | 苹果 500"_s, u"特斯拉: TSLA 45,600.00 -3.21% | 特斯拉 200"_s}});
    }
    {
        Page page({1170, 2532});
        page.line(500, 46, {{u"苹果"_s, 40}, {u"98,765.43"_s, 420}, {u"+0.67%"_s, 800}})
            .line(556, 32, {{u"AAPL"_s, 40}, {u"500"_s, 500}})
            .line(660, 46, {{u"特斯拉"_s, 40}, {u"45,600.00"_s, 420}, {u"-3.21%"_s, 800}})
            .line(716, 32, {{u"TSLA"_s, 40}, {u"200"_s, 500}});
        cases.append({"a Chinese name over its ticker", page,
                      {u"苹果: 苹果 98,765.43 +0.67% | AAPL 500"_s, u"特斯拉: 特斯拉 45,600.00 -3.21% | TSLA 200"_s}});
    }
    {
        // With no Chinese name in the row, the ticker itself has to serve as the name instead of
        // the row being lost.
        Page page({1170, 2532});
        page.line(500, 46, {{u"AMD"_s, 40}, {u"3,000.00"_s, 420}, {u"+1.60%"_s, 800}})
            .line(600, 46, {{u"NVDA"_s, 40}, {u"12,345.00"_s, 420}, {u"-0.20%"_s, 800}});
        cases.append({"tickers as the rows' names", page, {u"AMD: AMD 3,000.00 +1.60%"_s, u"NVDA: NVDA 12,345.00 -0.20%"_s}});
    }
    {
        // The second lines begin with a label, "市值", yet belong to the row 46 px above. The
        // account's line at 900 also begins with a label but lies 214 px below the last row's
        // line, so it must not be joined to it.
        Page page({1170, 2532});
        page.line(500, 46, {{u"医药ETF 512010"_s, 40}, {u"-5.35%"_s, 900}})
            .line(546, 40, {{u"市值 6,692.00"_s, 40}, {u"盈亏 -1,290.49"_s, 750}})
            .line(640, 46, {{u"家电ETF 159996"_s, 40}, {u"-2.03%"_s, 900}})
            .line(686, 40, {{u"市值 74,208.00"_s, 40}, {u"盈亏 +7,717.70"_s, 750}})
            .line(900, 40, {{u"当日盈亏 -1,234.56 -0.24%"_s, 40}})
            .line(960, 40, {{u"合计"_s, 40}, {u"80,900.00"_s, 420}});
        cases.append({"a labelled second line; an account's line far below and a totals row are none", page,
                      {u"医药ETF: 医药ETF 512010 -5.35% | 市值 6,692.00 盈亏 -1,290.49"_s,
                       u"家电ETF: 家电ETF 159996 -2.03% | 市值 74,208.00 盈亏 +7,717.70"_s}});
    }
    {
        // The pill at 530 is a visual line of its own: it is 30 px from the name, more than half
        // its height of 40, and 26 px from the code, more than half of 32. The row therefore has
        // three lines.
        Page page({1170, 2532});
        page.line(500, 46, {{u"贵州茅台"_s, 40}, {u"171,234.00"_s, 420}})
            .line(530, 40, {{u"+1.23%"_s, 900}})
            .line(556, 32, {{u"600519"_s, 40}, {u"持仓 100"_s, 420}})
            .line(660, 46, {{u"招商银行"_s, 40}, {u"34,567.80"_s, 420}})
            .line(690, 40, {{u"-0.50%"_s, 900}})
            .line(716, 32, {{u"600036"_s, 40}, {u"持仓 1000"_s, 420}});
        cases.append({"a pill between a row's two lines", page,
                      {u"贵州茅台: 贵州茅台 171,234.00 | +1.23% | 600519 持仓 100"_s,
                       u"招商银行: 招商银行 34,567.80 | -0.50% | 600036 持仓 1000"_s}});
    }
    {
        // The code at 160 has no name above it, just the header, so it is reported as cut. The
        // last name is 40 px high around 1180 and reaches 1200, the very bottom of the image, so
        // its row is kept but marked as at the edge.
        Page page({1170, 1200});
        page.line(100, 34, {{u"名称/代码"_s, 40}, {u"市值/数量"_s, 440}, {u"涨跌幅"_s, 800}})
            .line(160, 32, {{u"300750"_s, 40}, {u"200"_s, 500}})
            .line(260, 46, {{u"贵州茅台"_s, 40}, {u"171,234.00"_s, 420}, {u"+1.23%"_s, 800}})
            .line(316, 32, {{u"600519"_s, 40}, {u"100"_s, 500}})
            .line(1180, 40, {{u"新能源车ETF"_s, 40}, {u"+27.50"_s, 420}});
        cases.append({"cut rows under the header and at the bottom edge", page,
                      {u"贵州茅台: 贵州茅台 171,234.00 +1.23% | 600519 100"_s, u"新能源车ETF: 新能源车ETF +27.50 (at the edge)"_s,
                       u"cut: 300750 200"_s}});
    }
    // as_const keeps the loop from detaching the list, which is not const because the blocks above
    // append to it.
    for (const Case &c : std::as_const(cases)) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(described(c.page.fragments()), c.rows);
    }
}

TEST(ScreenshotRows, sectionsOtherListsAndWhatStandsOverTheFirstRowAreNoRowsLines)
{
    // Returns the page so that further lines can be chained onto the header.
    const auto header = [](Page &page, double y) -> Page & {
        return page.line(y, 32, {{u"名称/代码"_s, 40}, {u"市值/数量"_s, 480}, {u"现价/成本"_s, 700}, {u"盈亏/盈亏%"_s, 930}});
    };
    // Draws a holding as two lines, the name at y and the code 58 px lower, with the figures in
    // the header's columns.
    const auto holding = [](Page &page, double y, const QString &name, const QString &value, const QString &code) -> Page & {
        return page.line(y, 46, {{name, 40}, {value, 440}, {u"12.34"_s, 760}, {u"+1,234.00"_s, 920}})
            .line(y + 58, 32, {{code, 40}, {u"100"_s, 560}, {u"11.111"_s, 740}, {u"+11.07%"_s, 960}});
    };
    Page page({1170, 4000});
    // Figures without a name between the header and the first holding; they must not become part
    // of 太平鸟's row.
    header(page, 200).line(260, 30, {{u"293,252.36"_s, 40}, {u"+0.78%"_s, 960}});
    holding(page, 360, u"太平鸟"_s, u"1,234.00"_s, u"603877"_s);
    page.line(480, 34, {{u"港股"_s, 40}, {u"2只"_s, 1040}});
    header(page, 540);
    holding(page, 640, u"天福"_s, u"HK$1,234.00"_s, u"06868"_s);
    // From here on nothing is a holding. The orders have a heading and a header of their own, and
    // "卖出纳微科技" has a name and figures like a real row, so what keeps it out is the list it stands
    // in.
    page.line(760, 30, {{u"港股市值"_s, 800}, {u"HK$1,234.00"_s, 940}})
        .line(860, 36, {{u"当日委托"_s, 40}})
        .line(920, 30, {{u"名称"_s, 40}, {u"委托价"_s, 450}, {u"数量"_s, 700}, {u"状态"_s, 950}})
        .line(990, 40, {{u"卖出纳微科技"_s, 40}, {u"50.59"_s, 450}, {u"2000"_s, 700}, {u"已成"_s, 950}});
    const TableLayout layout = tableLayout(makeLines(page.fragments()));
    QStringList rows;
    for (const TableRow &row : layout.rows)
        rows.append(row.name + u' ' + row.code);
    EXPECT_EQ(rows, (QStringList{u"太平鸟 603877"_s, u"天福 06868"_s}));
    // The orders and section lines must not turn up as cut rows either.
    EXPECT_TRUE(layout.orphans.isEmpty());
    QList<LineKind> kinds;
    for (const TableLine &line : layout.lines)
        kinds.append(line.kind);
    // mid(1) leaves out the page's first header, so the list starts with the figures at 260. The
    // section lines "港股 2只" and "港股市值" both count as totals, and the second header is recognised
    // again after the first of them.
    EXPECT_EQ(kinds.mid(1), (QList<LineKind>{LineKind::Figures, LineKind::Name, LineKind::Code, LineKind::Total,
                                             LineKind::Header, LineKind::Name, LineKind::Code, LineKind::Total,
                                             LineKind::Label, LineKind::OtherList, LineKind::OtherList}));
}

TEST(ScreenshotRows, aListBesideTheHoldingsIsReadApart)
{
    // A tablet: the holdings on the left, a watchlist on the right whose rows stand level with theirs.
    Page page({2360, 1640});
    // The lists nearly touch: the left header's last cell starts at 1390 and is about 185 px wide,
    // ending some 5 px before the watchlist's edge at 1580. The prices at 515 are 15 px below the
    // names at 500, within half of 40, so makeLines puts both lists' text on one line and the
    // layout has to part it.
    page.line(300, 34, {{u"名称/代码"_s, 1580}, {u"最新价"_s, 2020}, {u"涨跌幅"_s, 2220}})
        .line(420, 34, {{u"名称/代码"_s, 150}, {u"市值/数量"_s, 800}, {u"现价/成本"_s, 1080}, {u"盈亏/盈亏%"_s, 1390}})
        .line(500, 40, {{u"国博电子"_s, 150}, {u"5,112.00"_s, 790}, {u"51.12"_s, 1110}, {u"+688.90"_s, 1410}, {u"潮宏基"_s, 1580}})
        .line(515, 40, {{u"90.99"_s, 2030}, {u"-2.75%"_s, 2210}})
        .line(540, 30, {{u"688375"_s, 150}, {u"100"_s, 870}, {u"44.231"_s, 1110}, {u"+15.58%"_s, 1420}, {u"002345"_s, 1580}})
        .line(640, 40, {{u"双环传动"_s, 150}, {u"33,929.00"_s, 770}, {u"2.59"_s, 1130}, {u"+10,113.20"_s, 1370}, {u"网龙"_s, 1580}})
        .line(655, 40, {{u"151.95"_s, 2020}, {u"-3.14%"_s, 2210}})
        .line(680, 30, {{u"002472"_s, 150}, {u"13,100"_s, 830}, {u"1.818"_s, 1110}, {u"+42.46%"_s, 1420}, {u"00777"_s, 1580}});
    const TableLayout layout = tableLayout(makeLines(page.fragments()));
    QStringList rows;
    for (const TableRow &row : layout.rows)
        rows.append(row.name);
    EXPECT_EQ(rows, (QStringList{u"国博电子"_s, u"双环传动"_s}));
    QStringList beside;
    for (const Fragment &fragment : layout.besideTable)
        beside.append(fragment.text);
    // The watchlist's three header cells and four fragments for each of its two stocks.
    EXPECT_EQ(beside.size(), 11);
    EXPECT_TRUE(beside.contains(u"潮宏基"_s) && beside.contains(u"最新价"_s) && !beside.contains(u"国博电子"_s));
}

TEST(ScreenshotRows, linesAreKnownByTheirNameCell)
{
    // The cells in the left column decide each line's kind; the last line has none there, its
    // first run starting at 420.
    Page page({1170, 2532});
    page.line(300, 40, {{u"贵州茅台"_s, 40}, {u"171,234.00"_s, 420}, {u"+1.23%"_s, 800}})
        .line(400, 40, {{u"SH 600519"_s, 40}, {u"100"_s, 500}})
        .line(500, 40, {{u"US BEKE"_s, 40}, {u"200"_s, 500}})
        .line(600, 40, {{u"持倉市值"_s, 40}, {u"HK$765,432.00"_s, 420}})
        .line(700, 40, {{u"合計"_s, 40}, {u"171,234.00"_s, 420}})
        .line(800, 40, {{u"高 4"_s, 40}, {u"32,777.16"_s, 420}, {u"+0.44%"_s, 800}})
        .line(900, 40, {{u"171,234.00"_s, 420}, {u"+1.23%"_s, 800}});
    const TableLayout layout = tableLayout(makeLines(page.fragments()));
    QList<LineKind> kinds;
    for (const TableLine &line : layout.lines)
        kinds.append(line.kind);
    // "高 4" has figures beside it like a holding, but its text is no usable name, so the line is
    // marked as misread instead of being taken for plain figures.
    EXPECT_EQ(kinds, (QList<LineKind>{LineKind::Name, LineKind::Code, LineKind::Ticker, LineKind::Label, LineKind::Total,
                                      LineKind::Misread, LineKind::Figures}));
    // The market badge before the ticker is not part of the line's name.
    EXPECT_EQ(layout.lines.at(2).name, u"BEKE"_s);
}

} // namespace
