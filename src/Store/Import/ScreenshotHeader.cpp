/*
 * Works out which columns a table has from the words of its header line. findHeaders goes through
 * the lines' tokens, joins cells read apart at a slash, has columnNamed look up each half of a
 * cell, and keeps a line that has both a name or code cell and a figure column. findHeader picks
 * the first of those that is a holdings table rather than an order list or a quote list. A Header
 * then answers which cell a figure stands under (cellAt) or where a column is (cellOf), in the
 * same horizontal units as the tokens, with the page's width as 1.
 */
#include "Store/Import/ScreenshotHeader.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace PositionScreenshotOCR {

namespace {

const QHash<QString, Column> &headerWords()
{
    // Built on the first call and kept. insert() replaces, so a word put under two columns would
    // belong to the later list.
    static const QHash<QString, Column> words = [] {
        QHash<QString, Column> words;
        const auto add = [&](Column column, std::initializer_list<const char16_t *> list) {
            for (const char16_t *word : list)
                words.insert(QString::fromUtf16(word), column);
        };
        add(Column::Name, {u"名称", u"名稱", u"名", u"证券名称", u"證券名稱", u"股票名称", u"股票名稱", u"证券", u"證券", u"股票",
                           u"品种", u"品種", u"标的", u"標的", u"基金名称", u"基金名稱", u"产品名称", u"名称代码"});
        add(Column::Code, {u"代码", u"代碼", u"证券代码", u"證券代碼", u"股票代码", u"股票代碼", u"基金代码"});
        add(Column::Value, {u"市值", u"持仓市值", u"持倉市值", u"参考市值", u"參考市值", u"最新市值", u"证券市值", u"證券市值",
                            u"金额", u"金額", u"持有金额", u"持有金額", u"持仓金额", u"持倉金額", u"资产", u"資產"});
        add(Column::Quantity, {u"数量", u"數量", u"持仓", u"持倉", u"持仓数量", u"持倉數量", u"股数", u"股數", u"证券数量",
                               u"實際數量", u"实际数量", u"股票余额", u"股票餘額", u"股份余额", u"持有份额", u"份额", u"份額",
                               u"持股", u"持股数", u"当前持仓", u"持仓股数"});
        add(Column::Available, {u"可用", u"可用数量", u"可用數量", u"可用余额", u"可用餘額", u"可卖", u"可賣", u"可卖数量",
                                u"可用股数"});
        add(Column::Price, {u"现价", u"現價", u"最新价", u"最新價", u"当前价", u"當前價", u"市价", u"市價", u"最新", u"价格",
                            u"價格", u"现价(元)"});
        add(Column::Cost, {u"成本", u"成本价", u"成本價", u"摊薄成本", u"攤薄成本", u"买入均价", u"買入均價", u"持仓成本",
                           u"持倉成本", u"均价", u"均價", u"参考成本", u"參考成本", u"成本均价"});
        add(Column::Profit, {u"盈亏", u"盈虧", u"浮动盈亏", u"浮動盈虧", u"持仓盈亏", u"持倉盈虧", u"参考盈亏", u"參考盈虧",
                             u"持有收益", u"收益", u"累计收益", u"累計收益", u"盈亏金额"});
        add(Column::ProfitPercent, {u"盈亏比例", u"盈虧比例", u"盈亏率", u"盈虧率", u"收益率", u"持有收益率", u"浮动盈亏比例",
                                    u"浮動盈虧比例", u"盈亏比", u"盈虧比", u"参考盈亏比例", u"累计收益率", u"盈亏幅度"});
        add(Column::DayChange, {u"涨跌幅", u"漲跌幅", u"今日涨跌", u"今日漲跌", u"当日涨幅", u"當日漲幅", u"今日涨幅",
                                u"今日漲幅", u"涨幅", u"漲幅", u"日涨幅", u"涨跌", u"漲跌", u"当日涨跌幅", u"當日漲跌幅",
                                u"今日涨跌幅", u"今日漲跌幅", u"当日涨跌", u"當日漲跌"});
        add(Column::DayProfit, {u"当日盈亏", u"當日盈虧", u"今日盈亏", u"今日盈虧", u"当日参考盈亏", u"當日參考盈虧",
                                u"今日收益", u"当日收益", u"當日收益", u"日盈亏"});
        add(Column::Other, {u"仓位", u"倉位", u"占比", u"佔比", u"交易市场", u"交易市場", u"市场", u"市場", u"币种", u"幣種",
                            u"操作", u"股东账户", u"股東賬戶"});
        add(Column::Order, {u"委托价", u"委託價", u"委托价格", u"委托数量", u"委託數量", u"成交价", u"成交價", u"成交价格",
                            u"成交均价", u"成交數量", u"成交数量", u"成交金额", u"成交金額", u"委托时间", u"委託時間",
                            u"成交时间", u"成交時間", u"状态", u"狀態", u"委托状态", u"方向", u"买卖", u"買賣", u"买卖方向"});
        return words;
    }();
    return words;
}

// The data a column holds, as opposed to the name or code that says whose it is.
bool isFigureColumn(Column column)
{
    // Order columns count as figures here, so findHeaders returns order tables too; namesHoldings
    // is what turns them down.
    return column != Column::None && column != Column::Name && column != Column::Code && column != Column::Other;
}

// What only a holding has: its value, quantity, cost or profit.
bool isHoldingsColumn(Column column)
{
    // Price and day change are left out because a plain quote list shows them as well: a header of
    // name, price and day change alone is not one of holdings.
    switch (column) {
    case Column::Value:
    case Column::Quantity:
    case Column::Available:
    case Column::Cost:
    case Column::Profit:
    case Column::ProfitPercent:
    case Column::DayProfit:
        return true;
    default:
        return false;
    }
}

} // namespace

// Reduces the word to its bare form and looks it up, first whole, then without one leading
// qualifier. "参考成本价(元)" loses its bracket, is not listed as "参考成本价", and is found as "成本价", the
// cost column; "市值(万)" gives the value column with a scale of 1e4. None when neither form is
// listed.
std::optional<ColumnName> columnNamed(QStringView word)
{
    // The closing bracket is optional, so a unit whose bracket was cut off or not read, as in
    // "市值(万", still counts.
    static const QRegularExpression bracket(uR"([(（]([^)）]*)[)）]?)"_s);
    static const QRegularExpression decoration(uR"([\s▼▲▾▴↓↑⇅⇵⬇⬆:：·•*])"_s);
    QString bare = word.toString();
    ColumnName name;
    // "(%)", "(万)", "(元)", "(HKD)" after the word: what its figures are printed in.
    for (QRegularExpressionMatchIterator it = bracket.globalMatch(bare); it.hasNext();) {
        const QString inside = it.next().captured(1);
        if (inside.contains(u'%') || inside.contains(u'％'))
            name.percent = true;
        if (inside.contains(u'万') || inside.contains(u'萬'))
            name.scale = 1e4;
        if (inside.contains(u'亿') || inside.contains(u'億'))
            name.scale = 1e8;
    }
    // Only now, after the units inside the brackets have been noted.
    bare.remove(bracket);
    bare.remove(decoration);
    // A stroke read beside the word (a watermark's, a sort mark's) is none of it.
    while (!bare.isEmpty() && !bare.front().isLetter())
        bare.remove(0, 1);
    // A percent sign at the end is spared, since the next step takes its meaning from it.
    while (!bare.isEmpty() && !bare.back().isLetter() && bare.back() != u'%' && bare.back() != u'％')
        bare.chop(1);
    if (bare.endsWith(u'%') || bare.endsWith(u'％')) {
        name.percent = true;
        bare.chop(1);
        // "盈亏%" is the profit in percent, "涨跌%" the day's change.
        if (headerWords().value(bare) == Column::Profit)
            bare += u"比例"_s;
    }
    // The whole word goes first because some qualifiers are columns themselves: "持仓" alone is the
    // quantity, and stripping it would leave nothing to look up.
    auto found = headerWords().constFind(bare);
    // "参考成本价", "最新市值": a qualifier before a column's word.
    static const QRegularExpression qualifier(uR"(^(?:参考|參考|最新|当前|當前|摊薄|攤薄|浮动|浮動|实际|實際|买入|買入|证券|證券|股票|持仓|持倉|持有|账面|賬面))"_s);
    if (found == headerWords().cend() && bare.contains(qualifier))
        found = headerWords().constFind(QString(bare).remove(qualifier));
    if (found == headerWords().cend())
        return std::nullopt;
    name.column = found.value();
    return name;
}

double Header::left() const
{
    // Without cells the left edge stays 1 and the right edge 0, an empty span.
    double left = 1;
    for (const HeaderCell &cell : cells)
        left = std::min(left, cell.left);
    return left;
}

double Header::right() const
{
    double right = 0;
    for (const HeaderCell &cell : cells)
        right = std::max(right, cell.right);
    return right;
}

bool Header::namesHoldings() const
{
    bool holdings = false;
    for (const HeaderCell &cell : cells) {
        for (const ColumnName &part : {cell.upper, cell.lower}) {
            // One order column settles it, whatever stands beside it: order lists show quantities
            // too, so a quantity column alone must not make them holdings.
            if (part.column == Column::Order)
                return false;
            holdings = holdings || isHoldingsColumn(part.column);
        }
    }
    return holdings;
}

bool Header::sameColumns(const Header &other) const
{
    if (cells.size() != other.cells.size())
        return false;
    // Column, unit and order have to agree; the printed text and the cells' places are not
    // compared.
    for (qsizetype i = 0; i < cells.size(); ++i)
        if (cells.at(i).upper != other.cells.at(i).upper || cells.at(i).lower != other.cells.at(i).lower)
            return false;
    return true;
}

namespace {

// The table starts at its name or code column: cells left of it are a
// menu's items level with the header ("持仓" beside "证券代码").
void dropCellsLeftOfNames(Header &header)
{
    // Without this the menu's "持仓" would be taken for a quantity column. A header with no name or
    // code cell is left as it is.
    const auto names = std::find_if(header.cells.begin(), header.cells.end(),
                                    [](const HeaderCell &cell) { return cell.namesHolding(); });
    if (names != header.cells.end())
        header.cells.erase(header.cells.begin(), names);
}

} // namespace

std::optional<qsizetype> Header::cellAt(double left, double right) const
{
    constexpr double slack = 0.004;
    std::optional<qsizetype> best;
    double most = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // Negative when the two stand apart, so starting from 0 lets only a real overlap win.
        const double overlap = std::min(right, cells.at(i).right + slack) - std::max(left, cells.at(i).left - slack);
        if (overlap > most) {
            most = overlap;
            best = i;
        }
    }
    if (best)
        return best;
    double nearest = 1;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const HeaderCell &cell = cells.at(i);
        // The gap on whichever side the span lies; the other difference is negative here.
        const double distance = std::max(cell.left - right, left - cell.right);
        if (distance < std::min(nearest, cell.right - cell.left)) {
            nearest = distance;
            best = i;
        }
    }
    return best;
}

// The leftmost cell that has the column in either half, so the caller still has to see which half
// it is.
std::optional<qsizetype> Header::cellOf(Column column) const
{
    for (qsizetype i = 0; i < cells.size(); ++i)
        if (cells.at(i).upper.column == column || cells.at(i).lower.column == column)
            return i;
    return std::nullopt;
}

namespace {

// A line's words with "A / B" read apart joined into one "A/B".
QList<Token> joinedAtSlashes(const QList<Token> &tokens)
{
    static const QRegularExpression starts(uR"(^[/／])"_s);
    static const QRegularExpression ends(uR"([/／]$)"_s);
    QList<Token> joined;
    for (const Token &token : tokens) {
        // Compares with the last joined token, not the last one read, so a slash standing alone
        // works as well: "市值", "/", "数量" become "市值/" and then "市值/数量".
        if (!joined.isEmpty() && token.kind == TokenKind::Word && joined.last().kind == TokenKind::Word
            && (token.text.contains(starts) || joined.last().text.contains(ends))) {
            joined.last().text += token.text;
            // The joined cell spans both words, so that figures under either one are matched to
            // it.
            joined.last().right = token.right;
            continue;
        }
        joined.append(token);
    }
    return joined;
}

} // namespace

std::optional<Header> findHeader(const QList<QList<Token>> &lines)
{
    // Headers come top to bottom, and left before right on one line; the first that names holdings
    // wins.
    for (const Header &header : findHeaders(lines))
        if (header.namesHoldings())
            return header;
    return std::nullopt;
}

// Judges each line on its own and keeps its index in the header. One line can give two headers,
// when two lists stand side by side.
QList<Header> findHeaders(const QList<QList<Token>> &lines)
{
    QList<Header> headers;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A line of money or percentages is no header: no need to read its words.
        const QList<Token> &tokens = lines.at(i);
        if (std::any_of(tokens.begin(), tokens.end(), [](const Token &token) {
                return token.kind == TokenKind::Percent || token.kind == TokenKind::Unreadable || token.looksLikeMoney();
            }))
            continue;
        Header header{i, {}};
        bool names = false;
        bool data = false;
        for (const Token &token : joinedAtSlashes(tokens)) {
            if (token.kind != TokenKind::Word)
                continue;
            static const QRegularExpression slashes(uR"([/／|｜])"_s);
            const QStringList parts = token.text.split(slashes, Qt::SkipEmptyParts);
            // A cell has at most an upper and a lower half; a word of three or more parts is
            // skipped, and so is one made of slashes alone.
            if (parts.isEmpty() || parts.size() > 2)
                continue;
            HeaderCell cell{token.text, token.left, token.right, {}, {}, parts.size() == 2};
            // An unknown word still becomes a cell, with no column: it holds its place, so figures
            // under it are not given to a neighbour.
            cell.upper = columnNamed(parts.first()).value_or(ColumnName{});
            if (parts.size() == 2)
                cell.lower = columnNamed(parts.last()).value_or(ColumnName{});
            names = names || cell.namesHolding();
            for (const ColumnName &part : {cell.upper, cell.lower})
                data = data || isFigureColumn(part.column);
            header.cells.append(std::move(cell));
        }
        // Both are required, so a title or a sentence that happens to contain one column's word
        // does not pass for a header.
        if (names && data) {
            dropCellsLeftOfNames(header);
            // Two lists side by side, their headers on one line: a name column after figure columns starts the second.
            Header beside{i, {}};
            for (qsizetype c = 1; c < header.cells.size(); ++c) {
                // The cell before must not be a name or code itself, or "名称" followed by "代码"
                // would be split. With 名称, 代码, 市值, 名称, 市值 the cut falls at index 3, leaving three
                // cells in the first list and two in the second.
                if (header.cells.at(c).namesHolding() && !header.cells.at(c - 1).namesHolding()) {
                    // Copied out before the resize below drops these cells from the first header.
                    beside.cells = header.cells.mid(c);
                    header.cells.resize(c);
                    break;
                }
            }
            headers.append(std::move(header));
            if (!beside.cells.isEmpty())
                headers.append(std::move(beside));
        }
    }
    return headers;
}

} // namespace PositionScreenshotOCR
