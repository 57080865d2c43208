#include "Store/Import/ScreenshotRows.h"

#include "Store/Import/ScreenshotNames.h"

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace PositionScreenshotOCR {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool isNameColumn(const ColumnName &name) { return name.column == Column::Name || name.column == Column::Code; }

// The words and codes a line starts with: its name cell on a page without a header.
qsizetype leadingNameCell(const QList<Token> &tokens)
{
    if (tokens.isEmpty() || tokens.first().left >= kNameColumnLimit)
        return 0;
    qsizetype i = 0;
    while (i < tokens.size() && (tokens.at(i).kind == TokenKind::Code || isBadge(tokens.at(i).text)))
        ++i;
    while (i < tokens.size() && tokens.at(i).kind == TokenKind::Word)
        ++i;
    while (i < tokens.size() && tokens.at(i).kind == TokenKind::Code)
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
    const bool headerNames = header && std::any_of(header->cells.begin(), header->cells.end(), [](const HeaderCell &c) {
        return isNameColumn(c.upper) || isNameColumn(c.lower);
    });
    double figuresLeft = 1; // where the header's first column of figures starts
    if (header)
        for (const HeaderCell &cell : header->cells)
            if (!isNameColumn(cell.upper))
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
        if (header) {
            // A menu beside the table, its items level with the rows, is no part of it.
            const double left = header->left() - 0.005;
            all.removeIf([&](const Token &token) { return token.right < left; });
        }
        if (headerNames) {
            for (const Token &token : std::as_const(all)) {
                const std::optional<qsizetype> cell = header->cellAt(token.left, token.right);
                // A word starting left of the figures' columns is the name's, however far a long name runs.
                const bool inName = (cell && isNameColumn(header->cells.at(*cell).upper))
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
    const auto isRowLine = [&](qsizetype i) {
        const LineKind kind = kindAt(i);
        return kind == LineKind::Name || kind == LineKind::Ticker || kind == LineKind::Misread;
    };
    // A line stands tight against its neighbour below when they are closer
    // than either is to the lines beyond.
    const auto gapBelow = [&](qsizetype i) { return i >= first && i + 1 < count ? gap(lines.at(i), lines.at(i + 1)) : kInfinity; };
    const auto tightBelow = [&](qsizetype i) {
        const double outer = std::min(i > first ? gapBelow(i - 1) : kInfinity, gapBelow(i + 1));
        const double inner = gapBelow(i);
        return outer == kInfinity ? inner < std::max(lines.at(i).textHeight, lines.at(i + 1).textHeight)
                                  : inner < 0.6 * outer;
    };

    // Where rows start: at a name; at a ticker or a misread name unless it
    // pairs with a name beside it as that row's other line.
    QList<bool> head(count, false);
    for (qsizetype i = first; i < count; ++i) {
        const LineKind kind = kindAt(i);
        if (kind == LineKind::Name) {
            head[i] = true;
        } else if (isRowLine(i)) {
            // A ticker pairs with a name or a misread one; a misread name with a name.
            const auto partner = [&](qsizetype j) {
                return kindAt(j) == LineKind::Name || (kind == LineKind::Ticker && kindAt(j) == LineKind::Misread);
            };
            const bool pairedAbove = i > first && partner(i - 1) && tightBelow(i - 1);
            const bool pairedBelow = i + 1 < count && partner(i + 1) && tightBelow(i);
            head[i] = !pairedAbove && !pairedBelow;
        }
    }
    // How far apart rows stand: the usual gap above a row's first line.
    QList<double> rowGaps;
    for (qsizetype i = first + 1; i < count; ++i)
        if (head.at(i) && !head.at(i - 1))
            rowGaps.append(gapBelow(i - 1));
    for (qsizetype i = first + 1; i < count; ++i)
        if (head.at(i) && head.at(i - 1))
            rowGaps.append(gapBelow(i - 1));
    std::sort(rowGaps.begin(), rowGaps.end());
    double textHeight = 0;
    for (qsizetype i = first; i < count; ++i)
        textHeight = std::max(textHeight, head.at(i) ? lines.at(i).textHeight : 0.0);
    const double reach = rowGaps.isEmpty() ? 3 * textHeight : std::max(1.25 * rowGaps.at(rowGaps.size() / 2), 0.5 * textHeight);

    // Every other line joins the row above or the row starting below it,
    // whichever it stands closer to, within reach.
    QList<qsizetype> rowOf(count, -1);
    for (qsizetype i = first; i < count; ++i) {
        if (head.at(i)) {
            TableRow row;
            row.name = lines.at(i).name;
            row.lines.append(i);
            // A ticker or a row's other line right above its name.
            const LineKind above = kindAt(i - 1);
            if (i > first && rowOf.at(i - 1) < 0 && !head.at(i - 1) && above != LineKind::Label && above != LineKind::Total
                && above != LineKind::Empty && tightBelow(i - 1)) {
                row.lines.prepend(i - 1);
                row.head = 1;
                rowOf[i - 1] = layout.rows.size();
            }
            rowOf[i] = layout.rows.size();
            layout.rows.append(std::move(row));
            continue;
        }
        const LineKind kind = kindAt(i);
        if (kind == LineKind::Total || kind == LineKind::Empty)
            continue;
        const bool joinsAbove = i > first && rowOf.at(i - 1) >= 0;
        const double above = joinsAbove ? gapBelow(i - 1) : kInfinity;
        const bool joinsBelow = i + 1 < count && head.at(i + 1) && kind != LineKind::Label;
        const double below = joinsBelow ? gapBelow(i) : kInfinity;
        if (std::min(above, below) > reach)
            continue;
        if (below < 0.6 * above)
            continue; // the row below takes it when it starts
        if (joinsAbove) {
            rowOf[i] = rowOf.at(i - 1);
            layout.rows[rowOf.at(i)].lines.append(i);
        }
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

    // Figures under the header before the first row, or at the screenshot's
    // edge outside every row: a row cut off above its name.
    const qsizetype firstRowLine = layout.rows.isEmpty() ? count : layout.rows.first().lines.first();
    for (qsizetype i = first; i < count; ++i) {
        if (rowOf.at(i) >= 0 || (kindAt(i) != LineKind::Figures && kindAt(i) != LineKind::Code))
            continue;
        const TableLine &line = lines.at(i);
        const bool underHeader = header && i < firstRowLine;
        const bool atEdge = line.top > 1 - line.textHeight || line.bottom < line.textHeight;
        // A change or money as rows print them, with decimals: a status bar's "85%" is none.
        const bool figures = std::any_of(line.tokens.begin(), line.tokens.end(), [](const Token &t) {
            return (t.kind == TokenKind::Percent && t.decimals > 0) || t.looksLikeMoney();
        });
        // At the edge only a row's money or change tells it from the phone's status bar.
        if (underHeader || (atEdge && !layout.rows.isEmpty() && figures))
            layout.orphans.append(i);
    }
    return layout;
}

} // namespace PositionScreenshotOCR
