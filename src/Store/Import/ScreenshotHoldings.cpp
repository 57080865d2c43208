#include "Store/Import/ScreenshotHoldings.h"

#include "Store/Import/ScreenshotNames.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace PositionScreenshotOCR {

namespace {

// A figure of a row and what the page says it is.
struct Cell {
    Token token;
    qsizetype place = 0;          // its line's place in the row, 0 for the upper line
    Column meaning = Column::None; // from the header's column or a label before it
    bool percentColumn = false;   // its column prints percentages without "%"
    double scale = 1;             // its column's unit
    bool account = false;         // beside a label no holding's column names ("总市值"): not the row's
    QString label;                // the label that names it, where one does
    const HeaderCell *column = nullptr; // the header's cell it stands under, where the header names it

    bool isPercent() const
    {
        return token.kind == TokenKind::Percent || (token.kind == TokenKind::Figure && percentColumn);
    }
    double number() const { return token.scale != 1 || isPercent() ? token.number : token.number * scale; }
    // Half the last printed digit, in the number's own terms: what printing it rounded off at most.
    double rounding() const { return 0.5 * std::pow(10.0, -token.decimals) * (token.scale != 1 ? token.scale : scale); }
    bool operator==(const Cell &other) const { return place == other.place && token.left == other.token.left; }
};

// Whether the recogniser read the row's figures across three columns of the
// header or more as one run of text: where each stands is then a guess.
bool readAsOneRun(const TableLayout &layout, const TableRow &row)
{
    for (const qsizetype index : row.lines) {
        QHash<int, QSet<qsizetype>> columns; // run → header cells
        const TableLine &line = layout.lines.at(index);
        for (const Token &token : line.nameCell + line.tokens) {
            if (const std::optional<qsizetype> cell = layout.header->cellAt(token.left, token.right))
                columns[token.run].insert(*cell);
        }
        for (const QSet<qsizetype> &cells : std::as_const(columns))
            if (cells.size() >= 3)
                return true;
    }
    return false;
}

// The cells of a row, line by line and left to right, with what the header
// (unless withoutHeader) or a label before them says they are.
// The part of a header cell's text that names the line at place ("盈亏%" of "盈亏/盈亏%").
QString columnWord(const HeaderCell &cell, qsizetype place)
{
    static const QRegularExpression slashes(uR"([/／|｜])"_s);
    const QStringList parts = cell.text.split(slashes, Qt::SkipEmptyParts);
    return parts.isEmpty() ? cell.text : parts.at(place == 0 || !cell.twoLines ? 0 : parts.size() - 1);
}

// A line of labels alone, each over the figure it names on the next line
// ("持有金额 日涨幅 持有收益" over a fund's figures): the label over a figure.
std::optional<ColumnName> labelOver(const TableLine &labels, const Token &figure, QString &word)
{
    std::optional<ColumnName> best;
    double most = 0;
    for (const Token &token : labels.nameCell + labels.tokens) {
        const double overlap = std::min(token.right, figure.right) - std::max(token.left, figure.left);
        if (token.kind != TokenKind::Word || overlap <= most)
            continue;
        if (const std::optional<ColumnName> named = columnNamed(token.text)) {
            most = overlap;
            best = named;
            word = token.text;
        }
    }
    return best;
}

bool labelsAlone(const TableLine &line)
{
    const QList<Token> all = line.nameCell + line.tokens;
    return line.kind == LineKind::Label && std::all_of(all.begin(), all.end(), [](const Token &t) { return t.kind == TokenKind::Word; });
}

QList<Cell> cellsOf(const TableLayout &layout, const TableRow &row, bool withoutHeader)
{
    QList<Cell> cells;
    const Header *header = layout.header && !withoutHeader ? &*layout.header : nullptr;
    for (qsizetype place = 0; place < row.lines.size(); ++place) {
        const TableLine &line = layout.lines.at(row.lines.at(place));
        const TableLine *labels = place > 0 && labelsAlone(layout.lines.at(row.lines.at(place - 1)))
            ? &layout.lines.at(row.lines.at(place - 1))
            : nullptr;
        QList<Token> tokens = line.tokens;
        if (line.kind == LineKind::Label) {
            tokens = line.nameCell + line.tokens;
            std::stable_sort(tokens.begin(), tokens.end(), [](const Token &a, const Token &b) { return a.left < b.left; });
        }
        // A label names the figure after it ("市值 6,692.00", "持仓 100"); an
        // account's label every figure up to the next word ("当日盈亏 -1,234.56 -0.24%").
        std::optional<ColumnName> label;
        QString labelWord;
        bool accountLabel = false;
        for (const Token &token : std::as_const(tokens)) {
            if (token.kind == TokenKind::Word) {
                label.reset();
                accountLabel = false;
                if (isLabel(token.text)) {
                    label = columnNamed(token.text);
                    labelWord = token.text;
                    // On a line of labels, one that names no column is an account's figure's.
                    accountLabel = line.kind == LineKind::Label && (!label || label->column == Column::Other);
                }
                continue;
            }
            Cell cell{token, place};
            QString over;
            const std::optional<ColumnName> above = labels ? labelOver(*labels, token, over) : std::nullopt;
            const auto mean = [&](const ColumnName &name) {
                cell.meaning = name.column;
                // A percentage under a column of profits is that profit in percent ("浮动盈亏" over "-731.00" and "-2.69%").
                if (token.kind == TokenKind::Percent && name.column == Column::Profit)
                    cell.meaning = Column::ProfitPercent;
                if (token.kind == TokenKind::Percent && name.column == Column::DayProfit)
                    cell.meaning = Column::DayChange;
                cell.percentColumn = name.percent;
                cell.scale = name.scale;
            };
            if (accountLabel) {
                cell.account = true;
            } else if (label) {
                mean(*label);
                cell.label = labelWord;
                label.reset();
            } else if (above) {
                mean(*above);
                cell.label = over;
            } else if (header) {
                if (const std::optional<qsizetype> at = header->cellAt(token.left, token.right)) {
                    mean(header->cells.at(*at).at(place));
                    cell.column = &header->cells.at(*at);
                }
            }
            cells.append(std::move(cell));
        }
    }
    return cells;
}

bool isFigure(const Cell &cell) { return cell.token.kind == TokenKind::Figure && !cell.percentColumn; }

// A figure that may be the row's value: unsigned money outside the columns that hold something else.
bool mayBeValue(const Cell &cell)
{
    return isFigure(cell) && !cell.token.sign && !cell.account && !cell.token.shares
        && (cell.meaning == Column::None || cell.meaning == Column::Value);
}

// The same printed as money is ("1,234.00"), not as a count.
bool mayBeMoney(const Cell &cell) { return mayBeValue(cell) && cell.token.looksLikeMoney(); }

bool mayBeChange(const Cell &cell)
{
    return (cell.isPercent() || cell.token.kind == TokenKind::Unreadable) && !cell.account
        && (cell.meaning == Column::None || cell.meaning == Column::DayChange || cell.meaning == Column::ProfitPercent);
}

// A count of shares: a whole number without a sign.
bool mayBeCount(const Cell &cell)
{
    return (cell.token.kind == TokenKind::Figure || cell.token.kind == TokenKind::Code) && !cell.token.sign
        && cell.token.decimals == 0 && !cell.account && !cell.isPercent();
}

// Whether value is quantity × price within what the three figures' printing rounds off.
bool isProduct(const Cell &quantity, const Cell &price, const Cell &value)
{
    const double q = quantity.number();
    const double p = price.number();
    const double v = value.number();
    if (q <= 0 || p < 0 || v < 0)
        return false;
    const double slack = q * price.rounding() + p * quantity.rounding() + value.rounding() + 1e-9 * v;
    return std::abs(q * p - v) <= slack;
}

// A row as read: its value and change, or why it is named instead.
struct Reading {
    std::optional<Cell> value;
    std::optional<Cell> change;
    bool doubtful = false;
    bool sure = false;       // its value was the only money before its change
    QList<Cell> candidates;  // values its own layout cannot tell apart
    // The value in the holding's own currency where the page shows it in
    // another (quantity × a price in HK$ beside a value in yuan).
    std::optional<double> ownValue;
};

// Money of the row that quantity × price of its other figures gives.
QList<Cell> productsAmong(const QList<Cell> &cells)
{
    // No row of a holdings table holds more figures than this; a line that
    // does is no row, and trying every three of them would take long.
    constexpr qsizetype most = 48;
    QList<Cell> products;
    if (cells.size() > most)
        return products;
    for (const Cell &value : cells) {
        if (!mayBeMoney(value))
            continue;
        const bool product = std::any_of(cells.begin(), cells.end(), [&](const Cell &quantity) {
            return mayBeCount(quantity) && !(quantity == value)
                && std::any_of(cells.begin(), cells.end(), [&](const Cell &price) {
                       return isFigure(price) && !price.token.sign && price.token.decimals > 0 && !(price == value)
                           && isProduct(quantity, price, value);
                   });
        });
        if (product)
            products.append(value);
    }
    return products;
}

// The only candidate that quantity × price of the row's other figures gives.
std::optional<Cell> productAmong(const QList<Cell> &candidates, const QList<Cell> &cells)
{
    std::optional<Cell> found;
    for (const Cell &product : productsAmong(cells)) {
        if (!candidates.contains(product))
            continue;
        if (found)
            return std::nullopt;
        found = product;
    }
    return found;
}

Reading readByLayoutAlone(const QList<Cell> &cells);

// A page without a value column: the row's own layout, where quantity ×
// price of its figures, when they show one, says which is the value: among
// figures the layout leaves open, or in place of a price the layout took.
Reading readByLayout(const QList<Cell> &cells)
{
    Reading reading = readByLayoutAlone(cells);
    if (!reading.change || reading.doubtful)
        return reading;
    if (!reading.value) {
        if (const std::optional<Cell> product = productAmong(reading.candidates, cells)) {
            reading.value = product;
            reading.candidates.clear();
        }
        return reading;
    }
    std::optional<Cell> priced; // a product of the figure taken for the value and a count
    for (const Cell &product : productsAmong(cells)) {
        const bool ofValue = std::any_of(cells.begin(), cells.end(), [&](const Cell &count) {
            return mayBeCount(count) && !(product == *reading.value) && isProduct(count, *reading.value, product);
        });
        if (!ofValue)
            continue;
        if (priced) {
            reading.doubtful = true;
            return reading;
        }
        priced = product;
    }
    if (priced) {
        reading.value = priced;
        reading.sure = false;
    }
    return reading;
}

// The value among the money a layout offers: the one quantity × price of
// the row gives; else the only one, unless larger money stands on its line
// or a line above it, nearer the name (a value is never less than the price
// or cost beside it, and stands on the name's line or under it, a total
// cost further down); else none, the candidates left for quantity × price
// or the other rows to tell apart.
void choose(Reading &reading, const QList<Cell> &offered, const QList<Cell> &cells, bool sure)
{
    if (const std::optional<Cell> product = productAmong(offered, cells)) {
        reading.value = product;
        return;
    }
    double most = 0;
    qsizetype place = 0;
    for (const Cell &cell : offered) {
        most = std::max(most, cell.number());
        place = std::max(place, cell.place);
    }
    QList<Cell> larger;
    for (const Cell &cell : cells)
        if (mayBeMoney(cell) && cell.number() > most && cell.place <= place
            && !offered.contains(cell))
            larger.append(cell);
    if (offered.size() == 1 && larger.isEmpty()) {
        reading.value = offered.first();
        reading.sure = sure;
        return;
    }
    reading.candidates = offered + larger;
}

Reading readByLayoutAlone(const QList<Cell> &cells)
{
    Reading reading;
    const auto firstChange = [&]() -> std::optional<Cell> {
        for (const Cell &cell : cells)
            if (mayBeChange(cell))
                return cell;
        return std::nullopt;
    };
    // A figure labelled as the value.
    for (const Cell &cell : cells)
        if (cell.meaning == Column::Value && mayBeValue(cell)) {
            reading.value = cell;
            reading.change = firstChange();
            return reading;
        }
    const qsizetype lines = cells.isEmpty() ? 0 : cells.last().place + 1;
    // The first line with a percentage and money before it.
    for (qsizetype place = 0; place < lines; ++place) {
        const auto change = std::find_if(cells.begin(), cells.end(), [&](const Cell &c) { return c.place == place && mayBeChange(c); });
        if (change == cells.end())
            continue;
        QList<Cell> money, counts;
        bool broken = false;
        for (const Cell &cell : cells) {
            if (cell.place != place || cell.token.left >= change->token.left)
                continue;
            broken = broken || cell.token.kind == TokenKind::Unreadable;
            if (mayBeMoney(cell))
                money.append(cell);
            else if (mayBeValue(cell))
                counts.append(cell);
        }
        if (money.isEmpty() && counts.isEmpty() && !broken)
            continue;
        reading.change = *change;
        if (broken)
            reading.doubtful = true;
        else if (!money.isEmpty())
            choose(reading, money, cells, true);
        else
            reading.value = counts.first();
        return reading;
    }
    const std::optional<Cell> change = firstChange();
    if (!change)
        return reading;
    // Money after the change on its line ("贵州茅台 +2.35% 1,234.00").
    for (const Cell &cell : cells)
        if (cell.place == change->place && cell.token.left > change->token.left && mayBeMoney(cell)) {
            reading.change = change;
            choose(reading, {cell}, cells, false);
            return reading;
        }
    // A change standing alone on its line, under money without one: a pill between a row's lines.
    if (change->place > 0) {
        QList<Cell> above;
        bool alone = true;
        for (const Cell &cell : cells) {
            if (cell.place == change->place && mayBeMoney(cell))
                alone = false;
            if (cell.place == change->place - 1) {
                if (mayBeChange(cell))
                    alone = false;
                if (mayBeMoney(cell))
                    above.append(cell);
            }
        }
        if (alone && !above.isEmpty()) {
            reading.change = change;
            choose(reading, above, cells, false);
        }
    }
    return reading;
}

// A value in yuan beside a price in HK$ or US$ (a mainland broker's 港股通
// row): quantity × price, rounded as the price is printed, where that at the
// program's rate is the value shown, within the broker's margin; none
// where it is not, or no rate is known.
std::optional<double> valueInOwnCurrency(const Cell &quantity, const Cell &price, const Cell &value, const PageContext &context)
{
    const double rate = context.rates.value(price.token.currency);
    if (!(rate > 0))
        return std::nullopt;
    const double own = quantity.number() * price.number();
    const double slack = context.rateMargin * value.number() + value.rounding() + quantity.number() * price.rounding() * rate;
    if (std::abs(own * rate - value.number()) > slack)
        return std::nullopt;
    const double scale = std::pow(10.0, price.token.decimals);
    return std::round(own * scale) / scale;
}

// Whether the value is a whole number of shares at the price that the
// quantity as read is short of a digit of ("80" read "8"): the quantity was
// misread, not the value.
bool quantityMisread(const Cell &quantity, const Cell &price, const Cell &value)
{
    const double p = price.number();
    const double v = value.number();
    if (!(p > 0) || !(v > 0))
        return false;
    const QString read = QString::number(qint64(std::llround(quantity.number())));
    const double slack = value.rounding() + v / p * price.rounding();
    const qint64 low = std::max<qint64>(1, qint64(std::ceil((v - slack) / p)));
    const qint64 high = qint64(std::floor((v + slack) / p));
    constexpr qint64 most = 1000; // counts to try: a price printed this coarsely checks nothing
    if (high - low >= most)
        return false;
    for (qint64 count = low; count <= high; ++count) {
        const QString digits = QString::number(count);
        if (digits.size() != read.size() + 1)
            continue;
        for (qsizetype dropped = 0; dropped < digits.size(); ++dropped)
            if (QString(digits).remove(dropped, 1) == read)
                return true;
    }
    return false;
}

bool foreignPriceBesideYuan(const Cell &price, const Cell &value)
{
    const QString &priced = price.token.currency;
    const QString &valued = value.token.currency;
    return !priced.isEmpty() && priced != u"CNY" && (valued.isEmpty() || valued == u"CNY");
}

Reading readByHeader(const QList<Cell> &cells, const Header &header, const PageContext &context)
{
    const bool valueColumn = header.cellOf(Column::Value).has_value();
    const bool changeColumn = header.cellOf(Column::DayChange).has_value();
    Reading reading = valueColumn ? Reading{} : readByLayout(cells);
    if (valueColumn) {
        for (const Cell &cell : cells)
            if (cell.meaning == Column::Value && cell.token.kind != TokenKind::Percent) {
                reading.value = cell;
                reading.doubtful = cell.token.kind == TokenKind::Unreadable || cell.token.sign;
                break;
            }
    }
    if (changeColumn) {
        reading.change.reset();
        for (const Cell &cell : cells)
            if (cell.meaning == Column::DayChange && !cell.account && (cell.isPercent() || cell.token.kind == TokenKind::Unreadable)) {
                reading.change = cell;
                break;
            }
        // None in its column: a percentage that stands under no column of the header.
        for (const Cell &cell : cells)
            if (!reading.change && cell.meaning == Column::None && mayBeChange(cell))
                reading.change = cell;
    } else if (valueColumn) {
        for (const Cell &cell : cells)
            if (mayBeChange(cell)) {
                reading.change = cell;
                break;
            }
    }
    if (reading.change && reading.change->token.kind == TokenKind::Unreadable)
        reading.doubtful = true;
    // Where the row shows its quantity and price, the value is their product.
    const auto find = [&](Column column, bool (*fits)(const Cell &)) -> std::optional<Cell> {
        for (const Cell &cell : cells)
            if (cell.meaning == column && fits(cell))
                return cell;
        return std::nullopt;
    };
    // The quantity column's first figure, where the recogniser read it whole.
    std::optional<Cell> quantity = find(Column::Quantity, [](const Cell &c) { return c.token.isNumber() || c.token.kind == TokenKind::Unreadable; });
    if (quantity && !mayBeCount(*quantity))
        quantity.reset();
    const std::optional<Cell> price = find(Column::Price, [](const Cell &c) { return isFigure(c) && !c.token.sign; });
    // Quantity × price checks a value only where it decides something: a
    // value in another currency than its price, or one the row's layout
    // chose. A value read from its own column stands, whatever a misread
    // quantity says.
    if (reading.value && quantity && price && !reading.doubtful && !isProduct(*quantity, *price, *reading.value)) {
        if (foreignPriceBesideYuan(*price, *reading.value)) {
            reading.ownValue = valueInOwnCurrency(*quantity, *price, *reading.value, context);
            reading.doubtful = !reading.ownValue;
        } else {
            reading.doubtful = !valueColumn || !quantityMisread(*quantity, *price, *reading.value);
        }
    }
    // A percentage whose sign its money disagrees with lost its minus, or the money did:
    // the profit in percent goes with the profit and with price against cost, the day's
    // change with the day's profit.
    if (reading.change && !reading.doubtful) {
        const auto disagrees = [&](Column column) {
            const std::optional<Cell> money = find(column, [](const Cell &c) { return isFigure(c) && !c.account; });
            return money && money->number() * reading.change->number() < 0;
        };
        const std::optional<Cell> cost = find(Column::Cost, [](const Cell &c) { return isFigure(c) && !c.token.sign; });
        const double change = reading.change->number();
        if (reading.change->meaning == Column::ProfitPercent) {
            // Price against cost carries no sign to lose: it settles it where the page shows both,
            // gives an unsigned percentage its minus when it is (price - cost) / cost itself, and
            // holds back one that is not.
            if (price && cost && cost->number() > 0 && std::abs(price->number() - cost->number()) > price->rounding() + cost->rounding()) {
                const double p = price->number();
                const double c = cost->number();
                const double expected = (p - c) / c * 100;
                const double slack = (price->rounding() + cost->rounding() * p / c) / c * 100 + reading.change->rounding() + 1e-9;
                if (expected * change < 0 && !reading.change->token.sign && std::abs(expected + change) <= slack) {
                    reading.change->token.number = -change;
                    reading.change->token.sign = true;
                } else {
                    // A digit of it misread (a watermark over it) shows as much as a lost sign.
                    reading.doubtful = expected * change < 0 || std::abs(expected - change) > slack;
                }
            } else {
                reading.doubtful = disagrees(Column::Profit);
            }
        } else if (reading.change->meaning == Column::DayChange) {
            reading.doubtful = disagrees(Column::DayProfit);
        }
    }
    return reading;
}

// What a row left out shows: its code and figures beside the name it has.
UnreadRow unreadRow(const QString &name, const QString &code, const QList<Cell> &cells, const Reading &reading,
                    UnreadCause cause)
{
    UnreadRow row;
    row.name = name;
    row.code = code;
    row.cause = cause;
    std::optional<Cell> change = reading.change;
    if (!change || change->token.kind != TokenKind::Percent) {
        const auto percent = std::find_if(cells.begin(), cells.end(),
                                          [](const Cell &cell) { return cell.token.kind == TokenKind::Percent; });
        change = percent != cells.end() ? std::optional<Cell>(*percent) : std::nullopt;
    }
    if (change) {
        row.change = change->number();
        row.changeText = QString(change->token.text).remove(u' ');
        if (change->meaning == Column::DayChange || change->meaning == Column::ProfitPercent)
            row.changeColumn = change->column ? columnWord(*change->column, change->place) : change->label;
    }
    if (reading.ownValue)
        row.value = reading.ownValue;
    else if (reading.value)
        row.value = reading.value->number();
    for (const Cell &cell : cells) {
        const bool figure = cell.token.kind != TokenKind::Word && cell.token.kind != TokenKind::Code;
        if (figure && row.figureText.isEmpty())
            row.figureText = cell.token.text;
    }
    return row;
}

// A figure's printed width in widths of a digit, as most fonts draw them.
double glyphWidths(const QString &text)
{
    double width = 0;
    for (const QChar c : text)
        width += c.isDigit() ? 1 : c == u'%' || c == u'％' ? 1.6 : c == u'.' || c == u',' ? 0.5 : isSign(c) ? 0.6 : 0.8;
    return width;
}

// Which rows' unsigned changes stand in a box wider than their text by a
// minus's width, beside the others of a column where no minus was read: the
// recogniser saw the minus as ink but did not read it.
struct DroppedSigns {
    QList<bool> rows; // each row's change: a sign seen as ink, not read
    double digit = 0;  // a digit's width on the page, where its figures tell
};

DroppedSigns droppedSigns(const QList<Reading> &readings, const TableLayout &layout)
{
    DroppedSigns found;
    QList<bool> &dropped = found.rows;
    dropped.fill(false, readings.size());
    // Rows by column: the header's cell, else the change's own place across the page.
    QList<QList<qsizetype>> columns;
    QList<std::pair<double, double>> spans;
    QList<std::optional<qsizetype>> headerCells; // each column's cell of the header
    for (qsizetype k = 0; k < readings.size(); ++k) {
        const std::optional<Cell> &change = readings.at(k).change;
        if (!change || change->token.kind != TokenKind::Percent || !change->token.alone)
            continue;
        const Token &token = change->token;
        qsizetype column = -1;
        std::optional<qsizetype> cell;
        if (layout.header) {
            cell = layout.header->cellAt(token.left, token.right);
            column = headerCells.indexOf(cell);
        } else {
            for (qsizetype c = 0; c < spans.size() && column < 0; ++c)
                if (token.left < spans.at(c).second && spans.at(c).first < token.right)
                    column = c;
        }
        if (column < 0) {
            columns.append(QList<qsizetype>());
            spans.append({token.left, token.right});
            headerCells.append(cell);
            column = columns.size() - 1;
        }
        columns[column].append(k);
    }
    // The width of a digit: from the rows' figures that carry no sign, each a box of its own.
    QList<double> digits;
    for (const TableRow &row : layout.rows)
        for (const qsizetype index : row.lines)
            for (const Token &token : layout.lines.at(index).tokens)
                if (token.kind == TokenKind::Figure && token.alone && !token.sign && token.right > token.left)
                    digits.append((token.right - token.left) / glyphWidths(token.text));
    if (digits.size() < 3)
        return found;
    std::sort(digits.begin(), digits.end());
    const double digit = digits.at(digits.size() / 2);
    found.digit = digit;
    for (const QList<qsizetype> &rows : std::as_const(columns)) {
        // A column where the recogniser read minus signs drops none.
        const bool minuses = std::any_of(rows.begin(), rows.end(), [&](qsizetype k) {
            return readings.at(k).change->token.sign && readings.at(k).change->token.number < 0;
        });
        if (rows.size() < 3 || minuses)
            continue;
        for (const qsizetype k : rows) {
            const Token &token = readings.at(k).change->token;
            const double spare = (token.right - token.left) - digit * glyphWidths(token.text);
            dropped[k] = !token.sign && token.number != 0 && spare > 0.44 * digit;
        }
    }
    return found;
}

// How straight a line the points make, and which way: their correlation (−1…1).
double straightness(const QList<std::pair<double, double>> &points)
{
    if (points.size() < 2)
        return 0;
    double mx = 0;
    double my = 0;
    for (const auto &[x, y] : points) {
        mx += x;
        my += y;
    }
    mx /= double(points.size());
    my /= double(points.size());
    double sxy = 0;
    double sxx = 0;
    double syy = 0;
    for (const auto &[x, y] : points) {
        sxy += (x - mx) * (y - my);
        sxx += (x - mx) * (x - mx);
        syy += (y - my) * (y - my);
    }
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

// Which way an arrow the recogniser saw as ink but did not read points
// (true: down, a fall): the glyph at one end of the change's box is a
// triangle, its left and right edges straight lines running apart down the
// rows (▲ △) or together (▼ ▽), as no digit's, percent sign's or minus's
// are. None where the box has no room for one, or neither end holds one.
std::optional<bool> droppedArrowFalls(const TableLayout &layout, const TableRow &row, const Cell &change, double digit,
                                      const PageContext &context)
{
    const Token &token = change.token;
    if (!context.endGlyph || !(digit > 0) || !token.alone || token.kind != TokenKind::Percent)
        return std::nullopt;
    const double spare = (token.right - token.left) - digit * glyphWidths(token.text);
    if (spare < 0.6 * digit)
        return std::nullopt;
    const QRectF box = layout.lines.at(row.lines.at(change.place)).fragments.at(token.run).box;
    // +1 a triangle pointing up, -1 down, 0 none.
    const auto triangle = [&](bool fromLeft) {
        QList<std::pair<double, double>> lefts;
        QList<std::pair<double, double>> rights;
        const QList<std::optional<std::pair<float, float>>> rows = context.endGlyph(box, fromLeft);
        for (qsizetype y = 0; y < rows.size(); ++y) {
            if (!rows.at(y))
                continue;
            lefts.append({double(y), rows.at(y)->first});
            rights.append({double(y), rows.at(y)->second});
        }
        constexpr qsizetype enoughRows = 6;
        if (lefts.size() < enoughRows)
            return 0;
        const double left = straightness(lefts);
        const double right = straightness(rights);
        constexpr double straight = 0.9;
        return left < -straight && right > straight ? 1 : left > straight && right < -straight ? -1 : 0;
    };
    const int before = triangle(true);
    const int after = triangle(false);
    if ((before == 0) == (after == 0))
        return std::nullopt;
    return before + after < 0;
}

// A value as the page prints it: its figure times its unit, at the
// precision of its last digit (13.14万 is 131400, not 131400.00000000001).
double asPrinted(const Cell &value)
{
    const int decimals = value.token.decimals;
    const double unit = value.token.scale != 1 ? value.token.scale : value.scale;
    const double digits = std::pow(10.0, decimals);
    if (unit / digits >= 1)
        return std::round(value.number() / (unit / digits)) * (unit / digits);
    return std::round(value.number() * digits / unit) * unit / digits;
}

// Which rows and groups of figures the picture cuts, at its edges or where
// its decoded data ends, and whether the list goes on beyond it.
struct CutRows {
    QList<bool> rows;    // cut where the decoded data ends: never read whole
    QList<bool> edge;    // touching the picture's edge or its decoded data's end
    QList<bool> orphans; // each group of figures of no row, cut the same way or under a sticky header
    ListContinues continues;
};

// Whether ink the recogniser gave no box lies under the last row, in a
// text line's height, above whatever the page shows below it (its tab
// bar): a row cut through its letters by the page's own bottom bar.
bool halfLineBelow(const TableLayout &layout, qsizetype lastLine, const PageContext &context)
{
    const qsizetype height = context.ink.size();
    if (height == 0 || lastLine < 0)
        return false;
    const TableLine &last = layout.lines.at(lastLine);
    // Down to the next line, short of the icons a tab bar sets over its words.
    double floor = std::max(0.0, context.decodedDown);
    if (lastLine + 1 < layout.lines.size())
        floor = std::max(floor, layout.lines.at(lastLine + 1).top + 2.5 * layout.lines.at(lastLine + 1).textHeight);
    const auto row = [&](double y) { return qsizetype(std::clamp((1 - y) * double(height), 0.0, double(height))); };
    QList<bool> boxed(height, false);
    for (const TableLine &line : layout.lines)
        for (const Fragment &fragment : line.fragments)
            for (qsizetype r = row(fragment.box.bottom()); r < row(fragment.box.top()) && r < height; ++r)
                boxed[r] = true;
    for (const Fragment &fragment : layout.besideTable)
        for (qsizetype r = row(fragment.box.bottom()); r < row(fragment.box.top()) && r < height; ++r)
            boxed[r] = true;
    const double text = last.textHeight * double(height);
    qsizetype run = 0;
    for (qsizetype r = row(last.bottom); r < row(floor); ++r) {
        const bool inked = !boxed.at(r) && context.ink.at(r) >= 0.01f;
        run = inked ? run + 1 : 0;
        if (run >= 0.3 * text)
            return true;
    }
    return false;
}

CutRows cutRows(const TableLayout &layout, const PageContext &context)
{
    CutRows cut;
    const qsizetype count = layout.rows.size();
    cut.rows.fill(false, count);
    cut.edge.fill(false, count);
    const auto atTop = [](const TableLine &line) { return line.top > 1 - line.textHeight; };
    const auto atBottom = [&](const TableLine &line) {
        return line.bottom < line.textHeight || (context.decodedDown > 0 && line.bottom < context.decodedDown + 0.3 * line.textHeight);
    };
    // The usual row: how many lines, how far apart.
    QList<qsizetype> sizes;
    QList<double> pitches;
    for (qsizetype k = 0; k < count; ++k) {
        sizes.append(layout.rows.at(k).lines.size());
        if (k > 0)
            pitches.append(layout.lines.at(layout.rows.at(k - 1).lines.first()).top - layout.lines.at(layout.rows.at(k).lines.first()).top);
    }
    std::sort(sizes.begin(), sizes.end());
    std::sort(pitches.begin(), pitches.end());
    const qsizetype usualSize = sizes.isEmpty() ? 1 : sizes.at(sizes.size() / 2);
    const double pitch = pitches.isEmpty() ? 0 : pitches.at(pitches.size() / 2);
    for (qsizetype k = 0; k < count; ++k) {
        const TableRow &row = layout.rows.at(k);
        const TableLine &top = layout.lines.at(row.lines.first());
        const TableLine &bottom = layout.lines.at(row.lines.last());
        // Where the file was cut: a row reaching its end, or short of its lines within a row's pitch of it.
        cut.rows[k] = context.decodedDown > 0
            && (atBottom(bottom) || (row.lines.size() < usualSize && bottom.bottom - context.decodedDown < pitch));
        cut.edge[k] = row.atEdge || cut.rows.at(k);
        cut.continues.above = cut.continues.above || (k == 0 && atTop(top));
        cut.continues.below = cut.continues.below || (k == count - 1 && (atBottom(bottom) || cut.rows.at(k)));
    }
    const qsizetype firstRowLine = count ? layout.rows.first().lines.first() : layout.lines.size();
    const qsizetype lastRowLine = count ? layout.rows.last().lines.last() : -1;
    qsizetype lastLine = lastRowLine;
    for (const QList<qsizetype> &group : layout.orphans) {
        const TableLine &top = layout.lines.at(group.first());
        const TableLine &bottom = layout.lines.at(group.last());
        // Above the first row under the header, a row's lower line shows its code: its name is hidden under the header.
        const bool sticky = layout.header && group.last() < firstRowLine && top.kind == LineKind::Code;
        const bool edge = atTop(top) || atBottom(bottom) || sticky;
        cut.orphans.append(edge);
        cut.continues.above = cut.continues.above || (group.last() < firstRowLine && (atTop(top) || sticky));
        cut.continues.below = cut.continues.below || (group.first() > lastRowLine && atBottom(bottom));
        lastLine = std::max(lastLine, group.last());
    }
    cut.continues.below = cut.continues.below || context.decodedDown > 0 || halfLineBelow(layout, lastLine, context);
    return cut;
}

// Whether a count the page prints over or under its list ("持仓(8)",
// "股票 8 只", "共 8 条") says it has more rows than the page shows.
bool countedBeyond(const TableLayout &layout)
{
    static const QRegularExpression count(
        uR"((?:(?:持仓|持倉|持股|股票|证券|證券|基金)\s*[(（]\s*(\d+)\s*[)）]|(?:持仓|持倉|股票|证券|證券|基金)\s*(\d+)\s*[只隻支]|共\s*(\d+)\s*[条條只隻支笔筆]))"_s);
    const qsizetype shown = layout.rows.size() + layout.orphans.size();
    if (shown == 0)
        return false;
    const qsizetype firstRowLine = layout.rows.isEmpty() ? layout.lines.size() : layout.rows.first().lines.first();
    const qsizetype lastRowLine = layout.rows.isEmpty() ? -1 : layout.rows.last().lines.last();
    for (qsizetype i = 0; i < layout.lines.size(); ++i) {
        if (i >= firstRowLine && i <= lastRowLine)
            continue;
        for (const Fragment &fragment : layout.lines.at(i).fragments) {
            if (!std::any_of(fragment.text.begin(), fragment.text.end(), [](QChar c) { return c.isDigit(); }))
                continue;
            const QRegularExpressionMatch match = count.match(fragment.text);
            if (!match.hasMatch())
                continue;
            const int said = QString(match.captured(1) + match.captured(2) + match.captured(3)).toInt();
            if (said > shown)
                return true;
        }
    }
    return false;
}

// Where the holdings table stands: from its header, or its first row, to its last row.
QRectF extentOf(const TableLayout &layout)
{
    if (layout.rows.isEmpty())
        return {};
    double top = layout.lines.at(layout.rows.first().lines.first()).top;
    double bottom = layout.lines.at(layout.rows.last().lines.last()).bottom;
    for (const QList<qsizetype> &group : layout.orphans) {
        top = std::max(top, layout.lines.at(group.first()).top);
        bottom = std::min(bottom, layout.lines.at(group.last()).bottom);
    }
    double left = 1;
    double right = 0;
    if (layout.header) {
        top = std::max(top, layout.lines.at(layout.header->line).top);
        left = layout.header->left();
        right = layout.header->right();
    }
    for (const TableRow &row : layout.rows)
        for (const qsizetype i : row.lines)
            for (const Token &token : layout.lines.at(i).nameCell + layout.lines.at(i).tokens) {
                left = std::min(left, token.left);
                right = std::max(right, token.right);
            }
    return {left, bottom, std::max(0.0, right - left), std::max(0.0, top - bottom)};
}

} // namespace

Table readHoldings(const TableLayout &layout, const PageContext &context)
{
    QList<QList<Cell>> rowCells;
    QList<Reading> readings;
    for (const TableRow &row : layout.rows) {
        const bool byHeader = layout.header && !readAsOneRun(layout, row);
        rowCells.append(cellsOf(layout, row, !byHeader));
        readings.append(byHeader ? readByHeader(rowCells.last(), *layout.header, context) : readByLayout(rowCells.last()));
    }

    // Values the rows' own layout left open: the one that stands where the
    // other rows' only money before their change stands.
    for (Reading &reading : readings) {
        if (reading.candidates.isEmpty())
            continue;
        QList<Cell> placed;
        for (const Cell &candidate : std::as_const(reading.candidates)) {
            const bool there = std::any_of(readings.begin(), readings.end(), [&](const Reading &other) {
                return other.sure && other.value->place == candidate.place
                    && other.value->token.left < candidate.token.right && candidate.token.left < other.value->token.right;
            });
            if (there)
                placed.append(candidate);
        }
        if (placed.size() == 1)
            reading.value = placed.first();
    }

    // A change whose box is wider than its text by about a minus: a sign the
    // recogniser dropped ("10.00%" read from "-10.00%" in small serif text).
    const DroppedSigns dropped = droppedSigns(readings, layout);
    const QList<bool> &signDropped = dropped.rows;

    // What the page's rows have in common: a page that prints the plus of a
    // rise drops no sign by design, and values are printed as money.
    bool signsRises = false;
    int moneyValues = 0;
    for (const Reading &reading : std::as_const(readings)) {
        // A page that signs with arrows signs its rises too.
        if (reading.change && reading.change->token.kind == TokenKind::Percent)
            signsRises = signsRises || reading.change->token.text.startsWith(u'+') || reading.change->token.text.startsWith(u'＋')
                || reading.change->token.arrow;
        if (reading.value && reading.change && !reading.doubtful)
            moneyValues += reading.value->token.looksLikeMoney() ? 1 : 0;
    }

    Table table;
    QList<QList<FragmentRole>> roles; // of each line's fragments
    for (const TableLine &line : layout.lines)
        roles.append(line.roles);
    const auto mark = [&](qsizetype line, FragmentRole role) {
        for (FragmentRole &r : roles[line])
            if (r == FragmentRole::Unaccounted)
                r = role;
    };
    QSet<QString> seen;
    QList<std::pair<qsizetype, UnreadRow>> unreadRows; // by the line each starts at
    const auto unread = [&](qsizetype line, UnreadRow row) {
        const QString label = row.label();
        const bool known = std::any_of(unreadRows.begin(), unreadRows.end(),
                                       [&](const auto &other) { return other.second.label() == label; });
        if (!label.isEmpty() && !known)
            unreadRows.append({line, std::move(row)});
    };
    const CutRows cut = cutRows(layout, context);
    for (qsizetype k = 0; k < layout.rows.size(); ++k) {
        const TableRow &row = layout.rows.at(k);
        const Reading &reading = readings.at(k);
        const QList<Cell> &cells = rowCells.at(k);
        const auto becomes = [&](FragmentRole role) {
            for (const qsizetype line : row.lines)
                mark(line, role);
        };
        if (!row.name.isEmpty() && seen.contains(row.name)) {
            becomes(FragmentRole::Holding);
            continue;
        }
        const bool read = reading.value && reading.change && !reading.doubtful && !row.name.isEmpty();
        if (cut.rows.at(k) || !read) {
            // A row shows figures or a code at least, or stands cut at the screenshot's edge.
            if (!cells.isEmpty() || cut.edge.at(k)) {
                unread(row.lines.first(),
                       unreadRow(row.name, row.code, cells, reading, cut.edge.at(k) ? UnreadCause::cutByEdge : UnreadCause::unsure));
                becomes(FragmentRole::Unread);
            } else {
                becomes(FragmentRole::Label); // a title with no figures
            }
            continue;
        }
        seen.insert(row.name);
        becomes(FragmentRole::Unread);
        Cell change = *reading.change;
        if ((signsRises && change.number() != 0 && !change.token.sign && !change.percentColumn) || signDropped.at(k)) {
            // An arrow the recogniser dropped still shows in the ink; a minus does not say which way.
            const std::optional<bool> falls = droppedArrowFalls(layout, row, change, dropped.digit, context);
            if (!falls) {
                unread(row.lines.first(), unreadRow(row.name, row.code, cells, reading, UnreadCause::unsureSign));
                continue;
            }
            change.token.number = *falls ? -std::abs(change.token.number) : std::abs(change.token.number);
        }
        if (moneyValues >= 2 && !reading.value->token.looksLikeMoney()) {
            unread(row.lines.first(), unreadRow(QString(), row.code, cells, reading, UnreadCause::unsure));
            continue;
        }
        becomes(FragmentRole::Holding);
        Position position;
        position.name = row.name;
        position.value = reading.ownValue ? *reading.ownValue : asPrinted(*reading.value);
        position.change = change.number();
        if (!row.code.isEmpty())
            position.symbol = row.code;
        table.positions.append(std::move(position));
    }
    for (qsizetype g = 0; g < layout.orphans.size(); ++g) {
        QList<Cell> cells;
        QString code;
        for (const qsizetype index : layout.orphans.at(g)) {
            const TableLine &line = layout.lines.at(index);
            for (const Token &token : line.nameCell)
                if (token.kind == TokenKind::Code && code.isEmpty())
                    code = token.text.section(u'.', 0, 0);
            for (const Token &token : line.nameCell + line.tokens)
                cells.append(Cell{token});
            mark(index, FragmentRole::Unread);
        }
        unread(layout.orphans.at(g).first(),
               unreadRow(QString(), code, cells, Reading{}, cut.orphans.at(g) ? UnreadCause::cutByEdge : UnreadCause::unsure));
    }
    std::stable_sort(unreadRows.begin(), unreadRows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[line, row] : unreadRows)
        table.unreadRows.append(std::move(row));

    table.listContinues = cut.continues;
    table.listContinues.counted = countedBeyond(layout);
    for (qsizetype i = 0; i < layout.lines.size(); ++i)
        for (qsizetype f = 0; f < layout.lines.at(i).fragments.size(); ++f)
            table.fragments.append({layout.lines.at(i).fragments.at(f), roles.at(i).at(f)});
    for (const Fragment &fragment : layout.besideTable)
        table.fragments.append({fragment, FragmentRole::OtherList});
    table.extent = extentOf(layout);
    return table;
}

UnreadRow UnreadRow::named(QString name, UnreadCause cause)
{
    UnreadRow row;
    row.name = std::move(name);
    row.cause = cause;
    return row;
}

QString UnreadRow::label() const
{
    if (!name.isEmpty())
        return name;
    if (!changeText.isEmpty())
        return (changeColumn.isEmpty() ? u"涨跌幅"_s : changeColumn) + u' ' + changeText + u" 的一行"_s;
    if (!code.isEmpty())
        return u"代码 "_s + code + u" 的一行"_s;
    if (!figureText.isEmpty())
        return u"含 "_s + figureText + u" 的一行"_s;
    return {};
}

QList<Fragment> unaccounted(const Table &table)
{
    QList<Fragment> left;
    for (const AccountedFragment &accounted : table.fragments) {
        if (accounted.role != FragmentRole::Unaccounted || !table.extent.intersects(accounted.fragment.box))
            continue;
        const QList<Token> tokens = tokensOf(accounted.fragment.text);
        const bool telling = std::any_of(tokens.begin(), tokens.end(), [](const Token &token) {
            return token.isNumber() || (token.kind == TokenKind::Word && isSecurityName(cleanSecurityName(token.text)));
        });
        if (telling)
            left.append(accounted.fragment);
    }
    return left;
}

QStringList labels(const QList<UnreadRow> &rows)
{
    QStringList labels;
    for (const UnreadRow &row : rows)
        labels.append(row.label());
    return labels;
}

} // namespace PositionScreenshotOCR
