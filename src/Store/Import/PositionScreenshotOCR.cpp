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
    QRegularExpression percent{uR"([+\-−—–]?\d+(?:\.\d+)?\s*%)"_s, unicode};
    QRegularExpression number{uR"([+\-−—–]?\d[\d,]*(?:\.\d+)?)"_s, unicode};
    // A trailing number and whatever follows it: the columns right of the
    // name when the recogniser read the row as one run; right after the Han
    // of a name too when it is a figure with its separators ("陕西煤业192,075.91"),
    // which no name holds ("中证1000", "沪深300ETF" stay whole).
    QRegularExpression trailingNumber{
        uR"(\s+[+\-−—–]?\d[\d,.]*(?:\s.*)?$|(?<=\p{Han})[+\-−—–]?\d{1,3}(?:,\d{3})*[.,]\d.*$)"_s, unicode};
    QRegularExpression tokenSeparators{uR"([\s/／|｜()（）\[\]【】:：,，、]+)"_s, unicode};
    QRegularExpression nameCharacter{uR"([\p{Han}A-Za-z])"_s, unicode};
    // A name with the figures it was read with ("亿纬锂能 5,/46,335.71"): from the first of them on.
    QRegularExpression figuresOnward{uR"(\s+[+\-−—–]?\d.*$)"_s, unicode};
    QRegularExpression ticker{uR"(^[A-Z]{1,5}(?:\.[A-Z])?$)"_s, unicode};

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
};

// The trading apps' own labels: account totals, column headers, buttons, tabs.
// Some of them stand in real names too (中信证券, 证券ETF, 香港交易所), so these
// reject a text only when it is made of them alone.
constexpr std::array kScreenWords{
    u"同花顺", u"证券", u"人民币账户", u"总资产", u"总盈亏", u"当日参考盈亏", u"总市值", u"可用",
    u"可取", u"持仓股", u"市值", u"盈亏", u"持仓/可用", u"成本/现价", u"查看已清仓", u"持仓管理",
    u"批量买入", u"批量卖出", u"止盈止损", u"持仓资讯", u"资产分析", u"买入", u"卖出", u"撤单",
    u"持仓", u"查询", u"首页", u"行情", u"自选", u"交易", u"资讯", u"理财",
};

bool isTrimmable(QChar c) { return c.isSpace() || c.isPunct(); }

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
    const QRegularExpressionMatch tail = patterns().trailingNumber.match(column);
    const qsizetype end = tail.hasMatch() ? tail.capturedStart() : column.size();
    QString name = column.left(end);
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
    return std::any_of(kLabelWords.begin(), kLabelWords.end(),
                       [&](const char16_t *word) { return text.contains(QStringView(word)); })
        || isScreenLabel(text);
}

std::optional<NameLine> nameLine(const VisualLine &line, qsizetype index)
{
    const NameColumn split = nameColumnOf(line);
    if (!isSecurityName(split.name))
        return std::nullopt;
    return NameLine{index, split.name, split.end};
}

struct Quote {
    double value = 0;
    double change = 0;
    QString changeText; // as printed
};

// The first percentage at or after `from` with a number between `from` and it.
std::optional<Quote> quoteIn(const QString &text, qsizetype from)
{
    const QRegularExpressionMatch percent = patterns().percent.match(text, from);
    if (!percent.hasMatch())
        return std::nullopt;
    const std::optional<double> change = marketNumber(percent.captured().remove(u'%'));
    if (!change)
        return std::nullopt;
    const QString prefix = text.mid(from, percent.capturedStart() - from);
    QRegularExpressionMatchIterator numbers = patterns().number.globalMatch(prefix);
    while (numbers.hasNext())
        if (const std::optional<double> value = marketNumber(numbers.next().captured()))
            return Quote{*value, *change, percent.captured().remove(u' ')};
    return std::nullopt;
}

// Whether a line's name column reads as one of the app's own labels
// ("当日盈亏"): a figure beside it is an account's, not a holding's.
bool isLabelLine(const VisualLine &line)
{
    return isLabel(nameColumnOf(line).name);
}

// A name's lines: its own up to the next name's.
struct Block {
    QList<Quote> quotes;    // one per line that has one, top to bottom
    QList<Quote> rowQuotes; // those not beside a label
    int figures = 0;        // numbers on the name's own line after it
};

Block blockOf(const QList<VisualLine> &lines, const NameLine &name, qsizetype end)
{
    Block block;
    for (qsizetype i = name.index; i < end; ++i) {
        const QString text = lines.at(i).text();
        // Digits in the name itself ("沪深300ETF") are never its value.
        const qsizetype from = i == name.index ? name.nameEnd : 0;
        if (i == name.index)
            for (QRegularExpressionMatchIterator it = patterns().number.globalMatch(text, from); it.hasNext(); it.next())
                ++block.figures;
        const std::optional<Quote> quote = quoteIn(text, from);
        if (!quote)
            continue;
        block.quotes.append(*quote);
        if (i == name.index || !isLabelLine(lines.at(i)))
            block.rowQuotes.append(*quote);
    }
    return block;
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
    return u"涨跌幅 "_s + quote.changeText + u" 的一行"_s;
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

Table readTable(const QList<VisualLine> &lines)
{
    QList<NameLine> names;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        std::optional<NameLine> name = nameLine(lines.at(i), i);
        if (!name)
            continue;
        // A code with a price ("MCD 44.131") right under a row read whole on
        // its own line is that row's second line, not a holding of its own.
        if (!names.isEmpty() && names.last().index == i - 1 && patterns().ticker.match(name->name).hasMatch()
            && !quoteIn(lines.at(i).text(), name->nameEnd) && quoteIn(lines.at(i - 1).text(), names.last().nameEnd))
            continue;
        names.append(std::move(*name));
    }
    QList<Block> blocks;
    for (qsizetype k = 0; k < names.size(); ++k)
        blocks.append(blockOf(lines, names.at(k), k + 1 < names.size() ? names.at(k + 1).index : lines.size()));

    Table table;
    QSet<QString> seen;
    for (qsizetype k = 0; k < names.size(); ++k) {
        if (blocks.at(k).quotes.isEmpty() || seen.contains(names.at(k).name))
            continue;
        seen.insert(names.at(k).name);
        const Quote &quote = blocks.at(k).quotes.first();
        Position position;
        position.name = names.at(k).name;
        position.value = quote.value;
        position.change = quote.change;
        table.positions.append(std::move(position));
    }

    // Rows inside the table that could not be read whole are named, never
    // dropped unsaid: a name with figures but no readable change, and quotes
    // beyond a name's usual count (a row whose name was not read, so its
    // figures fell to the row above). Titles above the table and totals
    // below it are no rows.
    const auto read = [&](qsizetype k) { return !blocks.at(k).quotes.isEmpty(); };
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
    if (UnicodeText::characterCount(name) < 2 || !name.contains(patterns().nameCharacter))
        return false;
    if (isLabel(name))
        return false;
    const QStringList tokens = name.split(patterns().tokenSeparators, Qt::SkipEmptyParts);
    return std::none_of(tokens.begin(), tokens.end(), [](const QString &token) { return isScreenLabel(token); });
}

std::optional<double> marketNumber(QStringView text)
{
    QString normalized = text.toString();
    for (const QChar dash : {QChar(u'−'), QChar(u'—'), QChar(u'–')})
        normalized.replace(dash, u'-');
    // A comma that groups no thousands is a misread, not a separator to skip.
    const std::optional<QString> plain = Numbers::withoutGrouping(QStringView(normalized).trimmed());
    return plain ? Numbers::parseDouble(*plain) : std::nullopt;
}

} // namespace PositionScreenshotOCR
