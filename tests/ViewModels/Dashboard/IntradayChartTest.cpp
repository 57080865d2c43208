#include "Foundation/Endpoints.h"
#include "ViewModels/Dashboard/IntradayChart.h"

#include "ViewModels/MainViewTestSupport.h"
#include "Market/MarketClockTimes.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace MarketClockTimes;
namespace Chart = IntradayChart;

namespace {

Chart::Input liveInput(QList<double> values)
{
    Chart::Input input;
    input.values = std::move(values);
    input.isLive = true;
    input.color = Qt::red;
    input.gainColor = Qt::red;
    input.lossColor = Qt::green;
    return input;
}

QList<double> ramp(int count)
{
    QList<double> values;
    for (int i = 0; i < count; ++i)
        values.append(10 + i * 0.01);
    return values;
}

// The synthesised clock label of each listed index, for `count` values at `now`.
QStringList times(const std::optional<QString> &symbol, bool overnight, int count, std::initializer_list<int> indices,
                  const QDateTime &now)
{
    Chart::Input input = liveInput(ramp(count));
    input.symbol = symbol;
    input.isOvernight = overnight;
    QStringList out;
    for (int index : indices)
        out.append(Chart::intradayTime(input, index, count, now));
    return out;
}

} // namespace

TEST(IntradayChart, pointsSpanTheMiddleWithAFloorOnTheVerticalRange)
{
    // 5 of room above the high, below the low and right of the last value: the hover dot with its ring fits.
    const auto points = Chart::normalizedPoints({10, 11, 12}, {}, {100, 40});
    EXPECT_EQ(points, (QList<QPointF>{{0, 35}, {47.5, 20}, {95, 5}}));

    // A tiny move keeps to the middle quarter: the span is 0.2 % of the price.
    const auto narrow = Chart::normalizedPoints({100.00, 100.05}, {}, {200, 40});
    EXPECT_NEAR(narrow[0].y(), 23.75, 0.01);
    EXPECT_NEAR(narrow[1].y(), 16.25, 0.01);

    const auto flat = Chart::normalizedPoints({5, 5}, {}, {60, 40});
    EXPECT_EQ(flat, (QList<QPointF>{{0, 20}, {55, 20}}));
    EXPECT_TRUE(Chart::normalizedPoints({5}, {}, {60, 40}).isEmpty());

    // Places are used only when there is one per value.
    EXPECT_EQ(Chart::normalizedPoints({1, 2, 3}, {0.5, 0.75, 1}, {200, 40})[0].x(), 97.5);
    EXPECT_EQ(Chart::normalizedPoints({1, 2, 3}, {0.5, 1}, {200, 40})[0].x(), 0);
}

TEST(IntradayChart, theNearestPointInXIsHoveredTheLowerOnATie)
{
    const QList<QPointF> points{{40, 5}, {50, 30}, {60, 10}};
    EXPECT_EQ(Chart::hoveredIndex(points, QPointF(55, 0)), 1);
    EXPECT_EQ(Chart::hoveredIndex(points, QPointF(56, 39)), 2);
    EXPECT_EQ(Chart::hoveredIndex(points, QPointF(-10, 0)), 0);
    EXPECT_EQ(Chart::hoveredIndex(points, std::nullopt), std::nullopt);
    // The read-out moves away from the hovered point; half height counts as the lower half.
    EXPECT_EQ(Chart::readoutCentreY({0, 19.9}, {100, 40}), 27);
    EXPECT_EQ(Chart::readoutCentreY({0, 20}, {100, 40}), 13);
}

TEST(IntradayChart, theReadoutMeasuresFromThePreviousClose)
{
    const QDateTime now = utcPlus8("2026-03-10 16:00");
    Chart::Input input = liveInput({10.5, 9.9, 10.2});
    input.currentPrice = 11;
    input.dayChangePercent = 10;
    input.times = {u"09:30"_s, u"09:31"_s, u"09:32"_s};
    const Chart::HoverSummary first = Chart::hoverSummary(input, 0, now);
    EXPECT_EQ(first, (Chart::HoverSummary{u"09:30"_s, u"10.50"_s, u"+5.00%"_s, u"10.50"_s, Qt::red}));
    const Chart::HoverSummary second = Chart::hoverSummary(input, 1, now);
    EXPECT_EQ(second.price, u"9.900"_s);
    EXPECT_EQ(second.change, u"-1.00%"_s);
    EXPECT_EQ(second.average, u"10.200"_s);
    EXPECT_EQ(second.tint, QColor(Qt::green));

    // Without a price, or at -100 %, the change runs from the first value.
    input.dayChangePercent = -100;
    EXPECT_EQ(Chart::hoverSummary(input, 1, now).change, u"-5.71%"_s);
    input.currentPrice.reset();
    input.dayChangePercent = 3;
    EXPECT_EQ(Chart::hoverSummary(input, 0, now).change, u"+0.00%"_s);
    EXPECT_EQ(Chart::hoverSummary(input, 0, now).tint, QColor(Qt::red));
    // A previous close of 0 gives no change rather than a division by zero.
    input.values = {0, 2};
    EXPECT_EQ(Chart::hoverSummary(input, 1, now).change, u"+0.00%"_s);
}

TEST(IntradayChart, aValueWithoutItsOwnTimeGetsOneSpreadOverTheTradingMinutesSoFar)
{
    // A weekday after the mainland close: the whole day.
    EXPECT_EQ(times(u"sh600519"_s, false, 241, {0, 120, 121, 240}, utcPlus8("2026-03-10 16:00")),
              (QStringList{u"09:30"_s, u"11:30"_s, u"13:01"_s, u"15:00"_s}));
    // Before the open every label is the open.
    EXPECT_EQ(times(std::nullopt, false, 50, {0, 49}, utcPlus8("2026-03-10 08:00")), (QStringList{u"09:30"_s, u"09:30"_s}));
    // Noon: 120 minutes so far.
    EXPECT_EQ(Chart::elapsedTradingMinutes(u"sh600519"_s, false, utcPlus8("2026-03-10 12:00")), 120);
    EXPECT_EQ(times(u"sh600519"_s, false, 121, {60, 120}, utcPlus8("2026-03-10 12:00")),
              (QStringList{u"10:30"_s, u"11:30"_s}));
    // Saturday in Hong Kong: the whole day's 330 minutes.
    EXPECT_EQ(times(u"hk00700"_s, false, 331, {150, 151, 330}, utcPlus8("2026-03-14 10:00")),
              (QStringList{u"12:00"_s, u"13:01"_s, u"16:00"_s}));
    // US symbols run on New York time, whatever their case and blanks.
    EXPECT_EQ(times(u" USAAPL "_s, false, 391, {0, 390}, newYork("2026-03-10 12:00")),
              (QStringList{u"09:30"_s, u"12:00"_s}));
    // Overnight on the Shanghai clock: 08:00–16:00 in daylight time, 09:00–17:00 otherwise.
    EXPECT_EQ(times(u"usAAPL"_s, true, 100, {0, 99}, newYork("2026-03-10 22:00")),
              (QStringList{u"08:00"_s, u"10:00"_s}));
    EXPECT_EQ(times(u"usAAPL"_s, true, 100, {0, 99}, newYork("2026-01-13 22:00")),
              (QStringList{u"09:00"_s, u"11:00"_s}));

    // Own labels win; an empty or missing one is synthesised.
    Chart::Input input = liveInput(ramp(3));
    input.times = {u"10:01"_s, QString()};
    const QDateTime evening = utcPlus8("2026-03-10 16:00");
    EXPECT_EQ(Chart::intradayTime(input, 0, 3, evening), u"10:01"_s);
    EXPECT_EQ(Chart::intradayTime(input, 1, 3, evening), u"11:30"_s);
    EXPECT_EQ(Chart::intradayTime(input, 2, 3, evening), u"15:00"_s);
}

TEST(IntradayChart, theTimeWindowLabelAndTheNotices)
{
    Chart::Input input = liveInput({1, 2});
    EXPECT_EQ(Chart::timeRangeLabel(input), std::nullopt);
    input.times = {u"09:30"_s, u"10:15"_s};
    EXPECT_EQ(Chart::timeRangeLabel(input), u"09:30–10:15"_s);
    input.windowLabel = u"20:00–04:00"_s;
    EXPECT_EQ(Chart::timeRangeLabel(input), u"20:00–04:00"_s);
    input.windowLabel.clear();
    input.times = {u"09:30"_s, u"09:30"_s};
    EXPECT_EQ(Chart::timeRangeLabel(input), std::nullopt);
    input.times = {u"09:30"_s, QString()};
    EXPECT_EQ(Chart::timeRangeLabel(input), std::nullopt);

    EXPECT_TRUE(Chart::hasChartableData(input));
    EXPECT_FALSE(Chart::hasChartableData(liveInput({1})));
    EXPECT_FALSE(Chart::hasChartableData(liveInput({1, std::nan("")})));
    input.isLive = false;
    EXPECT_FALSE(Chart::hasChartableData(input));
    EXPECT_EQ(Chart::emptyStateText(input), u"暂无分时数据"_s);
    input.isOvernight = true;
    EXPECT_EQ(Chart::emptyStateText(input), u"延长时段分时累积中…"_s);
}

// The label goes to the first corner clear of the line and its end dot: top right, bottom right, top left,
// bottom left; where the line passes every corner, the one it crosses least, never the end dot's.
TEST(IntradayChart, theTimeWindowLabelTakesACornerTheLineKeepsClearOf)
{
    const QSizeF frame(220, 64);
    const QSizeF plate(52, 10);
    const QRectF topRight(220 - 6 - 52, 3, 52, 10);
    const QRectF bottomRight(220 - 6 - 52, 64 - 3 - 10, 52, 10);
    const QRectF topLeft(6, 3, 52, 10);
    const QRectF bottomLeft(6, 64 - 3 - 10, 52, 10);
    const struct {
        const char *what;
        QList<double> values;
        QRectF place;
    } cases[] = {
        {"flat", {10, 10, 10}, topRight},
        {"falling", {12, 11.5, 11, 10.5, 10}, topRight},
        {"rising to its end", {10, 10.5, 11, 11.5, 12}, bottomRight},
        {"low all day, then up to the high at the end", {10, 10, 10, 10, 12}, topLeft},
        {"down from the high, then up to it at the end", {12, 11, 11, 10, 12}, bottomLeft},
        // Every corner crossed: of those away from the end dot, the one crossed least.
        {"up and down over the whole height", {12, 10, 12, 10, 12, 10, 12}, topLeft},
    };
    for (const auto &c : cases) {
        const auto points = Chart::normalizedPoints(c.values, {}, frame);
        const QRectF place = Chart::timeWindowPlace(points, plate, frame);
        EXPECT_EQ(place, c.place) << c.what;
        // Never over the end dot, with room to spare.
        const double room = Chart::dotDiameter / 2 + Chart::labelClearance;
        EXPECT_FALSE(place.adjusted(-room, -room, room, room).contains(points.last())) << c.what;
    }
    // Nothing drawn yet: the top-right corner.
    EXPECT_EQ(Chart::timeWindowPlace({}, plate, frame), topRight);
}

TEST_F(MainViewFixture, aRowsChartCarriesTheSnapshotTheLinkAndWhatAScreenReaderSays)
{
    Endpoints::setOverrides({{QString(Endpoints::Service::StockCommunity), QUrl(u"https://xueqiu.example"_s)}});
    clock.setNow(utcPlus8("2026-03-10 10:00"));
    const Position moutai = holding(u"贵州茅台"_s, 100000, u"sh600519"_s);
    const Position bare = holding(u"现金"_s, 100, QString());
    store.holdings().setPositions({moutai, bare});
    quote(moutai, 1.5, 1688);
    PositionMarkets markets = store.market().positionMarkets();
    markets[moutai.id].trend = {1660, 1670, 1688};
    markets[moutai.id].trendTimes = {u"09:30"_s, u"09:45"_s, u"10:00"_s};
    store.market().setPositionMarkets(markets);
    const MarketColorPalette palette = MarketColorPalette::of(PriceColorStyle::redUpGreenDown);

    const Chart::Input chart = Chart::forPosition(store, moutai, palette, clock.now());
    EXPECT_EQ(chart.values, (QList<double>{1660, 1670, 1688}));
    EXPECT_TRUE(chart.isLive);
    EXPECT_EQ(chart.color, palette.gain);
    EXPECT_EQ(chart.destination, QUrl(u"https://xueqiu.example/S/SH600519"_s));
    EXPECT_EQ(Chart::accessibleName(chart), u"贵州茅台 分时，最新 1688，今日 +1.50%，已开市"_s);
    EXPECT_EQ(Chart::accessibilityHint(chart), u"悬停查看分时数据，点击打开雪球"_s);

    const Chart::Input empty = Chart::forPosition(store, bare, palette, clock.now());
    EXPECT_EQ(empty.values, (QList<double>{0, 0}));
    EXPECT_FALSE(empty.isLive);
    EXPECT_EQ(empty.color, palette.neutral);
    EXPECT_EQ(empty.destination, std::nullopt);
    EXPECT_EQ(Chart::accessibleName(empty), u"现金 分时，最新 --，今日 --，未设置"_s);
    EXPECT_EQ(Chart::accessibilityHint(empty), u"暂无可打开的股票代码"_s);
}
