// Probe calls for the dashboard's tables: the index card, the market tab's
// widths, update text, status line and summary, the small window's layout,
// the position row's columns and buttons, and the trade-record table's cells
// and rows. Colours are named (gain, loss, neutral) or #AARRGGBB.
#include "ProbeRegistry.h"

#include "ViewModels/Dashboard/MarketDashboard.h"
#include "ViewModels/Dashboard/MarketIndexCard.h"
#include "ViewModels/Dashboard/PeekDashboard.h"
#include "ViewModels/Dashboard/PositionRow.h"
#include "ViewModels/Dashboard/TradeRecordTable.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Runs the table and layout functions of the dashboard's view models on plain numbers and flags,
// and flattens the structs they return into JSON. One fixed red-up palette is shared by the calls
// that need colours: it is passed to the code being called and then used by colour() to turn a
// result back into a role name. The other helpers convert cells, buttons and reason lists, and the
// table at the end ties them to named calls. Apart from that constant palette no state passes from
// one call to the next.
const MarketColorPalette &palette()
{
    // A function-local static is built on first use, so it does not depend on the order in which
    // other files' globals are initialised, and the returned reference stays valid between calls.
    static const MarketColorPalette red = MarketColorPalette::of(PriceColorStyle::redUpGreenDown);
    return red;
}

// Matches by exact QColor equality, so a different alpha is enough to miss. The tests run in
// order: were two palette entries equal, the earlier name would win. A name therefore says that
// the colour equals the palette's, not that it was taken from there.
QString colour(const QColor &c)
{
    if (c == palette().gain)
        return u"gain"_s;
    if (c == palette().loss)
        return u"loss"_s;
    if (c == palette().neutral)
        return u"neutral"_s;
    return c.name(QColor::HexArgb);
}

// Cells coloured by a gain or a loss name their colour so; the others give it.
QJsonObject cell(const TradeRecordTable::Cell &c, bool byDirection = false)
{
    // Cells not coloured by direction bypass colour(), so a text colour that happened to equal a
    // palette entry would still be given as hex and not mislabelled as a gain or loss.
    return {{u"text"_s, c.text}, {u"color"_s, byDirection ? colour(c.color) : c.color.name(QColor::HexArgb)}};
}

QJsonObject button(const PositionRow::ActionButton &b)
{
    // The enabled flag and the opacity are reported side by side, so a button's state and its look
    // can be compared. The symbol's colour goes through colour() and is named when it matches the
    // palette.
    return {{u"symbol"_s, b.symbol},           {u"tooltip"_s, b.tooltip}, {u"accessibleName"_s, b.accessibleName},
            {u"enabled"_s, b.enabled},         {u"opacity"_s, b.opacity}, {u"symbolColor"_s, colour(b.symbolColor)}};
}

// Keeps "no reasons recorded" apart from an empty list: a missing key or null gives nullopt, while
// [] gives a list with no entries.
std::optional<QStringList> reasons(const QJsonObject &arguments)
{
    // Both tests are needed, because value() on a missing key gives an undefined QJsonValue, for
    // which isNull() is false.
    if (!arguments.contains("reasons"_L1) || arguments.value("reasons"_L1).isNull())
        return std::nullopt;
    QStringList out;
    // Entries go through untouched, so blanks and surrounding spaces reach the formatter as typed.
    // An entry that is not a string becomes an empty one, since toString() does not convert
    // numbers.
    for (const QJsonValue &value : array(arguments, "reasons"_L1))
        out.append(value.toString());
    return out;
}

// Adjacent literals join into one JSON object, so the braces and commas have to balance across the
// three pieces. They are narrow bytes, which is why the row entry below decodes them as UTF-8
// before wrapping them in "record". The figures agree with each other: 1700 times 100 is the
// amount of 170000.
const char kTrade[] = R"({"id":"2F1E2D3C-4B5A-4968-8776-655443322110","date":795009600,"type":"sell","name":"贵州茅台",)"
                      R"("symbol":"sh600519","price":1700,"buyPrice":1650,"quantity":100,"amount":170000,)"
                      R"("exitReasons":[" 止盈 "],"note":""})";

// Built during static initialisation. The row entry's sample is put together at that moment from
// kTrade, which is constant data and so already in place; palette() is first touched when a lambda
// runs.
const Registrar registrar{{
    {u"MarketIndexCard.look"_s, u"An index card's level, change line, colour and what a screen reader hears"_s,
     uR"({"name":"上证指数","price":3245.67891,"change":12.34,"changePercent":0.56})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Filled by position, so the values must follow the struct's field order. The fixed first
         // text is not part of the answer. Change and percentage are separate optionals, so one
         // can be given without the other.
         const MarketIndexSnapshot index{u"index"_s, string(arguments, "name"_L1), number(arguments, "price"_L1),
                                         optionalNumber(arguments, "change"_L1),
                                         optionalNumber(arguments, "changePercent"_L1)};
         const MarketIndexCard::Look look = MarketIndexCard::look(index, palette());
         return QJsonObject{{u"level"_s, look.level},
                            {u"change"_s, look.change},
                            {u"color"_s, colour(look.color)},
                            {u"accessibleName"_s, look.accessibleName}};
     }},
    {u"MarketDashboard.widths"_s,
     u"The market tab's name and chart columns and table width at a width; the table's edges and the index cards' places"_s,
     uR"({"width":1000,"indices":5})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Read once and handed to the column, table and index-strip functions, so the numbers in
         // the answer all describe the same width.
         const double offered = number(arguments, "width"_L1);
         const auto w = MarketDashboard::widths(offered);
         const PositionRow::Band table = MarketDashboard::tableBand(offered);
         // The cards are placed against the table's band and not against the raw width, so the
         // band has to be worked out first.
         const auto cards = MarketDashboard::indexCardPlaces(qsizetype(integer(arguments, "indices"_L1)), table);
         QJsonArray places;
         // Each card becomes a [left, width] pair, in the order of the cards.
         for (const PositionRow::Band &card : cards)
             places.append(QJsonArray{card.left, card.width});
         return QJsonObject{{u"nameWidth"_s, w.nameWidth},
                            {u"chartWidth"_s, w.chartWidth},
                            {u"positionValueWidth"_s, w.positionValueWidth},
                            {u"contentWidth"_s, w.contentWidth},
                            {u"tableWidth"_s, w.tableWidth},
                            {u"tableLeft"_s, table.left},
                            {u"tableRight"_s, table.right()},
                            {u"indexCards"_s, places},
                            {u"indexStripWidth"_s, MarketDashboard::indexStripWidth(cards, table, offered)}};
     }},
    {u"MarketDashboard.marketUpdateText"_s,
     u"The status line's second line: the last update in local time, or what happens before the first"_s,
     uR"({"updatedAt":null,"loading":true})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // No zone is passed in, so with an instant given the local time in the text depends on
         // the zone this process runs in.
         return MarketDashboard::marketUpdateText(optionalInstant(arguments, "updatedAt"_L1),
                                                  boolean(arguments, "loading"_L1));
     }},
    {u"MarketDashboard.statusLine"_s,
     u"The status line's first line: the market error, the brokerage hint or the plain caption"_s,
     uR"({"marketError":null,"symbols":["usAAPL"],"at":"2026-03-10T12:00:00Z","hasKeys":false,"alpacaStatus":"未配置 Alpaca"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         QList<Position> positions;
         for (const QJsonValue &symbol : array(arguments, "symbols"_L1)) {
             // Nothing but the symbol is set; the other fields keep their defaults, so these
             // positions suit the session test below and little else.
             Position p;
             p.symbol = symbol.toString();
             positions.append(p);
         }
         // Judged at the given instant and not by the clock. The sample's 12:00 UTC on 10 March
         // 2026 is 08:00 on a Tuesday in New York, already on summer time, and so before the 09:30
         // opening.
         const bool extended = MarketDashboard::hasExtendedSessionUSPosition(positions, instant(arguments, "at"_L1));
         const auto line = MarketDashboard::statusLine(optionalString(arguments, "marketError"_L1), extended,
                                                       boolean(arguments, "hasKeys"_L1),
                                                       string(arguments, "alpacaStatus"_L1));
         // Plain is the fall-through, so a kind added to the enumeration would be reported as
         // "plain" until it gets its own branch here.
         const QString kind = line.kind == MarketDashboard::StatusLine::Kind::error           ? u"error"_s
                              : line.kind == MarketDashboard::StatusLine::Kind::brokerageHint ? u"brokerageHint"_s
                                                                                               : u"plain"_s;
         // The fields are given whatever the kind, so one that does not apply still has its key in
         // the answer.
         return QJsonObject{{u"kind"_s, kind},         {u"text"_s, line.text},     {u"symbol"_s, line.symbol},
                            {u"action"_s, line.action}, {u"tooltip"_s, line.tooltip}, {u"color"_s, colour(line.color)}};
     }},
    {u"MarketDashboard.summary"_s, u"The summary strips' total value and today's return (null: none) with its colour"_s,
     uR"({"totalValue":123456789,"totalReturn":0})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The return is optional because none and zero are different inputs: the sample's 0 is a
         // real return, null is no return.
         const auto s = MarketDashboard::summary(number(arguments, "totalValue"_L1),
                                                 optionalNumber(arguments, "totalReturn"_L1), palette());
         return QJsonObject{{u"totalValue"_s, s.totalValue}, {u"return"_s, s.returnText}, {u"color"_s, colour(s.returnColor)}};
     }},
    {u"PeekDashboard.layout"_s,
     u"The small window's content width, side padding, name and chart widths and table width at a width"_s,
     uR"({"width":429.5})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The width is passed on unrounded, so a fractional one such as the sample's 429.5
         // reaches the layout as it is.
         const auto l = PeekDashboard::layout(number(arguments, "width"_L1));
         return QJsonObject{{u"contentWidth"_s, l.contentWidth}, {u"horizontalPadding"_s, l.horizontalPadding},
                            {u"nameWidth"_s, l.nameWidth}, {u"chartWidth"_s, l.chartWidth},
                            {u"tableWidth"_s, l.tableWidth}};
     }},
    {u"PositionRow.columns"_s,
     u"A position table's header titles and column edges: the market tab's (name and chart widths given) or the small window's"_s,
     uR"({"compact":false,"nameWidth":170,"chartWidth":300,"horizontalPadding":16})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // One branch is evaluated, so the compact table needs just "horizontalPadding" and the
         // full one just "nameWidth" and "chartWidth". The sample carries all three, so flipping
         // "compact" is enough to see the other table.
         const PositionRow::Metrics m = boolean(arguments, "compact"_L1)
                                            ? PositionRow::peek(number(arguments, "horizontalPadding"_L1))
                                            : PositionRow::full(number(arguments, "nameWidth"_L1),
                                                                number(arguments, "chartWidth"_L1));
         QJsonArray columns;
         const auto lefts = PositionRow::columnLefts(m);
         // Titles, left edges and widths are matched by column number. value(i) gives an empty
         // title if the list is short, but the left edges are indexed unchecked and must cover
         // columnCount.
         for (int i = 0; i < PositionRow::columnCount; ++i)
             columns.append(QJsonObject{{u"title"_s, m.titles.value(i)},
                                        {u"left"_s, lefts[size_t(i)]},
                                        {u"width"_s, PositionRow::columnWidth(m, PositionRow::Column(i))}});
         return QJsonObject{{u"columns"_s, columns}, {u"contentWidth"_s, PositionRow::contentWidth(m)},
                            {u"rowHeight"_s, m.height}};
     }},
    {u"PositionRow.actionButtons"_s, u"A row's edit and price-alert buttons for a holding with or without a price and alert"_s,
     uR"({"hasPrice":false,"alertEnabled":true})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The edit button takes no input and so does not vary with the arguments; the two flags
         // affect the price-alert button alone.
         return QJsonObject{{u"edit"_s, button(PositionRow::editButton())},
                            {u"priceAlert"_s, button(PositionRow::priceAlertButton(boolean(arguments, "hasPrice"_L1),
                                                                                   boolean(arguments, "alertEnabled"_L1)))}};
     }},
    {u"TradeRecordTable.cells"_s,
     u"The trade table's formatters: reasons (null: none), quantity, a price (null: none), a profit in a symbol's currency"_s,
     uR"({"reasons":[" 突破 ","","回踩"],"quantity":12.5,"price":null,"profit":1500,"symbol":"usAAPL"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // One list feeds both the text and its colour, so the pair describes the same input.
         const auto r = reasons(arguments);
         // Read once for the same reason: the profit's text and its colour cannot come from
         // different values. The symbol matters to the profit text alone.
         const auto profit = optionalNumber(arguments, "profit"_L1);
         return QJsonObject{{u"reasons"_s, TradeRecordTable::tradeReasonText(r)},
                            {u"reasonsColor"_s, colour(TradeRecordTable::tradeReasonColor(r))},
                            {u"quantity"_s, TradeRecordTable::quantity(number(arguments, "quantity"_L1))},
                            {u"price"_s, TradeRecordTable::optionalPrice(optionalNumber(arguments, "price"_L1))},
                            {u"profit"_s, TradeRecordTable::optionalProfit(profit, string(arguments, "symbol"_L1))},
                            {u"profitColor"_s, colour(TradeRecordTable::profitColor(profit, palette()))}};
     }},
    {u"TradeRecordTable.row"_s, u"A stored trade record's row: each cell's text and colour, and what a screen reader hears"_s,
     u"{\"record\":"_s + QString::fromUtf8(kTrade) + u"}"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The record is decoded from its JSON form instead of being filled in field by field, so
         // the keys given must be the ones TradeRecord::decode reads.
         const TradeRecord record =
             decoded(u"record"_s, [&] { return TradeRecord::decode(object(arguments, "record"_L1)); });
         const TradeRecordTable::Row r = TradeRecordTable::row(record, palette());
         // Type and profit are the two cells whose colours are named by direction. Name and symbol
         // are bare texts and have no colour to report.
         return QJsonObject{{u"date"_s, cell(r.date)},
                            {u"type"_s, cell(r.type, true)},
                            {u"category"_s, cell(r.category)},
                            {u"name"_s, r.name},
                            {u"symbol"_s, r.symbol},
                            {u"entryReasons"_s, cell(r.entryReasons)},
                            {u"exitReasons"_s, cell(r.exitReasons)},
                            {u"buyPrice"_s, cell(r.buyPrice)},
                            {u"sellPrice"_s, cell(r.sellPrice)},
                            {u"quantity"_s, cell(r.quantity)},
                            {u"profit"_s, cell(r.profit, true)},
                            {u"note"_s, cell(r.note)},
                            {u"accessibleName"_s, r.accessibleName}};
     }},
    {u"TradeRecordTable.columnSpans"_s, u"Each of the twelve columns' left edge and width in a row of a width"_s,
     uR"({"width":1434})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         QJsonArray out;
         // Columns and spans are parallel lists matched by index. The loop below is bounded by the
         // spans, so there must be at least as many columns, and a new column has to appear in
         // both. In a span, first is the left edge and second the width.
         const auto columns = TradeRecordTable::columns();
         const auto spans = TradeRecordTable::columnSpans(number(arguments, "width"_L1));
         for (qsizetype i = 0; i < spans.size(); ++i)
             out.append(QJsonObject{{u"title"_s, columns[i].title}, {u"left"_s, spans[i].first}, {u"width"_s, spans[i].second}});
         return out;
     }},
}};

} // namespace
