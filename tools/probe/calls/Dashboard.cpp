// Probe calls for the dashboard: market figures and their colours, the
// frame's layout and top bar, session tags and community links, the
// extended-session picker, the pulsing figure's decision, the intraday chart
// (points, the window label's place, read-out, time labels, what a screen
// reader hears) and the
// sparkline and mini bars. Colours are #AARRGGBB; instants ISO-8601.
#include "ProbeRegistry.h"

#include "ViewModels/Dashboard/AnimatedMarketValue.h"
#include "ViewModels/Dashboard/DashboardFrame.h"
#include "ViewModels/Dashboard/IntradayChart.h"
#include "ViewModels/Dashboard/IntradaySessionPicker.h"
#include "ViewModels/Shared/MarketFormatting.h"
#include "ViewModels/Dashboard/SessionTag.h"
#include "ViewModels/Dashboard/Sparkline.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;
namespace Chart = IntradayChart;

namespace {

// Asks for the form with alpha, because the default form of QColor::name leaves it out and two
// colours differing only in opacity would look the same. Qt::red comes out as #ffff0000.
QString hex(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

// One element that is no number fails the whole call. Skipping it would shift the later values
// against their times, x positions and indexes. A missing key is not handled here, so callers with
// an optional list ask contains() first.
QList<double> numbers(const QJsonObject &arguments, QLatin1StringView key)
{
    QList<double> out;
    for (const QJsonValue &value : array(arguments, key)) {
        // Inside this loop the name hides the probe's own number() function.
        const auto number = numberValue(value);
        if (!number)
            throw Error(u"argument \""_s + QString(key) + u"\" must be an array of numbers"_s);
        out.append(*number);
    }
    return out;
}

// Unlike numbers, this takes a missing key as an empty list, so a chart may come without times. An
// element that is not text still throws, as dropping it would move the later times to the wrong
// values.
QStringList texts(const QJsonObject &arguments, QLatin1StringView key)
{
    QStringList out;
    if (!arguments.contains(key))
        return out;
    for (const QJsonValue &value : array(arguments, key)) {
        if (!value.isString())
            throw Error(u"argument \""_s + QString(key) + u"\" must be an array of texts"_s);
        out.append(value.toString());
    }
    return out;
}

// Writes each point as a pair [x, y] in the order of the line, so the n-th pair belongs to the
// n-th point.
QJsonArray json(const QList<QPointF> &points)
{
    QJsonArray out;
    for (const QPointF &p : points)
        out.append(QJsonArray{p.x(), p.y()});
    return out;
}

// Shared by the layout and the chart calls, where it is a window size in one case and a drawing
// area in the others. Zero and negative sizes are passed on as given.
QSizeF frame(const QJsonObject &arguments)
{
    return {number(arguments, "width"_L1), number(arguments, "height"_L1)};
}

// A chart's input: values, times, xPositions, windowLabel, symbol, live, overnight, price, change, name.
Chart::Input chartInput(const QJsonObject &arguments)
{
    // Fields that are not set below keep the defaults of Chart::Input. Only "values" is read
    // without any allowance for its absence, so a sample can leave out whatever its call does not
    // need.
    Chart::Input input;
    input.values = numbers(arguments, "values"_L1);
    input.times = texts(arguments, "times"_L1);
    if (arguments.contains("xPositions"_L1))
        input.xPositions = numbers(arguments, "xPositions"_L1);
    input.windowLabel = optionalString(arguments, "windowLabel"_L1).value_or(QString());
    // Stays optional, so a chart without a symbol differs from one with an empty symbol. The
    // labels and the name around it make no such difference and fall back to empty text.
    input.symbol = optionalString(arguments, "symbol"_L1);
    // A chart counts as live unless told otherwise, while the next line takes overnight as false
    // unless given. Both look for the key first, so boolean() runs only when there is something to
    // read.
    input.isLive = arguments.contains("live"_L1) ? boolean(arguments, "live"_L1) : true;
    input.isOvernight = arguments.contains("overnight"_L1) && boolean(arguments, "overnight"_L1);
    // A missing price or change stays missing here and does not become 0, which would be a real
    // figure.
    input.currentPrice = optionalNumber(arguments, "currentPrice"_L1);
    input.dayChangePercent = optionalNumber(arguments, "dayChangePercent"_L1);
    input.name = optionalString(arguments, "name"_L1).value_or(QString());
    input.sessionLabel = optionalString(arguments, "session"_L1).value_or(QString());
    if (const auto link = optionalString(arguments, "destination"_L1))
        input.destination = QUrl(*link);
    // Fixed colours that stand for gain and loss. IntradayChart.hoverSummary compares its tint
    // with Qt::red to name it, so the two places must change together.
    input.gainColor = Qt::red;
    input.lossColor = Qt::green;
    return input;
}

// Gives the words that callers see for the buttons. The switch has no default case, so a compiler
// that checks enumerations can point out an action added without a name.
QString actionName(TopBarAction action)
{
    switch (action) {
    case TopBarAction::addStock: return u"addStock"_s;
    case TopBarAction::refresh: return u"refresh"_s;
    case TopBarAction::share: return u"share"_s;
    case TopBarAction::indexSettings: return u"indexSettings"_s;
    case TopBarAction::preferences: return u"preferences"_s;
    case TopBarAction::petStore: return u"petStore"_s;
    case TopBarAction::extendedSession: return u"extendedSession"_s;
    case TopBarAction::debug: return u"debug"_s;
    case TopBarAction::pin: return u"pin"_s;
    case TopBarAction::collapse: return u"collapse"_s;
    }
    // Reached only by a value outside the cases above, which then gets an empty name.
    return {};
}

// The calls here read times and settings from their arguments and set up fresh objects, so no
// state in this table links one call to the next. Where two figures must belong together, they are
// computed within one call from the same input.
const Registrar registrar{{
    {u"MarketFormatting.price"_s, u"A price cut (not rounded) to four decimals, trailing zeros dropped"_s,
     uR"({"value":3.14159})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return MarketFormatting::price(number(arguments, "value"_L1)); }},
    {u"MarketFormatting.signedNumber"_s, u"A change with two decimals and a plus sign only above 0"_s,
     uR"({"value":-0.004})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return MarketFormatting::signedNumber(number(arguments, "value"_L1));
     }},
    {u"MarketFormatting.percent"_s, u"A change in percent as the main view writes it; null gives \"--\""_s,
     uR"({"value":-0.004})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Read as optional so that null reaches the formatter, which has its own text for it.
         // number() is for the calls that need a figure.
         return MarketFormatting::percent(optionalNumber(arguments, "value"_L1));
     }},
    {u"MarketFormatting.currency"_s, u"A yuan amount in 万 from 10,000 and in 亿 from 100,000,000; negative ones unscaled"_s,
     uR"({"value":99999999})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return MarketFormatting::currency(number(arguments, "value"_L1)); }},
    {u"MarketColorPalette.color"_s, u"Which colour a change (null: none) takes under a colour style: gain from 0 up"_s,
     uR"({"value":-0.01,"style":"redUpGreenDown"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const auto value = optionalNumber(arguments, "value"_L1);
         const MarketColorPalette palette = MarketColorPalette::of(enumeration<PriceColorStyle>(arguments, "style"_L1));
         const QColor colour = palette.color(value);
         // A missing value has to be asked for first, since the colour alone would not tell it
         // apart by name. Then the colour is compared with the palette's gain colour, and any
         // other one is a loss. The sample value of -0.01 is present and below 0, so it ends as
         // "loss".
         const QString which = !value ? u"neutral"_s : colour == palette.gain ? u"gain"_s : u"loss"_s;
         return QJsonObject{{u"which"_s, which}, {u"color"_s, hex(colour)}};
     }},
    {u"DashboardFrame.layout"_s,
     u"The layout a window size gets, the top bar's title, subtitle and buttons (action, symbol, tooltip, title)"_s,
     uR"({"width":819.5,"height":900,"tab":"market","positions":5,"pinned":false})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Worked out once from the size and then passed to the buttons, the subtitle and the
         // title, so all of them describe the same layout. Calling them with differing values
         // would mix two layouts in one answer.
         const bool peek = DashboardFrame::usesPeekLayout(frame(arguments));
         const DashboardTab tab = enumeration<DashboardTab>(arguments, "tab"_L1);
         QJsonArray buttons;
         for (const TopBarButton &button : DashboardFrame::topBarButtons(peek, boolean(arguments, "pinned"_L1)))
             buttons.append(QJsonObject{{u"action"_s, actionName(button.action)}, {u"symbol"_s, button.symbol},
                                        {u"tooltip"_s, button.tooltip}, {u"title"_s, button.title}});
         // There may be no subtitle, which is written as null and not as empty text.
         const auto subtitle = DashboardFrame::subtitle(peek, tab, qsizetype(integer(arguments, "positions"_L1)));
         return QJsonObject{{u"peek"_s, peek},
                            {u"title"_s, DashboardFrame::title(peek, tab)},
                            {u"subtitle"_s, optional(subtitle)},
                            {u"buttons"_s, buttons}};
     }},
    {u"StockCommunityLink.xueqiuURL"_s,
     u"A holding's community page from its symbol (null: none); the code is one encoded path segment"_s,
     uR"({"symbol":"usA/../../k"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const auto url = StockCommunityLink::xueqiuURL(optionalString(arguments, "symbol"_L1));
         // Written fully encoded so that the escapes in the path stay visible; the default form of
         // QUrl::toString turns some of them back into characters. With the slashes in the sample
         // symbol, that is what shows whether the code stayed one segment.
         return url ? QJsonValue(url->toString(QUrl::FullyEncoded)) : QJsonValue();
     }},
    {u"SessionTag.look"_s, u"A holding's session tag at an instant: text, colours, size and tooltip"_s,
     uR"({"symbol":"usAAPL","compact":false,"at":"2026-03-10T21:00:00Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The instant comes from the caller, so the result does not depend on the clock of the
         // machine. The sample's 21:00 UTC is 17:00 in New York, where daylight time is already in
         // force on that day, an hour after the regular close.
         const SessionTag::Look look = SessionTag::marketSessionTag(optionalString(arguments, "symbol"_L1),
                                                                    boolean(arguments, "compact"_L1),
                                                                    instant(arguments, "at"_L1));
         return QJsonObject{{u"text"_s, look.text},       {u"color"_s, hex(look.color)},
                            {u"fill"_s, hex(look.fill)},   {u"border"_s, hex(look.border)},
                            {u"fontSize"_s, look.fontSize}, {u"horizontalPadding"_s, look.horizontalPadding},
                            {u"tooltip"_s, look.tooltip}};
     }},
    {u"IntradaySessionPicker.buttons"_s,
     u"The three session buttons for a preferred session at an instant: selected, running dot, tooltip"_s,
     uR"({"preferred":"overnight","at":"2026-03-10T09:00:00Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         QJsonArray out;
         // The running session follows from the instant alone, and the selected one from the
         // preference, so they may be different buttons. The sample prefers overnight at 09:00
         // UTC, which is 05:00 in New York.
         const auto running = USExtendedSessions::current(instant(arguments, "at"_L1));
         for (const auto &button : IntradaySessionPicker::buttons(enumeration<USExtendedSession>(arguments, "preferred"_L1),
                                                                  running))
             out.append(QJsonObject{{u"label"_s, button.label}, {u"selected"_s, button.selected},
                                    {u"running"_s, button.running}, {u"tooltip"_s, button.tooltip}});
         return out;
     }},
    {u"IntradaySessionPicker.clockText"_s, u"Minutes after New York midnight as a clock; 1440 on is 次日"_s,
     uR"({"minutes":1680})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Minutes may go past one day. The sample's 1680 is 1440 + 240, so it stands for four
         // hours after the next midnight.
         return IntradaySessionPicker::clockText(integer(arguments, "minutes"_L1));
     }},
    {u"AnimatedMarketValue.updatePulse"_s,
     u"Whether a figure cell pulses for a change (old or last noted value as baseline) and in which colour"_s,
     uR"({"old":10.0,"new":10.01,"previous":null,"byDirection":true})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // A new cell for each call, so an earlier call leaves no baseline behind.
         AnimatedMarketValue cell;
         AnimatedMarketValue::Style style;
         // The two colours only need to differ, because the result below turns the pulse colour
         // back into a word by comparing it with red.
         style.positiveColor = Qt::red;
         style.negativeColor = Qt::green;
         style.pulsesByDeltaDirection = boolean(arguments, "byDirection"_L1);
         // Must come before updatePulse: it gives the cell the last noted value, which can serve
         // as the baseline when "old" is null. White matches neither of the two pulse colours.
         cell.appear(optionalNumber(arguments, "previous"_L1), Qt::white);
         cell.updatePulse(optionalNumber(arguments, "old"_L1), optionalNumber(arguments, "new"_L1), style);
         // The pulse is asked for before the colour, which has no meaning without one. Any colour
         // other than red is then named "negative". previousValue is read after the update, so it
         // shows what the cell holds from then on, not the "previous" argument.
         return QJsonObject{{u"pulse"_s, cell.pulse()},
                            {u"color"_s, !cell.pulse() ? u"none"_s
                                         : cell.pulseColor() == QColor(Qt::red) ? u"positive"_s
                                                                                 : u"negative"_s},
                            {u"previousValue"_s, optional(cell.previousValue())}};
     }},
    {u"IntradayChart.normalizedPoints"_s, u"The chart's points [x, y] in a frame (origin top left, y down)"_s,
     uR"({"values":[10,11,12],"width":100,"height":40})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Without x positions an empty list is passed, which leaves the horizontal spacing to
         // normalizedPoints.
         const QList<double> xPositions = arguments.contains("xPositions"_L1) ? numbers(arguments, "xPositions"_L1)
                                                                              : QList<double>{};
         return json(Chart::normalizedPoints(numbers(arguments, "values"_L1), xPositions, frame(arguments)));
     }},
    {u"IntradayChart.timeWindowPlace"_s,
     u"Where the time-window label's plate goes in a frame: [x, y, width, height], in a corner clear of the line"_s,
     uR"({"values":[10,10.5,11,11.5,12],"plateWidth":52,"plateHeight":10,"width":220,"height":64})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The same size is used for the points and for the place of the plate. Both are then in
         // one coordinate system, without which a corner could not be judged clear of the line.
         const QSizeF size = frame(arguments);
         const QList<QPointF> points = Chart::normalizedPoints(numbers(arguments, "values"_L1), {}, size);
         const QRectF place = Chart::timeWindowPlace(
             points, {number(arguments, "plateWidth"_L1), number(arguments, "plateHeight"_L1)}, size);
         return QJsonArray{place.x(), place.y(), place.width(), place.height()};
     }},
    {u"IntradayChart.hoverSummary"_s, u"The hover read-out of one value: time, price, change, average, tint"_s,
     uR"({"values":[10.5,9.9,10.2],"index":1,"currentPrice":11,"dayChangePercent":10,"symbol":"sh600519","at":"2026-03-10T08:00:00Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const Chart::Input input = chartInput(arguments);
         const qsizetype index = qsizetype(integer(arguments, "index"_L1));
         // hoverSummary gets only an index that exists. With the three sample values 0 to 2 pass,
         // while 3 and -1 throw; with no values at all, no index passes. The type is signed, so a
         // negative index is caught as such.
         if (index < 0 || index >= input.values.size())
             throw Error(u"argument \"index\" must point at one of the values"_s);
         // In the sample a price of 11 at 10 percent up means a base of 11 / 1.10 = 10, and the
         // value at index 1, 9.9, lies 1 percent below that base.
         const Chart::HoverSummary summary = Chart::hoverSummary(input, index, instant(arguments, "at"_L1));
         // The tint is compared with the gain colour that chartInput set; anything else is
         // reported as "loss".
         return QJsonObject{{u"time"_s, summary.time},
                            {u"price"_s, summary.price},
                            {u"change"_s, summary.change},
                            {u"average"_s, summary.average},
                            {u"tint"_s, summary.tint == QColor(Qt::red) ? u"gain"_s : u"loss"_s}};
     }},
    {u"IntradayChart.intradayTime"_s,
     u"A value's clock label: its own, else spread over the trading minutes so far in its market's zone"_s,
     uR"({"values":[1,2,3],"index":1,"count":241,"symbol":"hk00700","overnight":false,"at":"2026-03-14T02:00:00Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const Chart::Input input = chartInput(arguments);
         // Read once and used for both figures, so the label and the elapsed minutes refer to the
         // same moment. The sample is 10:00 in Hong Kong on a Saturday.
         const QDateTime at = instant(arguments, "at"_L1);
         // The count is an argument of its own and need not match the values: the sample gives
         // three values and a count of 241. Unlike in hoverSummary, the index is not checked here
         // against the values.
         return QJsonObject{
             {u"time"_s, Chart::intradayTime(input, qsizetype(integer(arguments, "index"_L1)),
                                            qsizetype(integer(arguments, "count"_L1)), at)},
             {u"elapsedTradingMinutes"_s, Chart::elapsedTradingMinutes(input.symbol, input.isOvernight, at)}};
     }},
    {u"IntradayChart.describe"_s,
     u"Whether a chart draws its line, its notice, its window label and what a screen reader hears"_s,
     uR"({"values":[1660,1688],"times":["09:30","10:15"],"live":true,"name":"贵州茅台","currentPrice":1688,"dayChangePercent":1.5,"session":"已开市","destination":"https://xueqiu.com/S/SH600519"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // All five answers come from this one input, so the text for a screen reader can be
         // compared with what the chart draws. A missing window label is written as null.
         const Chart::Input input = chartInput(arguments);
         return QJsonObject{{u"chartable"_s, Chart::hasChartableData(input)},
                            {u"emptyStateText"_s, Chart::emptyStateText(input)},
                            {u"timeRangeLabel"_s, optional(Chart::timeRangeLabel(input))},
                            {u"accessibleName"_s, Chart::accessibleName(input)},
                            {u"accessibilityHint"_s, Chart::accessibilityHint(input)}};
     }},
    {u"Sparkline.normalizedPoints"_s, u"A sparkline's points [x, y]: lowest value on the bottom edge, highest on the top"_s,
     uR"({"values":[5.0,5.00005],"width":100,"height":40})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return json(Sparkline::normalizedPoints(numbers(arguments, "values"_L1), frame(arguments)));
     }},
    {u"MiniBars.values"_s, u"The twelve bar heights a seed gives (also \"nan\", \"inf\", \"-inf\")"_s,
     uR"({"seed":2.37})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         QJsonArray out;
         // JSON cannot write infinity or a value that is not a number, which is why the seed may
         // also come as text. The heights are whole numbers and keep their order from left to
         // right as MiniBars gives them.
         for (int height : MiniBars::values(number(arguments, "seed"_L1)))
             out.append(height);
         return out;
     }},
}};

} // namespace
