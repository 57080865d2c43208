#include "Store/Import/PositionScreenshotOCR.h"

#include "Foundation/Numbers.h"
#include "Foundation/UnicodeText.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace PositionScreenshotOCR {

namespace {

// The patterns, with ICU semantics as the apps' text needs them: \d and \s cover every script.
struct Patterns {
    // The signs a change or figure is printed with: plus, hyphen-minus, the
    // minus sign, the dashes and their full-width and small forms.
    QString sign = uR"([+\-−—–‒‐‑－﹣＋])"_s;
    QRegularExpression percent{sign + uR"(?\d+(?:\.\d+)?\s*[%％])"_s, unicode};
    QRegularExpression number{sign + uR"(?\d[\d,]*(?:\.\d+)?)"_s, unicode};
    // A trailing number and whatever follows it: the columns right of the
    // name when the recogniser read the row as one run (its figures maybe
    // glued: "192,075.91+13.09%"); right after the Han
    // of a name too when it is a figure with its separators ("陕西煤业192,075.91"),
    // which no name holds ("中证1000", "沪深300ETF" stay whole); a security's
    // code printed beside its name ("600519.SH", "贵州茅台600519", "医药ETF512010", "苹果 AAPL", "联邦快递FDX").
    QRegularExpression trailingNumber{
        uR"(\s+)"_s + sign + uR"(?\d[\d,.]*(?:)"_s + sign + uR"(?\d[\d,.]*)?[%％]?(?:\s.*)?$|(?<=\p{Han})[+\-−—–]?(?:\d{1,3}(?:,\d{3})*[.,]|\d+\.)\d.*$|(?<=\p{Han})[+\-−—–]\d.*$)"
        uR"(|\s+\d{5,6}\.[A-Z]{2}(?:\s.*)?$|(?<=[\p{Han}A-Za-z])\d{5,6}(?:\.[A-Z]{2})?(?:\s.*)?$)"
        uR"(|(?<=\p{Han})\s*(?!ETF|LOF|QDII|REIT)[A-Z]{2,5}(?:\.[A-Z]{1,2})?(?:\s.*)?$)"_s,
        unicode};
    // A code printed before the name ("600519 贵州茅台", "SH600519 贵州茅台", "HK 00700 腾讯控股", "AXP 美国运通").
    QRegularExpression leadingCode{
        uR"(^(?:(?:[A-Za-z]{2}\s?)?\d{5,6}(?:\.[A-Z]{2})?|[A-Z][A-Za-z]{0,4}(?:\.[A-Z]{1,2})?)\s+(?=\p{Han}))"_s, unicode};
    // A code alone ("688475.SH", "SZ000001", "HK 00700"), or a market's badge ("US").
    QRegularExpression codeAlone{uR"(^(?:(?i:SH|SZ|HK|US|BJ)\s?)?(?:\d{5,6}(?:\.[A-Z]{2})?)?$)"_s, unicode};
    // A figure labelled as the market value ("市值 12,345.67").
    QRegularExpression labelledValue{uR"(市值\s*[:：]?\s*(\d[\d,]*\.\d+))"_s, unicode};
    // A security's code among the figures: five or six bare digits, never a market value.
    QRegularExpression code{uR"(^\d{5,6}$)"_s, unicode};
    QRegularExpression tokenSeparators{uR"([\s/／|｜()（）\[\]【】:：,，、]+)"_s, unicode};
    QRegularExpression nameCharacter{uR"([\p{Han}A-Za-z])"_s, unicode};
    QRegularExpression han{uR"(\p{Han})"_s, unicode};
    // A name with the figures it was read with ("亿纬锂能 5,/46,335.71"): from the first of them on.
    QRegularExpression figuresOnward{uR"(\s+)"_s + sign + uR"(?\d.*$)"_s, unicode};
    QRegularExpression ticker{uR"(^(?:(?i:SH|SZ|HK|US)\s)?[A-Z]{1,5}(?:\.[A-Z]{1,2})?$)"_s, unicode};

    static constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;
};

const Patterns &patterns()
{
    static const Patterns patterns;
    return patterns;
}

// Words that never stand in a security's name: a text holding one anywhere is
// an account figure, a column header or a button ("当日盈亏", "我的持仓",
// "证券代码 证券名称").
constexpr std::array kLabelWords{
    u"人民币账户", u"盈亏", u"持仓", u"市值", u"资产", u"可用", u"可取", u"撤单",
    u"成本/现价", u"查看已清仓", u"批量买入", u"批量卖出", u"止盈止损", u"代码", u"名称",
    u"收益", u"合计", u"总计", u"小计", u"账户", u"资金", u"余额", u"今日", u"当日", u"涨跌",
    u"委托", u"成交", u"订单", u"返回", u"刷新", u"总览",
};

// The same in the English of US brokers' pages, as whole words in any case.
constexpr std::array kEnglishLabelWords{u"total", u"subtotal", u"cash", u"account", u"balance"};

// The trading apps' own labels: account totals, column headers, buttons, tabs.
// Some of them stand in real names too (中信证券, 证券ETF, 香港交易所), so these
// reject a text only when it is made of them alone.
constexpr std::array kScreenWords{
    u"同花顺", u"证券", u"人民币账户", u"总资产", u"总盈亏", u"当日参考盈亏", u"总市值", u"可用",
    u"可取", u"持仓股", u"市值", u"盈亏", u"持仓/可用", u"成本/现价", u"查看已清仓", u"持仓管理",
    u"批量买入", u"批量卖出", u"止盈止损", u"持仓资讯", u"资产分析", u"买入", u"卖出", u"撤单",
    u"持仓", u"查询", u"首页", u"行情", u"自选", u"交易", u"资讯", u"理财",
};

// White space, punctuation and symbols ("√", "▾"), which no name starts or ends with.
bool isTrimmable(QChar c) { return c.isSpace() || c.isPunct() || c.isSymbol(); }

QString trimmedOfPunctuation(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmable(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The cleaned name and where the name's own text ends in the column: what
// lies beyond is the row's other columns, read along with it.
struct NameColumn {
    QString name;
    qsizetype end = 0;
};

NameColumn splitNameColumn(const QString &column)
{
    const QRegularExpressionMatch code = patterns().leadingCode.match(column);
    const qsizetype start = code.hasMatch() ? code.capturedEnd() : 0;
    const QRegularExpressionMatch tail = patterns().trailingNumber.match(column, start);
    const qsizetype end = tail.hasMatch() ? tail.capturedStart() : column.size();
    QString name = column.mid(start, end - start);
    name.remove(u'…');
    name.remove(u"..."_s);
    return {trimmedOfPunctuation(name), end};
}

bool startsInNameColumn(const Fragment &fragment) { return fragment.box.left() < kNameColumnLimit; }

QList<Fragment> sortedLeftToRight(QList<Fragment> fragments)
{
    std::stable_sort(fragments.begin(), fragments.end(),
                     [](const Fragment &a, const Fragment &b) { return a.box.left() < b.box.left(); });
    return fragments;
}

QString joined(const QList<Fragment> &fragments)
{
    QStringList texts;
    texts.reserve(fragments.size());
    for (const Fragment &fragment : fragments)
        texts.append(fragment.text);
    return texts.join(u' ');
}

struct NameLine {
    qsizetype index = 0;
    QString name;
    qsizetype nameEnd = 0; // in the line's text, which starts with its name column
};

// The line's name column (its fragments left of the limit) split.
NameColumn nameColumnOf(const VisualLine &line)
{
    QList<Fragment> column;
    for (const Fragment &fragment : sortedLeftToRight(line.fragments))
        if (startsInNameColumn(fragment))
            column.append(fragment);
    return splitNameColumn(joined(column));
}

// One of the app's own labels ("当日盈亏", "持仓"): it holds a word no
// security's name holds, or is a screen word whole.
bool isLabel(const QString &text)
{
    if (std::any_of(kLabelWords.begin(), kLabelWords.end(),
                    [&](const char16_t *word) { return text.contains(QStringView(word)); }))
        return true;
    const QStringList tokens = text.split(patterns().tokenSeparators, Qt::SkipEmptyParts);
    const bool english = std::any_of(tokens.begin(), tokens.end(), [](const QString &token) {
        return std::any_of(kEnglishLabelWords.begin(), kEnglishLabelWords.end(), [&](const char16_t *word) {
            return token.compare(QStringView(word), Qt::CaseInsensitive) == 0;
        });
    });
    return english || isScreenLabel(text);
}

std::optional<NameLine> nameLine(const VisualLine &line, qsizetype index)
{
    const NameColumn split = nameColumnOf(line);
    if (!isSecurityName(split.name))
        return std::nullopt;
    return NameLine{index, split.name, split.end};
}

// A number of a text that may be a value: not a percentage, not a code.
struct Figure {
    double value = 0;
    QString text;
    qsizetype start = 0;
    qsizetype end = 0;
};

// A figure printed as money is, with a decimal point or grouping commas; a
// bare count ("100") may be a quantity.
bool looksLikeMoney(const QString &figure)
{
    return figure.contains(u'.') || figure.contains(u',');
}

bool isSigned(const QString &figure)
{
    return !figure.isEmpty() && (figure.front().isPunct() || figure.front().isSymbol());
}

// The figures between from and to.
QList<Figure> figuresIn(const QString &text, qsizetype from, qsizetype to)
{
    QList<Figure> figures;
    for (QRegularExpressionMatchIterator it = patterns().number.globalMatch(text, from); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedEnd() > to)
            break;
        const QString figure = match.captured();
        // A number followed by a percent sign is a change, not a value.
        const QStringView after = QStringView(text).mid(match.capturedEnd()).trimmed();
        if (after.startsWith(u'%') || after.startsWith(u'％') || patterns().code.match(figure).hasMatch())
            continue;
        if (const std::optional<double> value = marketNumber(figure))
            figures.append({*value, figure, match.capturedStart(), match.capturedEnd()});
    }
    return figures;
}

// The value among the figures between from and to: the first printed as
// money, else the first other one.
std::optional<Figure> valueAmong(const QString &text, qsizetype from, qsizetype to, bool moneyOnly = false)
{
    const QList<Figure> figures = figuresIn(text, from, to);
    for (const Figure &figure : figures)
        if (looksLikeMoney(figure.text))
            return figure;
    if (figures.isEmpty() || moneyOnly)
        return std::nullopt;
    return figures.first();
}

struct Change {
    double change = 0;
    QString text; // as printed
    qsizetype start = 0;
    qsizetype end = 0;
};

std::optional<Change> changeIn(const QString &text, qsizetype from)
{
    const QRegularExpressionMatch percent = patterns().percent.match(text, from);
    if (!percent.hasMatch())
        return std::nullopt;
    QString printed = percent.captured().remove(u' ');
    const std::optional<double> change = marketNumber(QString(printed).remove(u'%').remove(u'％'));
    if (!change)
        return std::nullopt;
    return Change{*change, printed, percent.capturedStart(), percent.capturedEnd()};
}

// A holding's value and change, and where they stand: on line `line`
// (-1 when they stand on different lines).
struct Quote {
    Figure value;
    Change change;
    qsizetype line = -1;
};

// The first percentage at or after `from` with a number between `from` and it.
std::optional<Quote> quoteIn(const QString &text, qsizetype from)
{
    const std::optional<Change> change = changeIn(text, from);
    if (!change)
        return std::nullopt;
    if (const std::optional<Figure> value = valueAmong(text, from, change->start))
        return Quote{*value, *change};
    return std::nullopt;
}

// The first percentage at or after `from` with money printed after it
// ("贵州茅台 +2.35% 1,234.00"), for pages that put the value after the change.
std::optional<Quote> quoteAfterChange(const QString &text, qsizetype from)
{
    const std::optional<Change> change = changeIn(text, from);
    if (!change)
        return std::nullopt;
    if (const std::optional<Figure> value = valueAmong(text, change->end, text.size(), true))
        return Quote{*value, *change};
    return std::nullopt;
}

// Whether a line's name column reads as one of the app's own labels
// ("当日盈亏"): a figure beside it is an account's, not a holding's.
bool isLabelLine(const VisualLine &line)
{
    return isLabel(nameColumnOf(line).name);
}

// A line's text and where each of its characters stands across the image,
// estimated within each fragment from the characters' widths.
struct PlacedText {
    QString text;
    QList<double> x; // the left edge of each character, then the right end

    bool overlaps(qsizetype start, qsizetype end, const std::pair<double, double> &column) const
    {
        constexpr double slack = 0.01;
        return x.at(start) < column.second + slack && x.at(end) > column.first - slack;
    }
};

double characterWidth(QChar c)
{
    if (c.isSpace())
        return 0.3;
    return c.script() == QChar::Script_Han || c.unicode() >= 0x3000 ? 1.0 : 0.55;
}

PlacedText placed(const VisualLine &line)
{
    PlacedText placed;
    for (const Fragment &fragment : sortedLeftToRight(line.fragments)) {
        if (!placed.x.isEmpty())
            placed.text += u' '; // from the previous fragment's end to this one's start, as joined() does
        placed.x.append(fragment.box.left());
        double total = 0;
        for (const QChar c : fragment.text)
            total += characterWidth(c);
        double at = 0;
        for (const QChar c : fragment.text) {
            at += characterWidth(c);
            placed.x.append(fragment.box.left() + fragment.box.width() * at / std::max(total, 1e-9));
        }
        placed.text += fragment.text;
    }
    if (placed.x.isEmpty())
        placed.x.append(0);
    return placed;
}

// The table's header line: the first line without figures that names the
// day's change column ("涨跌幅", "现价/涨跌幅", "今日涨跌") among other
// columns. It tells where the table starts across the page (at its name or
// code column: a menu beside the table is no part of it) and where its
// market value and change columns stand ("市值", "名称/市值"; not the
// account's "总市值").
struct Header {
    qsizetype index = 0;
    std::optional<double> left;
    std::optional<std::pair<double, double>> value;
    std::optional<std::pair<double, double>> change;
};

std::optional<Header> headerOf(const QList<PlacedText> &lines)
{
    static const QRegularExpression token(uR"(\S+)"_s);
    static const QRegularExpression figure(uR"(\d{2,}|\d[.,]\d)"_s);
    static const QRegularExpression changeWord(uR"(涨跌(?!额)|涨幅)"_s);
    static const QRegularExpression columnWord(uR"(名称|代码|市值|现价|成本|持仓)"_s);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PlacedText &line = lines.at(i);
        if (line.text.contains(figure) || !line.text.contains(changeWord) || !line.text.contains(columnWord))
            continue;
        Header header{i, {}, {}, {}};
        for (QRegularExpressionMatchIterator it = token.globalMatch(line.text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString word = match.captured();
            const std::pair span{line.x.at(match.capturedStart()), line.x.at(match.capturedEnd())};
            if (!header.left && (word.contains(u"名称"_s) || word.contains(u"代码"_s)))
                header.left = span.first;
            if (!header.change && word.contains(changeWord))
                header.change = span;
            else if (!header.value && word.contains(u"市值"_s) && !word.startsWith(u'总'))
                header.value = span;
        }
        return header;
    }
    return std::nullopt;
}

// The lines without the fragments that stand wholly left of the table under its header.
QList<VisualLine> withinTable(QList<VisualLine> lines, const Header &header)
{
    if (!header.left)
        return lines;
    constexpr double slack = 0.005;
    for (qsizetype i = header.index + 1; i < lines.size(); ++i)
        lines[i].fragments.removeIf([&](const Fragment &f) { return f.box.right() < *header.left - slack; });
    lines.removeIf([](const VisualLine &line) { return line.fragments.isEmpty(); });
    return lines;
}

// A name's lines: its own up to the next name's.
struct Block {
    QList<Quote> quotes;    // one per line that has one, top to bottom
    QList<Quote> rowQuotes; // those not beside a label
    int figures = 0;        // numbers on the name's own line after it
    std::optional<Quote> otherwise; // when no line has a quote: the change with the value after it, or beside it
};

Block blockOf(const QList<PlacedText> &lines, const QList<VisualLine> &visualLines, const NameLine &name, qsizetype end)
{
    Block block;
    const auto from = [&](qsizetype i) { return i == name.index ? name.nameEnd : 0; };
    for (qsizetype i = name.index; i < end; ++i) {
        const QString &text = lines.at(i).text;
        // Digits in the name itself ("沪深300ETF") are never its value.
        if (i == name.index)
            for (QRegularExpressionMatchIterator it = patterns().number.globalMatch(text, from(i)); it.hasNext(); it.next())
                ++block.figures;
        std::optional<Quote> quote = quoteIn(text, from(i));
        if (!quote)
            continue;
        quote->line = i;
        block.quotes.append(*quote);
        if (i == name.index || !isLabelLine(visualLines.at(i)))
            block.rowQuotes.append(*quote);
    }
    if (!block.quotes.isEmpty())
        return block;
    for (qsizetype i = name.index; i < end && !block.otherwise; ++i) {
        block.otherwise = quoteAfterChange(lines.at(i).text, from(i));
        if (block.otherwise)
            block.otherwise->line = i;
    }
    // A change on one line and the value labelled as such on another
    // ("贵州茅台 600519 +2.35%" over "市值 1,234.00 盈亏 +12.00").
    for (qsizetype i = name.index; i < end && !block.otherwise; ++i) {
        const std::optional<Change> change = changeIn(lines.at(i).text, from(i));
        for (qsizetype j = name.index; change && j < end && !block.otherwise; ++j) {
            const QRegularExpressionMatch labelled = patterns().labelledValue.match(lines.at(j).text, from(j));
            const std::optional<double> value = labelled.hasMatch() ? marketNumber(labelled.captured(1)) : std::nullopt;
            if (value && !changeIn(lines.at(j).text, from(j)))
                block.otherwise = Quote{{*value, labelled.captured(1), labelled.capturedStart(1), labelled.capturedEnd(1)}, *change};
        }
    }
    // A change alone on a line of its own, as in a pill set between a row's
    // two lines: the money of the line above, one without a change of its own.
    for (qsizetype i = name.index + 1; i < end && !block.otherwise; ++i) {
        const QString &text = lines.at(i).text;
        const QString &above = lines.at(i - 1).text;
        const std::optional<Change> change = changeIn(text, 0);
        if (!change || valueAmong(text, 0, text.size(), true) || changeIn(above, from(i - 1)))
            continue;
        if (const std::optional<Figure> value = valueAmong(above, from(i - 1), above.size(), true))
            block.otherwise = Quote{*value, *change};
    }
    return block;
}

// Where the header names the change and value columns, a quote's figures
// read outside them (a profit in percent before the day's change, a cost
// before the market value), or a count read for the value (the quantity
// printed under it), give way to the first money in the column.
Quote inColumns(const Quote &quote, const QList<PlacedText> &lines, const NameLine &name, qsizetype end,
                const Header &columns)
{
    if (quote.line < 0)
        return quote;
    const auto from = [&](qsizetype i) { return i == name.index ? name.nameEnd : 0; };
    const PlacedText &line = lines.at(quote.line);
    Quote out = quote;
    if (columns.change && !line.overlaps(quote.change.start, quote.change.end, *columns.change)) {
        for (std::optional<Change> c = changeIn(line.text, quote.change.end); c; c = changeIn(line.text, c->end))
            if (line.overlaps(c->start, c->end, *columns.change)) {
                out.change = *c;
                break;
            }
    }
    if (columns.value
        && (!line.overlaps(quote.value.start, quote.value.end, *columns.value) || !looksLikeMoney(quote.value.text))) {
        for (qsizetype i = name.index; i < end; ++i)
            for (const Figure &figure : figuresIn(lines.at(i).text, from(i), lines.at(i).text.size()))
                if (looksLikeMoney(figure.text) && lines.at(i).overlaps(figure.start, figure.end, *columns.value)) {
                    out.value = figure;
                    out.line = -1;
                    return out;
                }
    }
    return out;
}

// How many lines with a quote most holdings of the page have (one mostly;
// two where the app prints a second percentage under the first).
qsizetype usualQuotes(const QList<Block> &blocks)
{
    QHash<qsizetype, int> counts;
    for (const Block &block : blocks)
        if (!block.quotes.isEmpty())
            ++counts[block.rowQuotes.size()];
    qsizetype usual = 1;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most || (it.value() == most && it.key() < usual)) {
            usual = it.key();
            most = it.value();
        }
    return usual;
}

QString unnamedRow(const Quote &quote)
{
    return u"涨跌幅 "_s + quote.change.text + u" 的一行"_s;
}

} // namespace

QString VisualLine::text() const { return joined(sortedLeftToRight(fragments)); }

QList<VisualLine> makeLines(QList<Fragment> fragments)
{
    std::stable_sort(fragments.begin(), fragments.end(),
                     [](const Fragment &a, const Fragment &b) { return a.centerY() > b.centerY(); });
    QList<VisualLine> lines;
    for (Fragment &fragment : fragments) {
        const double centerY = fragment.centerY();
        if (!lines.isEmpty() && std::abs(lines.last().centerY - centerY) < kLineTolerance) {
            VisualLine &line = lines.last();
            line.fragments.append(std::move(fragment));
            const auto n = double(line.fragments.size());
            line.centerY = (line.centerY * (n - 1) + centerY) / n;
        } else {
            lines.append(VisualLine{{std::move(fragment)}, centerY});
        }
    }
    return lines;
}

Table readTable(const QList<VisualLine> &visualLines)
{
    QList<PlacedText> placedLines;
    for (const VisualLine &line : visualLines)
        placedLines.append(placed(line));
    const std::optional<Header> header = headerOf(placedLines);
    const QList<VisualLine> lines = header ? withinTable(visualLines, *header) : visualLines;
    if (header) {
        placedLines.clear();
        for (const VisualLine &line : lines)
            placedLines.append(placed(line));
    }
    const Header columns = header.value_or(Header{});

    QList<NameLine> names;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        std::optional<NameLine> name = nameLine(lines.at(i), i);
        if (!name)
            continue;
        // A code ("MCD 44.131", "AAPL") right under a name is that row's
        // second line, not a holding of its own: under a row read whole on
        // its own line, or under a name in Han whose figures stand beside the
        // code. Codes that are the names of a page's rows each carry figures.
        if (!names.isEmpty() && names.last().index == i - 1 && patterns().ticker.match(name->name).hasMatch()) {
            const bool here = quoteIn(placedLines.at(i).text, name->nameEnd).has_value();
            const bool above = quoteIn(placedLines.at(i - 1).text, names.last().nameEnd).has_value();
            if ((above && !here) || (!above && names.last().name.contains(patterns().han)))
                continue;
        }
        names.append(std::move(*name));
    }
    QList<Block> blocks;
    for (qsizetype k = 0; k < names.size(); ++k) {
        const qsizetype end = k + 1 < names.size() ? names.at(k + 1).index : lines.size();
        blocks.append(blockOf(placedLines, lines, names.at(k), end));
        Block &block = blocks.last();
        if (!block.rowQuotes.isEmpty())
            block.rowQuotes.first() = inColumns(block.rowQuotes.first(), placedLines, names.at(k), end, columns);
    }
    // A figure beside an account's label is none of the holding's.
    const auto quoteOf = [&](qsizetype k) -> std::optional<Quote> {
        const Block &block = blocks.at(k);
        if (!block.rowQuotes.isEmpty())
            return block.rowQuotes.first();
        return block.quotes.isEmpty() ? block.otherwise : std::nullopt;
    };

    // What the page's rows have in common: a page that prints the plus of a
    // rise drops no sign by design, and values are printed as money.
    bool signsRises = false;
    int moneyValues = 0;
    for (qsizetype k = 0; k < names.size(); ++k) {
        if (const std::optional<Quote> quote = quoteOf(k)) {
            signsRises = signsRises || quote->change.text.startsWith(u'+') || quote->change.text.startsWith(u'＋');
            moneyValues += looksLikeMoney(quote->value.text) ? 1 : 0;
        }
    }

    Table table;
    QSet<QString> seen;
    QList<QString> doubtful(names.size()); // rows read, but not for certain
    for (qsizetype k = 0; k < names.size(); ++k) {
        const std::optional<Quote> quote = quoteOf(k);
        if (!quote || seen.contains(names.at(k).name))
            continue;
        seen.insert(names.at(k).name);
        if (signsRises && quote->change.change != 0 && !isSigned(quote->change.text)) {
            doubtful[k] = names.at(k).name;
            continue;
        }
        if (moneyValues >= 2 && !looksLikeMoney(quote->value.text)) {
            doubtful[k] = unnamedRow(*quote);
            continue;
        }
        Position position;
        position.name = names.at(k).name;
        position.value = quote->value.value;
        position.change = quote->change.change;
        table.positions.append(std::move(position));
    }

    // Rows inside the table that could not be read whole are named, never
    // dropped unsaid: a name with figures but no readable change, and quotes
    // beyond a name's usual count (a row whose name was not read, so its
    // figures fell to the row above). Titles above the table and totals
    // below it are no rows.
    const auto read = [&](qsizetype k) { return quoteOf(k).has_value(); };
    qsizetype first = 0, last = blocks.size() - 1;
    while (first < blocks.size() && !read(first))
        ++first;
    while (last > first && !read(last))
        --last;
    const qsizetype usual = usualQuotes(blocks);
    for (qsizetype k = first; k <= last; ++k) {
        const Block &block = blocks.at(k);
        if (!read(k)) {
            // A row shows a value and a change at least.
            if (block.figures >= 2)
                table.unreadRows.append(QString(names.at(k).name).remove(patterns().figuresOnward).trimmed());
            continue;
        }
        if (!doubtful.at(k).isEmpty())
            table.unreadRows.append(doubtful.at(k));
        for (qsizetype extra = usual; extra < block.rowQuotes.size(); extra += usual)
            table.unreadRows.append(unnamedRow(block.rowQuotes.at(extra)));
    }
    return table;
}

QList<Position> parsePositions(const QList<VisualLine> &lines) { return readTable(lines).positions; }

Table table(const QList<Fragment> &fragments) { return readTable(makeLines(fragments)); }

QList<Position> positions(const QList<Fragment> &fragments) { return parsePositions(makeLines(fragments)); }

QString cleanSecurityName(const QString &nameColumn) { return splitNameColumn(nameColumn).name; }

bool isScreenWord(QStringView text)
{
    return std::any_of(kScreenWords.begin(), kScreenWords.end(),
                       [&](const char16_t *word) { return text == QStringView(word); });
}

bool isScreenLabel(QStringView text)
{
    // reachable[i]: text[0, i) is a run of screen words ("持仓盈亏", "买入卖出").
    QList<bool> reachable(text.size() + 1, false);
    reachable[0] = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!reachable.at(i))
            continue;
        for (const char16_t *word : kScreenWords) {
            const QStringView w(word);
            if (text.mid(i).startsWith(w))
                reachable[i + w.size()] = true;
        }
    }
    return !text.isEmpty() && reachable.last();
}

bool isSecurityName(const QString &name)
{
    if (UnicodeText::characterCount(name) < 2 || !name.contains(patterns().nameCharacter)
        || patterns().codeAlone.match(name).hasMatch())
        return false;
    if (isLabel(name))
        return false;
    const QStringList tokens = name.split(patterns().tokenSeparators, Qt::SkipEmptyParts);
    return std::none_of(tokens.begin(), tokens.end(), [](const QString &token) { return isScreenLabel(token); });
}

std::optional<double> marketNumber(QStringView text)
{
    QString normalized = text.toString();
    for (const QChar dash : {QChar(u'−'), QChar(u'—'), QChar(u'–'), QChar(u'‒'), QChar(u'‐'), QChar(u'‑'), QChar(u'－'), QChar(u'﹣')})
        normalized.replace(dash, u'-');
    normalized.replace(u'＋', u'+');
    // A comma that groups no thousands is a misread, not a separator to skip.
    const std::optional<QString> plain = Numbers::withoutGrouping(QStringView(normalized).trimmed());
    return plain ? Numbers::parseDouble(*plain) : std::nullopt;
}

} // namespace PositionScreenshotOCR
