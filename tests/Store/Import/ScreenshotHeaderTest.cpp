/*
 * Drives the header search of the screenshot reader with hand-made words, so no picture is needed.
 * A single word goes straight through columnNamed; whole pages go through lines(), which gives
 * each text a left and right edge, and then to findHeader or findHeaders. The results are read
 * back cell by cell, where a cell may carry an upper and a lower column name. The last test skips
 * the search and builds a Header by hand to check which cell a figure falls under.
 */
#include "Store/Import/ScreenshotHeader.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace PositionScreenshotOCR;

namespace {

TEST(ScreenshotHeader, headerWordsNameTheirColumns)
{
    // ColumnName holds the column, then whether the word marks a percentage, then the factor its
    // figures are multiplied by: 市值(万) counts in ten thousands, so it carries 1e4, while (元)
    // leaves the factor at its default. Traditional and simplified spellings, sort arrows and a
    // leading dash must not change the result. 总市值 has to stay unnamed although it contains 市值,
    // because it labels an account total and not a column.
    const QList<std::pair<QString, std::optional<ColumnName>>> cases{
        {u"名称"_s, ColumnName{Column::Name}},
        {u"名稱"_s, ColumnName{Column::Name}},
        {u"代碼"_s, ColumnName{Column::Code}},
        {u"持倉市值"_s, ColumnName{Column::Value}},
        {u"参考市值"_s, ColumnName{Column::Value}},
        {u"最新市值"_s, ColumnName{Column::Value}},
        {u"市值(万)"_s, ColumnName{Column::Value, false, 1e4}},
        {u"持有金额(元)"_s, ColumnName{Column::Value}},
        {u"持倉"_s, ColumnName{Column::Quantity}},
        {u"股票余额"_s, ColumnName{Column::Quantity}},
        {u"可用"_s, ColumnName{Column::Available}},
        {u"現價"_s, ColumnName{Column::Price}},
        {u"成本价"_s, ColumnName{Column::Cost}},
        {u"盈虧"_s, ColumnName{Column::Profit}},
        {u"盈亏%"_s, ColumnName{Column::ProfitPercent, true}},
        {u"盈亏比例(%)"_s, ColumnName{Column::ProfitPercent, true}},
        {u"盈亏比例（%）"_s, ColumnName{Column::ProfitPercent, true}},
        {u"漲跌幅"_s, ColumnName{Column::DayChange}},
        {u"今日涨跌"_s, ColumnName{Column::DayChange}},
        {u"当日涨幅"_s, ColumnName{Column::DayChange}},
        {u"涨跌%"_s, ColumnName{Column::DayChange, true}},
        {u"当日盈亏"_s, ColumnName{Column::DayProfit}},
        {u"今日盈虧"_s, ColumnName{Column::DayProfit}},
        {u"仓位"_s, ColumnName{Column::Other}},
        {u"市值▼"_s, ColumnName{Column::Value}},
        {u"-市值"_s, ColumnName{Column::Value}},
        {u"委托价"_s, ColumnName{Column::Order}},
        {u"总市值"_s, std::nullopt},
        {u"贵州茅台"_s, std::nullopt},
        {u"市什"_s, std::nullopt},
    };
    for (const auto &[word, name] : cases)
        EXPECT_EQ(columnNamed(word), name) << word.toStdString();
}

// Builds a page from texts and their left edges. The right edge grows by 0.02 for each UTF-16
// unit, so 名称/代码 at 0.05 spans 0.05 to 0.15. Tests that compare edges or gaps depend on this
// width; changing it can join or part cells.
QList<QList<Token>> lines(std::initializer_list<QList<std::pair<QString, double>>> runs)
{
    QList<QList<Token>> lines;
    for (const auto &line : runs) {
        QList<Token> tokens;
        for (const auto &[text, left] : line)
            tokens += tokensOf(text, left, left + 0.02 * text.size());
        lines.append(tokens);
    }
    return lines;
}

TEST(ScreenshotHeader, theHeaderIsTheFirstLineThatNamesANameAndFigureColumns)
{
    // Each line before the fifth lacks something a header needs: a name column, or labels free of
    // figures. The fourth has both 名称 and 市值 but is turned down because a number stands beside its
    // label. The sixth would qualify too, which shows that the first fitting line wins.
    const std::optional<Header> header = findHeader(lines({
        {{u"总资产"_s, 0.05}, {u"当日盈亏"_s, 0.5}},                                   // account labels
        {{u"1,234,567.89"_s, 0.05}, {u"+2,345.67"_s, 0.5}},                           // their figures
        {{u"总市值"_s, 0.05}, {u"持仓盈亏"_s, 0.3}, {u"可用"_s, 0.6}},                 // no name column
        {{u"市值 12,345.00"_s, 0.05}, {u"名称"_s, 0.5}},                              // figures
        {{u"持仓"_s, 0.0}, {u"名称/代码"_s, 0.05}, {u"市值/数量"_s, 0.4}, {u"现价/成本"_s, 0.6}, {u"今日涨跌"_s, 0.8}},
        {{u"名称"_s, 0.05}, {u"市值"_s, 0.4}},
    }));
    ASSERT_TRUE(header);
    // Lines are counted from zero, so 4 is the fifth line above.
    EXPECT_EQ(header->line, 4);
    // The menu's item left of the name column is no column.
    ASSERT_EQ(header->cells.size(), 4);
    EXPECT_EQ(header->cells.at(0).upper.column, Column::Name);
    EXPECT_EQ(header->cells.at(0).lower.column, Column::Code);
    // at(0) and at(1) reach the upper and lower names of a cell; 市值/数量 therefore gives Value above
    // and Quantity below.
    EXPECT_EQ(header->cells.at(1).at(0).column, Column::Value);
    EXPECT_EQ(header->cells.at(1).at(1).column, Column::Quantity);
    // 今日涨跌 has no slash, yet its second line answers DayChange as well: a header cell with one
    // name lends it to both lines of a row.
    EXPECT_EQ(header->cells.at(3).at(1).column, Column::DayChange);
    // The left edge is that of 名称/代码, not the 0.0 of the dropped menu item.
    EXPECT_DOUBLE_EQ(header->left(), 0.05);
    // cellOf also looks at lower names: Cost is found in 现价/成本, the third cell.
    EXPECT_EQ(header->cellOf(Column::Cost), 2);
    EXPECT_FALSE(findHeader(lines({{{u"总市值"_s, 0.05}, {u"当日盈亏"_s, 0.5}}})));
}

TEST(ScreenshotHeader, theHoldingsHeaderIsTheOneThatNamesHoldingsColumns)
{
    // Four headers with different fates. The watchlist has names and prices but nothing about what
    // is held, and the order list is ruled out although it has a 数量 column. The two holdings
    // headers have equal texts and edges, as when a list repeats its header further down.
    const QList<QList<Token>> page = lines({
        {{u"名称/代码"_s, 0.72}, {u"最新价"_s, 0.85}, {u"涨跌幅"_s, 0.93}},                                // a watchlist beside it
        {{u"名称/代码"_s, 0.06}, {u"市值/数量"_s, 0.33}, {u"现价/成本"_s, 0.45}, {u"盈亏/盈亏%"_s, 0.58}}, // the holdings
        {{u"名称"_s, 0.05}, {u"委托价"_s, 0.4}, {u"数量"_s, 0.6}, {u"状态"_s, 0.8}},                        // an order list
        {{u"名称/代码"_s, 0.06}, {u"市值/数量"_s, 0.33}, {u"现价/成本"_s, 0.45}, {u"盈亏/盈亏%"_s, 0.58}}, // the holdings' again
    });
    const QList<Header> headers = findHeaders(page);
    ASSERT_EQ(headers.size(), 4);
    QList<bool> holdings;
    for (const Header &header : headers)
        holdings.append(header.namesHoldings());
    EXPECT_EQ(holdings, (QList<bool>{false, true, false, true}));
    // A repeated header can be recognised as the same table by its columns, while the order list
    // between them must not be.
    EXPECT_TRUE(headers.at(3).sameColumns(headers.at(1)));
    EXPECT_FALSE(headers.at(2).sameColumns(headers.at(1)));
    const std::optional<Header> header = findHeader(page);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->line, 1);
    // The holdings header ends at 0.58 + 6 * 0.02 = 0.70, and the watchlist begins at 0.72. The
    // edges keep the two lists apart even though their lines follow one another.
    EXPECT_GT(headers.at(0).left(), header->right());
    // Side by side on one line, the second name column starts the other list's header.
    const QList<Header> oneLine = findHeaders(lines({{{u"名称/代码"_s, 0.06}, {u"市值/数量"_s, 0.3}, {u"盈亏/盈亏%"_s, 0.45},
                                                       {u"名称/代码"_s, 0.66}, {u"最新价"_s, 0.85}}}));
    ASSERT_EQ(oneLine.size(), 2);
    EXPECT_TRUE(oneLine.at(0).namesHoldings());
    EXPECT_FALSE(oneLine.at(1).namesHoldings());
    // Only 名称/代码 and 最新价 belong to the second header; the three cells to its left stay with the
    // first.
    EXPECT_EQ(oneLine.at(1).cells.size(), 2);
}

TEST(ScreenshotHeader, aCellReadApartAtItsSlashIsOneCell)
{
    // The slash may come as a word of its own or stay attached to the first half. 市值/ ends at 0.46
    // and 数量 starts at 0.5, so the open slash has to bridge a gap of 0.04.
    const std::optional<Header> header = findHeader(lines({{{u"名称"_s, 0.05}, {u"/"_s, 0.1}, {u"代码"_s, 0.12}, {u"市值/"_s, 0.4}, {u"数量"_s, 0.5}}}));
    ASSERT_TRUE(header);
    ASSERT_EQ(header->cells.size(), 2);
    EXPECT_EQ(header->cells.at(0).text, u"名称/代码"_s);
    EXPECT_EQ(header->cells.at(1).at(1).column, Column::Quantity);
}

TEST(ScreenshotHeader, aLowerLineTheHeaderDoesNotNameHoldsNothingKnown)
{
    const QList<Header> headers = findHeaders(lines({{{u"名称/市什"_s, 0.05}, {u"现价/涨跌幅"_s, 0.4}}}));
    ASSERT_EQ(headers.size(), 1);
    const Header *header = &headers.first();
    EXPECT_EQ(header->cells.at(0).at(0).column, Column::Name);
    // An unreadable lower name gives None and does not fall back to the upper one, unlike a cell
    // with no slash. Otherwise the second line of a row would be taken for another name.
    EXPECT_EQ(header->cells.at(0).at(1).column, Column::None);
}

TEST(ScreenshotHeader, aFigureBelongsToTheColumnItOverlapsMost)
{
    Header header;
    // Each cell gives its text, left edge, right edge, upper name and lower name. The gaps between
    // the cells are wide enough to test figures that touch none of them.
    header.cells = {{u"名称"_s, 0.05, 0.1, {Column::Name}, {}, false},
                    {u"市值"_s, 0.40, 0.45, {Column::Value}, {}, false},
                    {u"涨跌幅"_s, 0.60, 0.68, {Column::DayChange}, {}, false}};
    EXPECT_EQ(header.cellAt(0.30, 0.45), 1);  // right-aligned under its header, wider than it
    // The span covers 0.03 of 市值 (0.42 to 0.45) and 0.01 of 涨跌幅 (0.60 to 0.61), so the larger
    // share decides.
    EXPECT_EQ(header.cellAt(0.42, 0.61), 1);  // over two: the one it overlaps most
    // No overlap here, but the figure starts 0.02 past the right edge at 0.68, well inside the
    // cell's own width of 0.08.
    EXPECT_EQ(header.cellAt(0.70, 0.72), 2);  // beside one, within its width
    // A gap of 0.22 is too far from the last cell, so the figure gets no column and is not forced
    // into the nearest one.
    EXPECT_EQ(header.cellAt(0.90, 0.95), std::nullopt);
}

} // namespace
