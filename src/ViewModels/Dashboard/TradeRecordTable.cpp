/*
 * Lays out the trade-record table and turns each record into coloured cell texts. The column list
 * is the common base: the width rules narrow its entries by index, and the row builder pairs its
 * titles with the texts for the accessible name, so a change in column order has to be carried
 * through all of these. Missing values share one placeholder, usually in a dimmer white. The
 * functions keep no state between calls.
 */
#include "ViewModels/Dashboard/TradeRecordTable.h"
#include "Foundation/Numbers.h"

#include "ViewModels/Dashboard/DashboardFrame.h"
#include "ViewModels/Shared/Palette.h"
#include "Models/MarketCurrency.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using Palette::white;

namespace TradeRecordTable {

// The note's width of 0 marks it as the column that takes the remaining space. The action column
// names no least width, so it defaults to its full 64 and never narrows.
QList<Column> columns()
{
    // The least widths hold the longest usual text: a date, a price with four
    // decimals, an amount such as "+12.35K CNY", six characters of a reason a line.
    return {
        {u"日期"_s, 110, false, 76},    {u"类型"_s, 70, false, 36},     {u"种类"_s, 70, false, 36},
        {u"名称 / 代码"_s, 180, false, 120}, {u"入场理由"_s, 100, false, 72}, {u"出场理由"_s, 100, false, 72},
        {u"买入价"_s, 82, false, 66},   {u"卖出价"_s, 82, false, 66},   {u"数量"_s, 76, false, 56},
        {u"参考盈亏"_s, 112, false, 90}, {u"备注"_s, 0},                 {u"操作"_s, 64, true},
    };
}

// These are indices into columns(). The note (10) and the action column (11) are left out because
// neither has width to give.
QList<int> giveWayOrder()
{
    return {1, 2, 8, 6, 7, 9, 0, 4, 5, 3};
}

// The full table needs 1314: 1046 of columns, 132 of gaps, 56 of padding and 80 for the note. At
// 1400 the note grows to 166. At 1250 the row is 64 short, so the type column gives 34 and the
// category column 30, and the rest stay as they are.
QList<std::pair<double, double>> columnSpans(double rowWidth)
{
    QList<Column> all = columns();
    const double gapCount = double(all.size() - 1);
    double fixed = 0;
    for (const Column &column : all)
        fixed += column.width;
    double spacing = columnSpacing;
    double shortBy = std::max(0.0, 2 * horizontalPadding + gapCount * spacing + fixed + minimumNoteWidth - rowWidth);
    for (int index : giveWayOrder()) {
        Column &column = all[index];
        const double gives = std::min(shortBy, column.width - column.leastWidth);
        column.width -= gives;
        fixed -= gives;
        shortBy -= gives;
    }
    // Whatever the columns could not cover is shared equally among the eleven gaps, each giving 4
    // at most.
    spacing -= std::min(shortBy / gapCount, columnSpacing - leastColumnSpacing);
    // Below the least table width the note still holds its minimum, so the spans run past the
    // row's width and the table has to scroll.
    const double note = std::max(minimumNoteWidth, rowWidth - 2 * horizontalPadding - gapCount * spacing - fixed);
    QList<std::pair<double, double>> out;
    double x = horizontalPadding;
    for (const Column &column : all) {
        // Zero stands for the note here, so the other columns must keep a least width above 0; one
        // narrowed to nothing would be given the note's width.
        const double width = column.width > 0 ? column.width : note;
        out.append({x, width});
        x += width + spacing;
    }
    return out;
}

// Adds up the same parts as columnSpans(), each at its smallest, and comes to 978 with the present
// columns: 754 of columns, 88 of gaps, 56 of padding and 80 for the note. The two must change
// together.
double leastTableWidth()
{
    const QList<Column> all = columns();
    double width = 2 * horizontalPadding + minimumNoteWidth + double(all.size() - 1) * leastColumnSpacing;
    for (const Column &column : all)
        width += column.leastWidth;
    return width;
}

QString tradeRecordDate(const QDateTime &date)
{
    if (!date.isValid())
        return MarketFormatting::missing.toString();
    // The conversion to local time comes first, so a record made near midnight can show a
    // different day in another time zone.
    return date.toLocalTime().toString(u"yyyy-MM-dd"_s);
}

TradeRecordCategory tradeCategory(const TradeRecord &record)
{
    return record.category.value_or(TradeRecordCategory::spot);
}

QColor tradeCategoryColor(TradeRecordCategory category)
{
    return category == TradeRecordCategory::spot ? Palette::tradeActionGreen() : Palette::systemOrange();
}

// Entries of blanks alone are dropped, so " a ", "" and "b" give "a、b", while a missing list and a
// list of blanks both give the placeholder.
QString tradeReasonText(const std::optional<QStringList> &reasons)
{
    QStringList kept;
    if (reasons) {
        for (const QString &reason : *reasons) {
            const QString trimmed = reason.trimmed();
            if (!trimmed.isEmpty())
                kept.append(trimmed);
        }
    }
    return kept.isEmpty() ? MarketFormatting::missing.toString() : kept.join(u"、"_s);
}

// The colour is chosen from the finished text, so it cannot disagree with what the cell shows.
QColor tradeReasonColor(const std::optional<QStringList> &reasons)
{
    return white(tradeReasonText(reasons) == MarketFormatting::missing ? 0.28 : 0.64);
}

QString optionalPrice(std::optional<double> value)
{
    value = MarketFormatting::finite(value);
    return value ? MarketFormatting::price(*value) : MarketFormatting::missing.toString();
}

QString quantity(double value)
{
    if (!std::isfinite(value))
        return MarketFormatting::missing.toString();
    // Only an exactly whole value loses its decimals; 12.004 still asks for two.
    return Numbers::fixed(value, value == std::round(value) ? 0 : 2);
}

QString optionalProfit(std::optional<double> value, const QString &symbol)
{
    value = MarketFormatting::finite(value);
    if (!value)
        return MarketFormatting::missing.toString();
    return MarketCurrencyFormat::formatSigned(MarketCurrencyFormat::forSymbol(symbol), *value);
}

QColor profitColor(std::optional<double> value, const MarketColorPalette &palette)
{
    value = MarketFormatting::finite(value);
    // A missing profit gets a neutral white, which sets it apart from a profit of zero, coloured
    // as a gain.
    if (!value)
        return white(0.32);
    return *value >= 0 ? palette.gain : palette.loss;
}

QColor rowTextColor()
{
    return white(0.68);
}

Row row(const TradeRecord &record, const MarketColorPalette &palette)
{
    Row r;
    r.id = record.id;
    r.record = record;
    const QColor plain = rowTextColor();
    r.date = {tradeRecordDate(record.date), plain};
    // Any type other than a buy takes the loss colour.
    r.type = {Enum::label(record.type), record.type == TradeRecordType::buy ? palette.gain : palette.loss};
    const TradeRecordCategory category = tradeCategory(record);
    r.category = {Enum::label(category), tradeCategoryColor(category)};
    r.name = record.name;
    r.symbol = record.symbol.toUpper();
    r.entryReasons = {tradeReasonText(record.entryReasons), tradeReasonColor(record.entryReasons)};
    r.exitReasons = {tradeReasonText(record.exitReasons), tradeReasonColor(record.exitReasons)};
    // Worked out once for the row.
    const auto buy = TradeRecordStore::buyPrice(record);
    const auto sell = TradeRecordStore::sellPrice(record);
    const auto profit = TradeRecordStore::referenceProfit(record);
    r.buyPrice = {optionalPrice(buy), plain};
    r.sellPrice = {optionalPrice(sell), plain};
    r.quantity = {quantity(record.quantity), plain};
    r.profit = {optionalProfit(profit, record.symbol), profitColor(profit, palette)};
    r.note = record.note.isEmpty() ? Cell{MarketFormatting::missing.toString(), white(0.28)} : Cell{record.note, white(0.64)};

    const QList<Column> titles = columns();
    const QString nameAndCode = r.symbol.isEmpty() ? r.name : r.name + u' ' + r.symbol;
    // The order must follow columns(), since each text is paired with the title at the same index.
    // Name and code share one entry as they share one column, and the action column has no text,
    // so eleven entries meet twelve titles.
    const QStringList texts{r.date.text,         r.type.text,      r.category.text,  nameAndCode,
                            r.entryReasons.text, r.exitReasons.text, r.buyPrice.text, r.sellPrice.text,
                            r.quantity.text,     r.profit.text,    r.note.text};
    QStringList parts;
    for (qsizetype i = 0; i < texts.size(); ++i)
        parts.append(titles[i].title + u' ' + texts[i]);
    r.accessibleName = parts.join(u"，"_s);
    return r;
}

QString newRecordTitle()
{
    return u"添加交易记录"_s;
}

QString editTitle()
{
    return u"编辑"_s;
}

QString editTooltip()
{
    return u"编辑交易记录"_s;
}

QString emptyTitle()
{
    return u"暂无交易记录"_s;
}

QString emptyDetail()
{
    return u"买入价、卖出价和参考盈亏会在这里汇总"_s;
}

} // namespace TradeRecordTable
