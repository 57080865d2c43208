#include "Store/Import/ScreenshotRows.h"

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

// What the line is, by its name cell.
void classify(TableLine &line)
{
    QList<Token> words;
    for (const Token &token : std::as_const(line.nameCell))
        if (token.kind == TokenKind::Word && !isBadge(token.text))
            words.append(token);
    if (words.isEmpty()) {
        line.kind = hasDigitCode(line.nameCell) ? LineKind::Code
            : hasNumbers(line.tokens)             ? LineKind::Figures
                                                  : LineKind::Empty;
        return;
    }
    const QString text = joinedTexts(words);
    if (isTotal(text)) {
        line.kind = LineKind::Total;
    } else if (isLabel(text) || isLabel(words.first().text)) {
        line.kind = LineKind::Label;
    } else if (words.size() == 1 && isTicker(words.first().text)) {
        line.kind = LineKind::Ticker;
        line.name = words.first().text;
    } else {
        line.name = cleanSecurityName(joinedTexts(line.nameCell));
        line.kind = isSecurityName(line.name) ? LineKind::Name : LineKind::Empty;
        // Text in the name cell that names nothing, beside a change: a row whose name was misread.
        if (line.kind == LineKind::Empty && hasPercent(line.tokens)) {
            line.kind = LineKind::Misread;
            line.name.clear();
        }
    }
}

// How far below line a line b starts (normalised; negative when they overlap).
double gap(const TableLine &a, const TableLine &b) { return a.bottom - b.top; }

} // namespace

TableLayout tableLayout(const QList<VisualLine> &visualLines)
{
    TableLayout layout;
    QList<QList<Token>> tokens;
    tokens.reserve(visualLines.size());
    for (const VisualLine &line : visualLines)
        tokens.append(tokensOf(line));
    layout.header = findHeader(tokens);
    const Header *header = layout.header ? &*layout.header : nullptr;
    const qsizetype first = header ? header->line + 1 : 0;
    const bool headerNames = header && std::any_of(header->cells.begin(), header->cells.end(),
                                                   [](const HeaderCell &cell) { return cell.namesHolding(); });
    // A menu beside the table, its items level with the rows, is no part of it.
    const double tableLeft = header ? header->left() - 0.005 : 0;
    double figuresLeft = 1; // where the header's first column of figures starts
    if (header)
        for (const HeaderCell &cell : header->cells)
            if (!cell.namesHolding())
                figuresLeft = std::min(figuresLeft, cell.left);

    for (qsizetype i = 0; i < visualLines.size(); ++i) {
        const VisualLine &visual = visualLines.at(i);
        TableLine line;
        line.top = visual.top();
        line.bottom = visual.bottom();
        line.textHeight = visual.textHeight();
        if (i < first) {
            line.tokens = tokens.at(i);
            layout.lines.append(std::move(line));
            continue;
        }
        QList<Token> all = tokens.at(i);
        if (header)
            all.removeIf([&](const Token &token) { return token.right < tableLeft; });
        if (headerNames) {
            for (const Token &token : std::as_const(all)) {
                const std::optional<qsizetype> cell = header->cellAt(token.left, token.right);
                // A word starting left of the figures' columns is the name's, however far a long name runs.
                const bool inName = (cell && header->cells.at(*cell).namesHolding())
                    || (token.kind == TokenKind::Word && token.left < figuresLeft - 0.005);
                // Figures in the name's column are the cell's other line's ("名称/市值"); a
                // ticker in a column of codes is no part of the name.
                const bool codeColumn = cell && header->cells.at(*cell).upper.column == Column::Code;
                if (codeColumn && token.kind == TokenKind::Word && isTicker(token.text))
                    continue;
                const bool word = token.kind == TokenKind::Word || token.kind == TokenKind::Code;
                (inName && word ? line.nameCell : line.tokens).append(token);
            }
        } else {
            const qsizetype cell = leadingNameCell(all);
            line.nameCell = all.mid(0, cell);
            line.tokens = all.mid(cell);
        }
        classify(line);
        layout.lines.append(std::move(line));
    }

    const QList<TableLine> &lines = layout.lines;
    const qsizetype count = lines.size();
    const auto kindAt = [&](qsizetype i) { return i >= first && i < count ? lines.at(i).kind : LineKind::Empty; };
    const auto gapBetween = [&](qsizetype i, qsizetype j) { return gap(lines.at(i), lines.at(j)); };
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
        qsizetype widest = heads.at(k);
        for (qsizetype j = heads.at(k); j < heads.at(k + 1); ++j) {
            if (kindAt(j) == LineKind::Total) { // a totals row ends its table
                widest = j - 1;
                break;
            }
            if (gapBetween(j, j + 1) > gapBetween(widest, widest + 1))
                widest = j;
        }
        boundary.append(widest);
        rowGaps.append(gapBetween(widest, widest + 1));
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
        return kind != LineKind::Empty && kind != LineKind::Total;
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
        qsizetype chain = h;
        double widest = -kInfinity;
        while (chain - 1 > previousEnd && (kindAt(chain - 1) == LineKind::Ticker || kindAt(chain - 1) == LineKind::Code
                                           || kindAt(chain - 1) == LineKind::Figures || kindAt(chain - 1) == LineKind::Misread)) {
            widest = std::max(widest, gapBetween(chain - 1, chain));
            if (widest >= 0.5 * rowGap)
                break;
            --chain;
            const double above = chain > 0 ? gapBetween(chain - 1, chain) : 1 - lines.at(chain).top;
            if (0.6 * above > widest)
                top = chain;
        }
        qsizetype bottom = k + 1 < heads.size() ? boundary.at(k) : h;
        if (k + 1 == heads.size())
            while (bottom + 1 < count && joins(bottom + 1) && gapBetween(bottom, bottom + 1) <= reach)
                ++bottom;
        for (qsizetype i = top; i <= bottom; ++i) {
            // A totals row ends a table: what stands above it is no part of a row below it.
            if (kindAt(i) == LineKind::Total) {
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

    // The rows' edges, and their names now that their codes are known.
    for (TableRow &row : layout.rows) {
        const TableLine &top = lines.at(row.lines.first());
        const TableLine &bottom = lines.at(row.lines.last());
        row.atEdge = top.top > 1 - top.textHeight || bottom.bottom < bottom.textHeight;
        QList<Token> nameCells;
        for (const qsizetype i : std::as_const(row.lines))
            nameCells += lines.at(i).nameCell;
        const TableLine &head = lines.at(row.lines.at(row.head));
        if (head.kind == LineKind::Name)
            row.name = cleanSecurityName(joinedTexts(head.nameCell), hasDigitCode(nameCells));
        // A ticker over its Chinese name: the row is named as the page names it in Chinese.
        for (const qsizetype i : std::as_const(row.lines))
            if (i != row.lines.at(row.head) && lines.at(i).kind == LineKind::Name && head.kind == LineKind::Ticker)
                row.name = cleanSecurityName(joinedTexts(lines.at(i).nameCell), hasDigitCode(nameCells));
    }

    // Figures of no row under the header or between rows, or at the
    // screenshot's edge: a row whose name went unread or was cut off.
    const qsizetype firstRowLine = layout.rows.isEmpty() ? count : layout.rows.first().lines.first();
    const qsizetype lastRowLine = layout.rows.isEmpty() ? -1 : layout.rows.last().lines.last();
    for (qsizetype i = first; i < count; ++i) {
        if (rowOf.at(i) >= 0 || (kindAt(i) != LineKind::Figures && kindAt(i) != LineKind::Code))
            continue;
        const TableLine &line = lines.at(i);
        const bool underHeader = header && i < firstRowLine;
        const bool betweenRows = i > firstRowLine && i < lastRowLine;
        const bool atEdge = line.top > 1 - line.textHeight || line.bottom < line.textHeight;
        // A change or money as rows print them, with decimals: a status bar's "85%" is none.
        const bool figures = std::any_of(line.tokens.begin(), line.tokens.end(), [](const Token &t) {
            return (t.kind == TokenKind::Percent && t.decimals > 0) || t.looksLikeMoney();
        });
        if (!underHeader && !((betweenRows || (atEdge && !layout.rows.isEmpty())) && figures))
            continue;
        if (!layout.orphans.isEmpty() && layout.orphans.last().last() == i - 1 && gapBetween(i - 1, i) < 0.5 * rowGap)
            layout.orphans.last().append(i);
        else
            layout.orphans.append(QList<qsizetype>{i});
    }
    return layout;
}

} // namespace PositionScreenshotOCR
