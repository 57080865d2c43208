#include "Store/Import/ScreenshotRows.h"

#include "Models/Position.h"
#include "Store/Import/ScreenshotLines.h"
#include "Store/Import/ScreenshotNames.h"

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace PositionScreenshotOCR {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The words and codes a line starts with: its name cell on a page without a header.
qsizetype leadingNameCell(const QList<Token> &tokens)
{
    if (tokens.isEmpty() || tokens.first().left >= kNameColumnLimit)
        return 0;
    // A badge and one code before the name, one after it: a second is a count of shares.
    qsizetype i = 0;
    while (i < tokens.size() && isBadge(tokens.at(i).text))
        ++i;
    if (i < tokens.size() && tokens.at(i).kind == TokenKind::Code)
        ++i;
    const qsizetype words = i;
    while (i < tokens.size() && tokens.at(i).kind == TokenKind::Word)
        ++i;
    if (i > words && i < tokens.size() && tokens.at(i).kind == TokenKind::Code)
        ++i;
    return i;
}

QString joinedTexts(const QList<Token> &tokens)
{
    QStringList texts;
    for (const Token &token : tokens)
        texts.append(token.text);
    return texts.join(u' ');
}

bool hasDigitCode(const QList<Token> &tokens)
{
    return std::any_of(tokens.begin(), tokens.end(), [](const Token &t) { return t.kind == TokenKind::Code; });
}

bool hasNumbers(const QList<Token> &tokens)
{
    return std::any_of(tokens.begin(), tokens.end(), [](const Token &t) { return t.kind != TokenKind::Word; });
}

bool hasPercent(const QList<Token> &tokens)
{
    return std::any_of(tokens.begin(), tokens.end(), [](const Token &t) { return t.kind == TokenKind::Percent; });
}

// What the line is, by its name cell; a line whose only words are labels
// standing among its figures (a right-aligned subtotal) by those.
void classify(TableLine &line)
{
    QList<Token> words;
    for (const Token &token : std::as_const(line.nameCell))
        if (token.kind == TokenKind::Word && !isBadge(token.text))
            words.append(token);
    if (words.isEmpty()) {
        QList<Token> labels;
        for (const Token &token : std::as_const(line.tokens))
            if (token.kind == TokenKind::Word && isLabel(token.text))
                labels.append(token);
        if (!labels.isEmpty() && !hasDigitCode(line.nameCell) && hasNumbers(line.tokens)) {
            const QString text = joinedTexts(labels);
            line.kind = isTotal(text) || isSectionLabel(text) ? LineKind::Total : LineKind::Label;
            return;
        }
        line.kind = hasDigitCode(line.nameCell) ? LineKind::Code
            : hasNumbers(line.tokens)             ? LineKind::Figures
                                                  : LineKind::Empty;
        return;
    }
    const QString text = joinedTexts(words);
    if (isTotal(text) || isSectionLabel(text)) {
        line.kind = LineKind::Total;
    } else if (isLabel(text) || isLabel(words.first().text)) {
        line.kind = LineKind::Label;
    } else if (words.size() == 1 && words.first().text.size() >= 2 && isTicker(words.first().text)) {
        line.kind = LineKind::Ticker;
        line.name = words.first().text;
    } else {
        line.name = cleanSecurityName(line.nameCell);
        line.kind = isSecurityName(line.name) ? LineKind::Name : LineKind::Empty;
        // Text in the name cell that names nothing, beside a change: a row whose name was misread.
        if (line.kind == LineKind::Empty && hasPercent(line.tokens)) {
            line.kind = LineKind::Misread;
            line.name.clear();
        }
    }
}

// A line naming several securities across the page, their figures beside
// or under them: an index strip, a grid of cards, another list's row. Under
// a header one name in a column of figures is one too many (a column of
// words, a market's or a currency's, holds words).
bool namesSeveral(const TableLine &line, const Header *header)
{
    int names = 0;
    if (line.kind != LineKind::Name)
        return false;
    for (const Token &token : line.tokens) {
        if (token.kind != TokenKind::Word)
            continue;
        if (header) {
            const std::optional<qsizetype> cell = header->cellAt(token.left, token.right);
            const Column column = cell ? header->cells.at(*cell).upper.column : Column::None;
            if (column == Column::None || column == Column::Other || column == Column::Name || column == Column::Code)
                continue;
        }
        if (isSecurityName(cleanSecurityName(token.text)))
            ++names;
    }
    return names >= (header ? 1 : 2);
}

// How far below line a line b starts (normalised; negative when they overlap).
double gap(const TableLine &a, const TableLine &b) { return a.bottom - b.top; }

// Where two lists stand side by side: the holdings header's and another's
// columns apart across the page. The line between them, and whether the
// other stands right of the holdings.
struct Panes {
    double boundary = 0;
    bool otherRight = true;
};

std::optional<Panes> sideBySide(const QList<Header> &headers)
{
    const auto holdings = std::find_if(headers.begin(), headers.end(), [](const Header &h) { return h.namesHoldings(); });
    if (holdings == headers.end())
        return std::nullopt;
    for (const Header &other : headers) {
        if (other.namesHoldings())
            continue;
        if (other.left() > holdings->right())
            return Panes{(other.left() + holdings->right()) / 2, true};
        if (other.right() < holdings->left())
            return Panes{(other.right() + holdings->left()) / 2, false};
    }
    return std::nullopt;
}

// The market a row's code or figures say, for a tag glued to its name:
// "sh"/"sz"/"bj" by a code's range, "hk", "us", "cn" for the mainland's
// where it shows neither; empty for a code of no market.
QString rowMarket(const QList<TableLine> &lines, const TableRow &row)
{
    for (const qsizetype i : row.lines)
        for (const Token &token : lines.at(i).nameCell) {
            if (token.kind == TokenKind::Code)
                return Positions::exchangePrefix(token.text.section(u'.', 0, 0)).value_or(QString());
            if (token.kind == TokenKind::Word && token.text.size() >= 2 && isTicker(token.text))
                return u"us"_s;
        }
    for (const qsizetype i : row.lines)
        for (const Token &token : lines.at(i).tokens) {
            if (token.currency == u"HKD")
                return u"hk"_s;
            if (token.currency == u"USD")
                return u"us"_s;
        }
    return u"cn"_s;
}

// Whether a glued tag may stand for a row of a market.
bool tagFits(const QString &tag, const QString &market)
{
    const QString said = tagMarket(tag);
    if (said.isEmpty())
        return true;
    if (market == u"cn")
        return said == u"sh" || said == u"sz" || said == u"bj";
    return said == market;
}

} // namespace

namespace {

// Each line's fragments left to right, and their tokens.
struct Sorted {
    QList<QList<Fragment>> fragments;
    QList<QList<Token>> tokens;
};

Sorted sorted(const QList<VisualLine> &visualLines)
{
    Sorted lines;
    lines.fragments.reserve(visualLines.size());
    lines.tokens.reserve(visualLines.size());
    for (const VisualLine &line : visualLines) {
        lines.fragments.append(line.leftToRight());
        lines.tokens.append(tokensOf(lines.fragments.last()));
    }
    return lines;
}

TableLayout readLines(const QList<VisualLine> &visualLines, const Sorted &sorted, const QList<Header> &headers);

} // namespace

TableLayout tableLayout(const QList<VisualLine> &visualLines)
{
    const Sorted all = sorted(visualLines);
    const QList<Header> headers = findHeaders(all.tokens);
    const std::optional<Panes> panes = sideBySide(headers);
    if (!panes)
        return readLines(visualLines, all, headers);
    // Two lists side by side: the holdings' pane read alone.
    QList<Fragment> kept;
    QList<Fragment> beside;
    for (const VisualLine &line : visualLines)
        for (const Fragment &fragment : line.fragments) {
            const bool other = panes->otherRight ? fragment.box.left() >= panes->boundary
                                                 : fragment.box.right() <= panes->boundary;
            (other ? beside : kept).append(fragment);
        }
    const QList<VisualLine> lines = makeLines(kept);
    const Sorted pane = sorted(lines);
    TableLayout layout = readLines(lines, pane, findHeaders(pane.tokens));
    layout.besideTable = std::move(beside);
    return layout;
}

namespace {

TableLayout readLines(const QList<VisualLine> &visualLines, const Sorted &sorted, const QList<Header> &headers)
{
    const QList<QList<Token>> &tokens = sorted.tokens;
    TableLayout layout;
    // The holdings header; failing one, a header of no order list's, whose columns may still say which figure is which.
    auto holdings = std::find_if(headers.begin(), headers.end(), [](const Header &h) { return h.namesHoldings(); });
    const bool named = holdings != headers.end();
    if (!named)
        holdings = std::find_if(headers.begin(), headers.end(), [](const Header &h) { return !h.cellOf(Column::Order); });
    if (holdings != headers.end())
        layout.header = *holdings;
    const Header *header = layout.header ? &*layout.header : nullptr;
    const qsizetype first = header ? header->line + 1 : 0;
    // The holdings header again down the page, and other lists' headers under it.
    QList<qsizetype> repeats;
    QList<qsizetype> others;
    for (const Header &h : headers) {
        if (h.line < first)
            continue;
        if (header && h.sameColumns(*header))
            repeats.append(h.line);
        else if (named)
            others.append(h.line);
    }
    // A menu beside the table, its items level with the rows, is no part of it.
    const double tableLeft = header ? header->left() - 0.005 : 0;
    double figuresLeft = 1; // where the header's first column of figures starts
    if (header)
        for (const HeaderCell &cell : header->cells)
            if (!cell.namesHolding())
                figuresLeft = std::min(figuresLeft, cell.left);

    bool otherList = false; // under another list's header, until the holdings header comes again
    for (qsizetype i = 0; i < visualLines.size(); ++i) {
        const VisualLine &visual = visualLines.at(i);
        TableLine line;
        line.top = visual.top();
        line.bottom = visual.bottom();
        line.textHeight = visual.textHeight();
        line.fragments = sorted.fragments.at(i);
        line.roles = QList<FragmentRole>(line.fragments.size(), FragmentRole::Unaccounted);
        const auto all = [&](FragmentRole role) { line.roles.fill(role); };
        if (i < first) {
            line.tokens = tokens.at(i);
            all(header && i == header->line ? FragmentRole::Header : FragmentRole::Page);
            layout.lines.append(std::move(line));
            continue;
        }
        if (repeats.contains(i) || others.contains(i)) {
            otherList = others.contains(i);
            line.kind = otherList ? LineKind::OtherList : LineKind::Header;
            line.tokens = tokens.at(i);
            all(otherList ? FragmentRole::OtherList : FragmentRole::Header);
            layout.lines.append(std::move(line));
            continue;
        }
        QList<Token> kept = tokens.at(i);
        if (header) {
            kept.removeIf([&](const Token &token) { return token.right < tableLeft; });
            for (int run = 0; run < line.fragments.size(); ++run)
                if (std::none_of(kept.begin(), kept.end(), [&](const Token &token) { return token.run == run; }))
                    line.roles[run] = FragmentRole::Page;
        }
        if (header) {
            for (const Token &token : std::as_const(kept)) {
                const std::optional<qsizetype> cell = header->cellAt(token.left, token.right);
                // A word starting left of the figures' columns is the name's, however far a long name runs.
                const bool inName = (cell && header->cells.at(*cell).namesHolding())
                    || (token.kind == TokenKind::Word && token.left < figuresLeft - 0.005);
                // Figures in the name's column are the cell's other line's ("名称/市值"); a
                // ticker in a column of codes is no part of the name.
                const bool codeColumn = cell && header->cells.at(*cell).upper.column == Column::Code;
                if (codeColumn && token.kind == TokenKind::Word && isTicker(token.text)) {
                    line.ticker = token.text;
                    continue;
                }
                const bool word = token.kind == TokenKind::Word || token.kind == TokenKind::Code;
                (inName && word ? line.nameCell : line.tokens).append(token);
            }
        } else {
            const qsizetype cell = leadingNameCell(kept);
            line.nameCell = kept.mid(0, cell);
            line.tokens = kept.mid(cell);
        }
        classify(line);
        if (otherList || namesSeveral(line, header))
            line.kind = LineKind::OtherList;
        layout.lines.append(std::move(line));
    }

    QList<TableLine> &lines = layout.lines;
    const qsizetype count = lines.size();
    const auto kindAt = [&](qsizetype i) { return i >= first && i < count ? lines.at(i).kind : LineKind::Empty; };
    const auto gapBetween = [&](qsizetype i, qsizetype j) { return gap(lines.at(i), lines.at(j)); };
    // The figures tight under another list's line are that list's (an index strip's levels under its names).
    for (qsizetype i = first + 1; i < count; ++i)
        if (kindAt(i) == LineKind::Figures && kindAt(i - 1) == LineKind::OtherList
            && gapBetween(i - 1, i) < lines.at(i).textHeight)
            lines[i].kind = LineKind::OtherList;
    // Lines i above j stand tight together when they are closer than either
    // stands to the lines beyond them.
    const auto tight = [&](qsizetype i, qsizetype j) {
        const double outer = std::min(i > first ? gapBetween(i - 1, i) : kInfinity, j + 1 < count ? gapBetween(j, j + 1) : kInfinity);
        const double inner = gapBetween(i, j);
        return outer == kInfinity ? inner < std::max(lines.at(i).textHeight, lines.at(j).textHeight) : inner < 0.6 * outer;
    };
    // The next line up or down past a change set between a row's lines.
    const auto beyondFigures = [&](qsizetype i, qsizetype step) {
        qsizetype j = i + step;
        for (int skipped = 0; j >= first && j < count && kindAt(j) == LineKind::Figures && skipped < 2; ++skipped)
            j += step;
        return j;
    };
    // What ends a row: a totals row, a section, a header, another list.
    const auto ends = [&](qsizetype i) {
        const LineKind kind = kindAt(i);
        return kind == LineKind::Total || kind == LineKind::Header || kind == LineKind::OtherList;
    };

    // Where rows start: at a name; at a ticker or a misread name unless it
    // pairs with a name beside it as that row's other line.
    QList<qsizetype> heads;
    for (qsizetype i = first; i < count; ++i) {
        const LineKind kind = kindAt(i);
        if (kind == LineKind::Ticker || kind == LineKind::Misread) {
            // A ticker pairs with a name or a misread one; a misread name with a name.
            const auto partner = [&](qsizetype j) {
                return kindAt(j) == LineKind::Name || (kind == LineKind::Ticker && kindAt(j) == LineKind::Misread);
            };
            const qsizetype above = beyondFigures(i, -1);
            const qsizetype below = beyondFigures(i, 1);
            if ((above >= first && partner(above) && tight(above, i)) || (below < count && partner(below) && tight(i, below)))
                continue;
        } else if (kind != LineKind::Name) {
            continue;
        }
        heads.append(i);
    }

    // Rows stand apart by the widest gap between two rows' names; the usual
    // such gap tells how far a line may stand below the last row and still be its.
    QList<qsizetype> boundary; // after which line the row of each name ends, but the last
    QList<double> rowGaps;
    for (qsizetype k = 0; k + 1 < heads.size(); ++k) {
        // Between lines of the rows' own: what the page sets over them (a watermark's pieces) stands between nothing.
        QList<qsizetype> own;
        for (qsizetype j = heads.at(k); j <= heads.at(k + 1); ++j)
            if (kindAt(j) != LineKind::Empty || j == heads.at(k))
                own.append(j);
        qsizetype widest = heads.at(k);
        double widestGap = -kInfinity;
        bool ended = false;
        for (qsizetype n = 0; n + 1 < own.size(); ++n) {
            if (ends(own.at(n))) { // a totals row or a section ends the row above it
                widest = own.at(n) - 1;
                ended = true;
                break;
            }
            if (gapBetween(own.at(n), own.at(n + 1)) > widestGap) {
                widestGap = gapBetween(own.at(n), own.at(n + 1));
                widest = own.at(n);
            }
        }
        boundary.append(widest);
        if (!ended)
            rowGaps.append(widestGap);
    }
    std::sort(rowGaps.begin(), rowGaps.end());
    double textHeight = 0;
    for (const qsizetype i : std::as_const(heads))
        textHeight = std::max(textHeight, lines.at(i).textHeight);
    const double rowGap = rowGaps.isEmpty() ? 2 * textHeight : rowGaps.at(rowGaps.size() / 2);
    const double reach = std::max(1.25 * rowGap, 0.5 * textHeight);

    QList<qsizetype> rowOf(count, -1);
    const auto joins = [&](qsizetype i) {
        const LineKind kind = kindAt(i);
        return kind != LineKind::Empty && !ends(i);
    };
    for (qsizetype k = 0; k < heads.size(); ++k) {
        const qsizetype h = heads.at(k);
        TableRow row;
        row.name = lines.at(h).name;
        // Above its name: a ticker or another line of no name that stands
        // tight over it, closer than rows stand apart and than to whatever
        // stands above (the picture's edge above the page's first line).
        // Figures further up are no part of it: a row whose name went unread.
        qsizetype top = h;
        const qsizetype previousEnd = k > 0 ? boundary.at(k - 1) : first - 1;
        const auto over = [&](LineKind kind) {
            return kind == LineKind::Ticker || kind == LineKind::Code || kind == LineKind::Figures || kind == LineKind::Misread;
        };
        qsizetype chain = h;
        double widest = -kInfinity;
        while (chain - 1 > previousEnd && over(kindAt(chain - 1))) {
            widest = std::max(widest, gapBetween(chain - 1, chain));
            if (widest >= 0.5 * rowGap)
                break;
            --chain;
            const double above = chain > 0 ? gapBetween(chain - 1, chain) : 1 - lines.at(chain).top;
            if (0.6 * above > widest)
                top = chain;
        }
        // Nothing above a table's first row is its: the first row starts at
        // its name, or at the code or ticker its header puts over the name.
        const auto showsCode = [&](qsizetype i) {
            return kindAt(i) == LineKind::Ticker || kindAt(i) == LineKind::Code || !lines.at(i).ticker.isEmpty();
        };
        if (k == 0)
            while (top < h && !showsCode(top))
                ++top;
        qsizetype bottom = k + 1 < heads.size() ? boundary.at(k) : h;
        if (k + 1 == heads.size())
            while (bottom + 1 < count && joins(bottom + 1) && gapBetween(bottom, bottom + 1) <= reach)
                ++bottom;
        for (qsizetype i = top; i <= bottom; ++i) {
            // A totals row or a section ends a row: what stands above it is no part of a row below it.
            if (ends(i)) {
                if (i > h)
                    break;
                for (const qsizetype above : std::as_const(row.lines))
                    rowOf[above] = -1;
                row.lines.clear();
                continue;
            }
            if (i != h && !joins(i))
                continue;
            if (i == h)
                row.head = row.lines.size();
            row.lines.append(i);
            rowOf[i] = layout.rows.size();
        }
        layout.rows.append(std::move(row));
    }

    // What the page says of its names: whether it sets tickers apart, and
    // where it puts market tags (seen apart or in a box's edge on a row, or
    // glued to most of its names by the recogniser, each fitting its row's market).
    bool tickersApart = false;
    for (qsizetype i = first; i < count; ++i) {
        tickersApart = tickersApart || kindAt(i) == LineKind::Ticker;
        if (rowOf.at(i) >= 0)
            for (const Token &token : lines.at(i).tokens)
                tickersApart = tickersApart || token.currency == u"USD";
    }
    // Each row's name as its cell gives it, the side a tag stood apart on, and the glued tags that fit its market.
    struct Naming {
        QString name;
        int side = 0;
        bool front = false;
        bool back = false;
    };
    QList<Naming> namings;
    bool tagsBefore = false;
    bool tagsAfter = false;
    int gluedRows = 0;
    int namedRows = 0;
    for (TableRow &row : layout.rows) {
        QList<Token> nameCells;
        for (const qsizetype i : std::as_const(row.lines))
            nameCells += lines.at(i).nameCell;
        const TableLine &head = lines.at(row.lines.at(row.head));
        // A ticker over its Chinese name: the row is named as the page names it in Chinese.
        const TableLine *naming = head.kind == LineKind::Name ? &head : nullptr;
        for (const qsizetype i : std::as_const(row.lines))
            if (!naming && head.kind == LineKind::Ticker && lines.at(i).kind == LineKind::Name)
                naming = &lines.at(i);
        Naming named;
        if (naming) {
            QStringList words;
            for (const Token &token : naming->nameCell)
                if (token.kind == TokenKind::Word)
                    words.append(token.text);
            named.name = cleanSecurityName(naming->nameCell, {hasDigitCode(nameCells), tickersApart});
            named.side = shownTagSide(words);
            const QString market = rowMarket(lines, row);
            named.front = tagFits(gluedTag(named.name, true), market) && !gluedTag(named.name, true).isEmpty();
            named.back = tagFits(gluedTag(named.name, false), market) && !gluedTag(named.name, false).isEmpty();
            ++namedRows;
            tagsBefore = tagsBefore || named.side < 0;
            tagsAfter = tagsAfter || named.side > 0;
            gluedRows += named.front || named.back ? 1 : 0;
        }
        namings.append(named);
        // Its code: digits in its name cells, as printed without a market after them ("688475.SH"): the digits
        // tell it; else a ticker on a line of its own, in a column of codes, or standing apart beside its name.
        for (const Token &token : std::as_const(nameCells))
            if (token.kind == TokenKind::Code && row.code.isEmpty())
                row.code = token.text.section(u'.', 0, 0);
        for (const qsizetype i : std::as_const(row.lines)) {
            const TableLine &line = lines.at(i);
            if (!row.code.isEmpty())
                break;
            if (line.kind == LineKind::Ticker)
                row.code = line.name;
            else if (!line.ticker.isEmpty())
                row.code = line.ticker;
            else
                for (const Token &token : line.nameCell)
                    if (token.kind == TokenKind::Word && token.text.size() >= 2 && isTicker(token.text) && !isBadge(token.text)
                        && !named.name.contains(token.text) && row.code.isEmpty())
                        row.code = token.text;
        }
    }
    const bool gluedPage = gluedRows >= 3 && gluedRows * 5 >= namedRows * 3;

    // The rows' edges, and their names without a tag the page glues to them: one a name, where none stood apart,
    // a market's before a trading one.
    for (qsizetype k = 0; k < layout.rows.size(); ++k) {
        TableRow &row = layout.rows[k];
        const TableLine &top = lines.at(row.lines.first());
        const TableLine &bottom = lines.at(row.lines.last());
        row.atEdge = top.top > 1 - top.textHeight || bottom.bottom < bottom.textHeight;
        const Naming &named = namings.at(k);
        if (named.name.isEmpty() && lines.at(row.lines.at(row.head)).kind != LineKind::Ticker)
            continue;
        row.name = named.name.isEmpty() ? row.name : named.name;
        if (named.side != 0 || named.name.isEmpty())
            continue;
        bool front = false;
        bool back = false;
        if (tagsBefore || tagsAfter) {
            front = tagsBefore && named.front;
            back = tagsAfter && named.back && !front;
        } else if (gluedPage) {
            front = named.front && (!named.back || !tagMarket(gluedTag(named.name, true)).isEmpty());
            back = named.back && !front;
        }
        if (front)
            row.name.remove(0, 1);
        else if (back)
            row.name.chop(1);
    }

    // Figures of no row under the header or between rows, or at the
    // screenshot's edge: a row whose name went unread or was cut off. Over
    // the first row only what shows a row's code (its lower line, its name
    // hidden under a sticky header) or the edge cuts: other figures there
    // are the page's own.
    const qsizetype firstRowLine = layout.rows.isEmpty() ? count : layout.rows.first().lines.first();
    const qsizetype lastRowLine = layout.rows.isEmpty() ? -1 : layout.rows.last().lines.last();
    for (qsizetype i = first; i < count; ++i) {
        if (rowOf.at(i) >= 0 || (kindAt(i) != LineKind::Figures && kindAt(i) != LineKind::Code))
            continue;
        const TableLine &line = lines.at(i);
        const bool betweenRows = i > firstRowLine && i < lastRowLine;
        const bool atEdge = line.top > 1 - line.textHeight || line.bottom < line.textHeight;
        const bool underHeader = header && i < firstRowLine && (atEdge || kindAt(i) == LineKind::Code);
        // A change or money as rows print them, with decimals: a status bar's "85%" is none.
        const bool figures = std::any_of(line.tokens.begin(), line.tokens.end(), [](const Token &t) {
            return (t.kind == TokenKind::Percent && t.decimals > 0) || t.looksLikeMoney();
        });
        const bool cutAbove = !header && i < firstRowLine && atEdge && figures;
        if (!underHeader && !cutAbove && !((betweenRows || (atEdge && !layout.rows.isEmpty())) && figures))
            continue;
        if (!layout.orphans.isEmpty() && layout.orphans.last().last() == i - 1 && gapBetween(i - 1, i) < 0.5 * rowGap)
            layout.orphans.last().append(i);
        else
            layout.orphans.append(QList<qsizetype>{i});
    }

    // What the lines outside every row became: above the table and below it
    // the page's own, labels and sections, other lists.
    QList<bool> orphan(count, false);
    for (const QList<qsizetype> &group : std::as_const(layout.orphans))
        for (const qsizetype i : group)
            orphan[i] = true;
    for (qsizetype i = first; i < count; ++i) {
        TableLine &line = lines[i];
        if (rowOf.at(i) >= 0 || orphan.at(i))
            continue;
        FragmentRole role = FragmentRole::Unaccounted;
        switch (line.kind) {
        case LineKind::OtherList: role = FragmentRole::OtherList; break;
        case LineKind::Header: role = FragmentRole::Header; break;
        case LineKind::Label:
        case LineKind::Total: role = FragmentRole::Label; break;
        default: {
            // Between rows, figures as rows print them that no row took are not understood.
            const bool rowFigures = std::any_of(line.tokens.begin(), line.tokens.end(), [](const Token &t) {
                return t.kind == TokenKind::Percent || t.looksLikeMoney();
            });
            if (i < firstRowLine || i > lastRowLine || (line.kind == LineKind::Empty && !rowFigures))
                role = FragmentRole::Page;
        }
        }
        for (qsizetype f = 0; f < line.roles.size(); ++f)
            if (line.roles.at(f) == FragmentRole::Unaccounted)
                line.roles[f] = role;
    }
    return layout;
}

} // namespace

} // namespace PositionScreenshotOCR
