/*
 * Checks the text, colour and width rules of the trade record table against fixed expectations.
 * The first test feeds single values to the cell formatters, the second passes whole records
 * through the row builder that combines them, and the third checks how column widths react to the
 * row width. The tests share a palette and a record helper but no mutable state, so they can run
 * in any order.
 */
#include "ViewModels/Dashboard/DashboardFrame.h"
#include "ViewModels/Shared/Palette.h"
#include "ViewModels/Dashboard/TradeRecordTable.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
namespace Table = TradeRecordTable;

namespace {

const MarketColorPalette palette = MarketColorPalette::of(PriceColorStyle::redUpGreenDown);

// Sets the fields given here and leaves the rest at their defaults, so a test that depends on
// category, buy price, note or reasons sets or clears that field itself.
TradeRecord record(TradeRecordType type, double price, double quantity)
{
    TradeRecord r;
    r.date = QDateTime(QDate(2026, 3, 10), QTime(10, 15));
    r.type = type;
    r.name = u"贵州茅台"_s;
    r.symbol = u"sh600519"_s;
    r.price = price;
    r.quantity = quantity;
    return r;
}

} // namespace

TEST(TradeRecordTable, cellFormatters)
{
    // One mark for nothing, as every other cell: "--".
    EXPECT_EQ(Table::tradeReasonText(std::nullopt), u"--"_s);
    EXPECT_EQ(Table::tradeReasonText(QStringList{}), u"--"_s);
    EXPECT_EQ(Table::tradeReasonText(QStringList{u"   "_s, u"\n"_s}), u"--"_s);
    // Entries are trimmed, blank ones dropped, and the rest joined with "、". The colour check
    // below follows the same rule: a list holding one space gets the faint colour of an empty
    // cell.
    EXPECT_EQ(Table::tradeReasonText(QStringList{u" 突破 "_s, u""_s, u"回踩"_s}), u"突破、回踩"_s);
    EXPECT_EQ(Table::tradeReasonColor(QStringList{u" "_s}), Palette::white(0.28));
    EXPECT_EQ(Table::tradeReasonColor(QStringList{u"突破"_s}), Palette::white(0.64));

    const std::pair<double, QString> quantities[] = {
        {100, u"100"_s}, {12.5, u"12.50"_s}, {0.004, u"0.00"_s}, {-3, u"-3"_s},
        {std::numeric_limits<double>::infinity(), u"--"_s},
    };
    for (const auto &[value, text] : quantities)
        EXPECT_EQ(Table::quantity(value), text) << value;

    EXPECT_EQ(Table::optionalPrice(std::nullopt), u"--"_s);
    // Prices stop at four decimals; the expected text ends in 1234, not the 1235 that rounding the
    // written decimal half up would give.
    EXPECT_EQ(Table::optionalPrice(1688.12345), u"1688.1234"_s);
    EXPECT_EQ(Table::optionalProfit(std::nullopt, u"usAAPL"_s), u"--"_s);
    // The currency comes from the symbol's prefix, ignoring outer spaces and letter case, and an
    // empty symbol falls back to CNY. 1500 is shortened to 1.5K while -250 stays in full, and zero
    // carries no sign.
    EXPECT_EQ(Table::optionalProfit(1500, u" USAAPL"_s), u"+1.5K USD"_s);
    EXPECT_EQ(Table::optionalProfit(-250, u"hk00700"_s), u"-250 HKD"_s);
    EXPECT_EQ(Table::optionalProfit(0, u""_s), u"0 CNY"_s);
    EXPECT_EQ(Table::profitColor(std::nullopt, palette), Palette::white(0.32));
    // Break-even counts as a gain, so the loss colour starts strictly below zero.
    EXPECT_EQ(Table::profitColor(0.0, palette), palette.gain);
    EXPECT_EQ(Table::profitColor(-0.01, palette), palette.loss);

    EXPECT_EQ(Table::tradeRecordDate(QDateTime(QDate(2026, 3, 10), QTime(23, 59))), u"2026-03-10"_s);
    EXPECT_EQ(Table::tradeRecordDate(QDateTime()), u"--"_s);
    TradeRecord futures = record(TradeRecordType::buy, 1, 1);
    futures.category = TradeRecordCategory::futures;
    EXPECT_EQ(Table::tradeCategory(futures), TradeRecordCategory::futures);
    EXPECT_EQ(Table::tradeCategoryColor(TradeRecordCategory::futures), Palette::systemOrange());
    // A record without a category reads as spot, which is what the row test relies on for its "现货"
    // text.
    futures.category.reset();
    EXPECT_EQ(Table::tradeCategory(futures), TradeRecordCategory::spot);
    EXPECT_EQ(Table::tradeCategoryColor(TradeRecordCategory::spot), Palette::tradeActionGreen());
}

TEST(TradeRecordTable, aRowWorksOutItsPricesAndProfitOnce)
{
    // A sell without its own buy price: no buy price, so no profit.
    TradeRecord sell = record(TradeRecordType::sell, 1700, 100);
    sell.symbol = u"sh600519"_s;
    sell.category.reset();
    sell.note.clear();
    Table::Row r = Table::row(sell, palette);
    EXPECT_EQ(r.date.text, u"2026-03-10"_s);
    EXPECT_EQ(r.type.text, u"卖出"_s);
    EXPECT_EQ(r.type.color, palette.loss);
    EXPECT_EQ(r.category.text, u"现货"_s);
    EXPECT_EQ(r.symbol, u"SH600519"_s);
    EXPECT_EQ(r.buyPrice.text, u"--"_s);
    EXPECT_EQ(r.sellPrice.text, u"1700"_s);
    EXPECT_EQ(r.profit.text, u"--"_s);
    EXPECT_EQ(r.profit.color, Palette::white(0.32));
    EXPECT_EQ(r.note.text, u"--"_s);
    EXPECT_EQ(r.note.color, Palette::white(0.28));

    // With a buy price the profit becomes (1700 - 1650) × 100 = 5000, shown as +5K. The cleared
    // symbol still yields CNY, and the accessible name then holds the name alone with no separator
    // after it.
    sell.buyPrice = 1650;
    sell.symbol.clear();
    sell.note = u"分批止盈"_s;
    sell.entryReasons = QStringList{u" 突破 "_s, u"回踩"_s};
    r = Table::row(sell, palette);
    EXPECT_EQ(r.buyPrice.text, u"1650"_s);
    EXPECT_EQ(r.profit.text, u"+5K CNY"_s);
    EXPECT_EQ(r.profit.color, palette.gain);
    EXPECT_TRUE(r.symbol.isEmpty());
    EXPECT_EQ(r.accessibleName, u"日期 2026-03-10，类型 卖出，种类 现货，名称 / 代码 贵州茅台，入场理由 突破、回踩，出场理由 --，"
                                u"买入价 1650，卖出价 1700，数量 100，参考盈亏 +5K CNY，备注 分批止盈"_s);
}

TEST(TradeRecordTable, theNoteTakesWhatTheFixedColumnsLeaveAndANarrowRowNarrowsTheColumnsBeforeItScrolls)
{
    const QList<Table::Column> columns = Table::columns();
    ASSERT_EQ(columns.size(), 12);
    EXPECT_EQ(columns[Table::noteColumn].title, u"备注"_s);
    EXPECT_TRUE(columns[Table::actionColumn].centred);
    // 28 + 1046 fixed + 11 gaps of 12 + 28 = 1234 without the note, whose least is 80.
    struct Case {
        double rowWidth;
        double type;
        double category;
        double name;
        double note;
        double gap;
    };
    // At 1434 the note gets 1434 - 1234 = 200, and at 1314 exactly its least, 80. Below that the
    // columns shrink first and the gaps last. At 980 the eleven gaps together hold 2 more than
    // their least of 88, which puts the least table width at 978.
    const Case cases[] = {
        {1434, 70, 70, 180, 200, 12},
        {1314, 70, 70, 180, 80, 12},
        // 60 short: the type gives its 34, then the category 26.
        {1254, 36, 44, 180, 80, 12},
        // The default window: every column at its least, the gaps a little over 8.
        {980, 36, 36, 120, 80, 8 + 2.0 / 11},
        {Table::leastTableWidth(), 36, 36, 120, 80, 8},
    };
    for (const Case &c : cases) {
        // A span is a start and a width, so a gap is the next start minus the end of the span
        // before it.
        const auto spans = Table::columnSpans(c.rowWidth);
        EXPECT_DOUBLE_EQ(spans[0].first, 28) << c.rowWidth;
        EXPECT_DOUBLE_EQ(spans[1].second, c.type) << c.rowWidth;
        EXPECT_DOUBLE_EQ(spans[2].second, c.category) << c.rowWidth;
        EXPECT_DOUBLE_EQ(spans[3].second, c.name) << c.rowWidth;
        EXPECT_DOUBLE_EQ(spans[Table::noteColumn].second, c.note) << c.rowWidth;
        EXPECT_NEAR(spans[2].first - (spans[1].first + spans[1].second), c.gap, 1e-9) << c.rowWidth;
        // The last column ends at the right padding: nothing lies beyond the row.
        EXPECT_NEAR(spans[Table::actionColumn].first + spans[Table::actionColumn].second, c.rowWidth - 28, 1e-9)
            << c.rowWidth;
    }
    // Keeps the default window from scrolling; raising a column's least width by more than 2 would
    // break this.
    EXPECT_LE(Table::leastTableWidth(), 980);
    // Narrower still: the columns stay at their least and the row is wider than asked (it scrolls).
    const auto narrow = Table::columnSpans(900);
    EXPECT_DOUBLE_EQ(narrow[Table::noteColumn].second, 80);
    EXPECT_NEAR(narrow[Table::actionColumn].first + narrow[Table::actionColumn].second,
                Table::leastTableWidth() - 28, 1e-9);
}
