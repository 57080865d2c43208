/*
 * Checks the figures, texts, colours and column widths behind the market and peek dashboards,
 * without drawing anything. Plain tests feed fixed inputs to free functions and compare the
 * returned structs with tables of cases; the row tests instead go through a fixture whose store
 * holds positions, quotes and alerts, and build a row from it at a fixed time. Widths flow from an
 * offered width through a layout into row metrics, and the tests check that the columns add up to
 * the same total at the end. One palette is shared by the whole file, so an expected gain or loss
 * colour means the same in each test.
 */
#include "ViewModels/Dashboard/DashboardFrame.h"
#include "ViewModels/Dashboard/MarketDashboard.h"
#include "ViewModels/Dashboard/MarketIndexCard.h"
#include "ViewModels/Shared/Palette.h"
#include "ViewModels/Dashboard/PeekDashboard.h"
#include "ViewModels/Dashboard/PositionRow.h"

#include "ViewModels/MainViewTestSupport.h"
#include "Market/MarketClockTimes.h"

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace MarketClockTimes;

namespace {

// Serves only as an input. NaN is unequal even to itself, so the expectations compare the
// resulting text or colour instead.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

const MarketColorPalette palette = MarketColorPalette::of(PriceColorStyle::redUpGreenDown);

// Symbol and name are fixed so that cases differ in their figures alone; the accessible name
// checked further down relies on this name.
MarketIndexSnapshot index(double price, std::optional<double> change, std::optional<double> percent)
{
    return {u"sh000001"_s, u"上证指数"_s, price, change, percent};
}

// The symbol is taken as given, so this also builds the Hong Kong and mainland holdings that the
// negative cases need.
Position us(const QString &symbol)
{
    Position p;
    p.name = u"苹果"_s;
    p.symbol = symbol;
    return p;
}

// Builds rows from the fixture's store at 10:00 on a mainland trading day, which is why a quoted
// holding here is tagged as open. A row holds the values of the moment it was built: after a
// change to the store, call row() again.
class PositionRowTest : public MainViewFixture {
protected:
    PositionRow::Row row(const Position &position)
    {
        return PositionRow::row(store, position, palette, PositionRow::full(170, 300), utcPlus8("2026-03-10 10:00"));
    }
    // Returns a copy, so a test can clear its symbol without touching the store. The store must
    // hold at least one position, as first() needs a non-empty list.
    Position moutai() { return store.holdings().positions().first(); }
};

} // namespace

// The point change only adds text in front of the percentage. Without a percentage it is dropped,
// and the card turns neutral even at -12 points.
TEST(MarketIndexCard, changeLineLevelAndColourFollowThePercentageOnly)
{
    struct Case {
        MarketIndexSnapshot index;
        QString level;
        QString change;
        QColor colour;
    };
    // Levels keep up to four decimals and lose trailing zeros: 3245.67891 gives 3245.6789 and
    // 3000.0 gives 3000. The sign comes from the value before rounding, so -0.004 reads -0.00 in
    // the loss colour, while both 0.0 and -0.0 read 0.00 without a sign and count as a gain.
    const Case cases[] = {
        {index(3245.67891, 12.34, 0.56), u"3245.6789"_s, u"+12.34  +0.56%"_s, palette.gain},
        {index(3000.0, std::nullopt, std::nullopt), u"3000"_s, u"--"_s, palette.neutral},
        {index(3000, std::nullopt, -0.56), u"3000"_s, u"-0.56%"_s, palette.loss},
        // A point change without a percentage is not shown and does not colour the card.
        {index(3000, -12.0, std::nullopt), u"3000"_s, u"--"_s, palette.neutral},
        {index(3000, 0.0, -0.0), u"3000"_s, u"0.00  0.00%"_s, palette.gain},
        {index(3000, -0.004, -0.004), u"3000"_s, u"-0.00  -0.00%"_s, palette.loss},
        {index(3000, 0.004, 0.004), u"3000"_s, u"+0.00  +0.00%"_s, palette.gain},
        // An index the quote service did not price is not at 0; a broken number is no number.
        {index(0, std::nullopt, std::nullopt), u"--"_s, u"--"_s, palette.neutral},
        {index(notANumber, notANumber, notANumber), u"--"_s, u"--"_s, palette.neutral},
        {index(3000, notANumber, 0.5), u"3000"_s, u"+0.50%"_s, palette.gain},
    };
    for (const Case &c : cases) {
        const MarketIndexCard::Look look = MarketIndexCard::look(c.index, palette);
        EXPECT_EQ(look.level, c.level);
        EXPECT_EQ(look.change, c.change) << c.level.toStdString();
        EXPECT_EQ(look.color, c.colour) << c.change.toStdString();
        // rgb() leaves out the alpha, so this compares the hue alone; the opacity is checked
        // separately below.
        EXPECT_EQ(look.fill.rgb(), c.colour.rgb());
        // The opacity is a share of the colour's own alpha, not a fixed value, so a translucent
        // colour gives a fainter fill. The tolerance covers rounding to 8-bit alpha, which is off
        // by at most about 0.002.
        EXPECT_NEAR(look.fill.alphaF(), c.colour.alphaF() * 0.08, 0.003);
        EXPECT_NEAR(look.outline.alphaF(), c.colour.alphaF() * 0.2, 0.003);
    }
    EXPECT_EQ(MarketIndexCard::look(index(3245.67891, 12.34, 0.56), palette).accessibleName,
              u"上证指数，3245.6789，+12.34  +0.56%"_s);
}

// The content is the larger of the offered width less 40 of padding and the sum of the columns;
// the table is the larger of the offered width and that content. At 1300 the columns need 200 +
// 360 + 88 + 304 = 952 of 1260, and the value column takes the remaining 308 on top of its 88,
// giving 396.
TEST(MarketDashboard, widthsFollowTheOfferedWidth)
{
    struct Case {
        double offered;
        double name, chart, value, content, table;
    };
    const Case cases[] = {
        // The columns take 862 of the 960 inside the summary's paddings; the last column the other 98.
        {1000, 170, 300, 186, 960, 1000},
        {1300, 200, 360, 396, 1260, 1300},
        // 802 of columns: wider than 840 less the paddings, so the table is just as wide.
        {840, 150, 260, 88, 802, 840},
        {700, 150, 260, 88, 802, 802},
    };
    for (const Case &c : cases) {
        const MarketDashboard::Widths w = MarketDashboard::widths(c.offered);
        EXPECT_DOUBLE_EQ(w.nameWidth, c.name) << c.offered;
        EXPECT_DOUBLE_EQ(w.chartWidth, c.chart) << c.offered;
        EXPECT_DOUBLE_EQ(w.positionValueWidth, c.value) << c.offered;
        EXPECT_DOUBLE_EQ(w.contentWidth, c.content) << c.offered;
        EXPECT_DOUBLE_EQ(w.tableWidth, c.table) << c.offered;
        // The rows are drawn with those columns: they fill the content width.
        EXPECT_DOUBLE_EQ(PositionRow::contentWidth(MarketDashboard::rowMetrics(w)), c.content) << c.offered;
    }
}

TEST(MarketDashboard, theIndexCardsKeepToTheTablesEdges)
{
    using Band = PositionRow::Band;
    // 980: the table keeps to the summary strip's 20 px paddings, one column with it.
    const Band table = MarketDashboard::tableBand(980);
    // A band is a left edge and a width: 980 less 20 on both sides leaves 940. The extra
    // parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(table, (Band{20, 940}));
    // Columns wider than the paddings leave: centred, or scrolling from the left edge.
    EXPECT_EQ(MarketDashboard::tableBand(840), (Band{19, 802}));
    // Centring gives (840 − 802) / 2 = 19 above; here it would give −51, so the left edge is held
    // at 0 and the start of the table stays reachable.
    EXPECT_EQ(MarketDashboard::tableBand(700), (Band{0, 802}));

    struct Case {
        qsizetype count;
        int firstWidth;
        int lastRight;
        int stripWidth;
    };
    // Two cards share 940 less one gap of 10, so 465 each. Eight would get (940 − 70) / 8 =
    // 108.75, below the minimum of 150.
    const Case cases[] = {
        // Spread over the table: (940 − 4 × 10) / 5 = 180 each, the last ending on its edge.
        {5, 180, 960, 980},
        {2, 465, 960, 980},
        // Eight do not fit at 150: they keep 150 and run on, the strip scrolling to the same margin.
        {8, 150, 20 + 7 * 160 + 150, 20 + 7 * 160 + 150 + (980 - 960)},
    };
    for (const Case &c : cases) {
        const QList<Band> cards = MarketDashboard::indexCardPlaces(c.count, table);
        // Stops the test here on a wrong count, because first() and last() below must not be
        // called on an empty list.
        ASSERT_EQ(cards.size(), c.count);
        EXPECT_EQ(cards.first().left, 20) << c.count;
        EXPECT_EQ(cards.first().width, c.firstWidth) << c.count;
        EXPECT_EQ(cards.last().right(), c.lastRight) << c.count;
        // The outer edges must match exactly, but a gap may differ from 10 by up to 1, which
        // leaves room for card edges on whole pixels.
        for (qsizetype i = 1; i < cards.size(); ++i)
            EXPECT_NEAR(cards[i].left - cards[i - 1].right(), 10, 1) << c.count << " cards, gap " << i;
        EXPECT_EQ(MarketDashboard::indexStripWidth(cards, table, 980), c.stripWidth) << c.count;
    }
    // With no cards there is no last edge to measure from, so the strip falls back to the offered
    // width.
    EXPECT_TRUE(MarketDashboard::indexCardPlaces(0, table).isEmpty());
    EXPECT_EQ(MarketDashboard::indexStripWidth({}, table, 980), 980);
}

// One quoted index is enough to replace the whole placeholder list; the two are not mixed.
// Placeholders go through the same look() as real quotes and show a level, with dashes where the
// change is absent.
TEST(MarketDashboard, placeholdersStandInOnlyWhileNoIndexIsQuoted)
{
    const QList<MarketIndexSnapshot> placeholders = MarketDashboard::displayedIndices({});
    ASSERT_EQ(placeholders.size(), 5);
    EXPECT_EQ(placeholders[1].name, u"深证成指"_s);
    EXPECT_EQ(MarketIndexCard::look(placeholders[1], palette).level, u"14779.4"_s);
    EXPECT_EQ(MarketIndexCard::look(placeholders[4], palette).change, u"--"_s);
    const QList<MarketIndexSnapshot> one{index(3365.98, 12.34, 0.37)};
    EXPECT_EQ(MarketDashboard::displayedIndices(one), one);
}

TEST(MarketDashboard, updateTextStatusLineAndSummary)
{
    // The refreshing flag matters only until a first update time exists; after that the time is
    // shown even during a refresh, as the 09:31:05 case does.
    EXPECT_EQ(MarketDashboard::marketUpdateText(std::nullopt, true), u"正在刷新…"_s);
    EXPECT_EQ(MarketDashboard::marketUpdateText(std::nullopt, false), u"等待行情"_s);
    // Local time, whatever the zone the test runs in.
    const QDateTime morning(QDate(2026, 3, 10), QTime(9, 31, 5));
    EXPECT_EQ(MarketDashboard::marketUpdateText(morning, true), u"09:31:05 更新"_s);

    using Kind = MarketDashboard::StatusLine::Kind;
    // An error wins over the brokerage hint, although the flag asking for the hint is set here
    // too.
    const auto error = MarketDashboard::statusLine(u"行情连接失败，正在展示上次数据"_s, true, false, u"未配置"_s);
    EXPECT_EQ(error.kind, Kind::error);
    EXPECT_EQ(error.text, u"行情连接失败，正在展示上次数据"_s);
    EXPECT_EQ(error.color.rgb(), Palette::systemOrange().rgb());
    // With the hint wanted, the next flag chooses between a warning with an action to configure
    // and a confirmation whose action is empty. The caller's status text is passed through in the
    // latter case.
    const auto missing = MarketDashboard::statusLine(std::nullopt, true, false, u"未配置 Alpaca"_s);
    EXPECT_EQ(missing.kind, Kind::brokerageHint);
    EXPECT_EQ(missing.symbol, u"exclamationmark.triangle.fill"_s);
    EXPECT_EQ(missing.action, u"去配置 ↗"_s);
    EXPECT_NEAR(missing.color.alphaF(), 0.9, 0.003);
    EXPECT_EQ(missing.tooltip, u"配置 Alpaca 后，夜盘/盘前/盘后可直接拉取开盘至今的完整分时，不依赖 App 是否一直开着"_s);
    const auto configured = MarketDashboard::statusLine(std::nullopt, true, true, u"Alpaca 已连接"_s);
    EXPECT_EQ(configured.symbol, u"checkmark.seal.fill"_s);
    EXPECT_TRUE(configured.action.isEmpty());
    EXPECT_EQ(configured.text, u"Alpaca 已连接"_s);
    EXPECT_EQ(configured.color, Palette::white(0.36));
    EXPECT_EQ(configured.tooltip, u"已配置 Alpaca，延长时段会拉取开盘至今的完整分时"_s);
    // When no hint is wanted, the configured flag and its text are ignored and the general caption
    // appears.
    const auto plain = MarketDashboard::statusLine(std::nullopt, false, true, u"Alpaca 已连接"_s);
    EXPECT_EQ(plain.kind, Kind::plain);
    EXPECT_EQ(plain.text, u"主要指数与持仓分时"_s);

    const auto empty = MarketDashboard::summary(0, std::nullopt, palette);
    EXPECT_EQ(empty.totalValue, u"¥0"_s);
    EXPECT_EQ(empty.returnText, u"--"_s);
    EXPECT_EQ(empty.returnColor, palette.neutral);
    // A return of exactly 0 counts as a gain, unlike a missing one, which is neutral. The total is
    // shortened in units of 亿 (100 million): 123456789 becomes 1.23.
    EXPECT_EQ(MarketDashboard::summary(123456789, 0.0, palette).returnColor, palette.gain);
    EXPECT_EQ(MarketDashboard::summary(123456789, 0.0, palette).totalValue, u"¥1.23亿"_s);
    EXPECT_EQ(MarketDashboard::summary(notANumber, notANumber, palette).returnText, u"--"_s);
}

// Both conditions must hold at once: the same US holding fails at 11:00 New York time, and a Hong
// Kong one fails at 07:00. The market prefix is matched whatever its case.
TEST(MarketDashboard, theBrokerageHintWantsAUSHoldingInAnExtendedSession)
{
    const QDateTime preMarket = newYork("2026-03-10 07:00");
    const QDateTime regular = newYork("2026-03-10 11:00");
    EXPECT_TRUE(MarketDashboard::hasExtendedSessionUSPosition({us(u"usAAPL"_s)}, preMarket));
    EXPECT_TRUE(MarketDashboard::hasExtendedSessionUSPosition({us(u"USAAPL"_s)}, preMarket));
    EXPECT_FALSE(MarketDashboard::hasExtendedSessionUSPosition({us(u"usAAPL"_s)}, regular));
    EXPECT_FALSE(MarketDashboard::hasExtendedSessionUSPosition({us(u"hk00700"_s)}, preMarket));
    Position noSymbol = us(QString());
    // us(QString()) leaves an optional holding a null string; reset() empties the optional itself,
    // which is the case wanted here.
    noSymbol.symbol.reset();
    EXPECT_FALSE(MarketDashboard::hasExtendedSessionUSPosition({noSymbol}, preMarket));
}

TEST(PeekDashboard, layoutFollowsTheOfferedWidth)
{
    struct Case {
        double offered, content, padding, name, chart, table;
    };
    // Besides name and chart the columns and gaps take 330. At 740, 740 − 28 − 330 = 382 leaves
    // 232 for the chart beside a full name of 150. At 700, 342 remain: the chart stops at its
    // minimum of 200 and the name shrinks to 142. At 600 both are at their minimum, so the table
    // needs 132 + 200 + 330 + 28 = 690. Padding drops to 10 below 430, and content does not go
    // under 360.
    const Case cases[] = {
        // Narrower than the table: the chart gives way, then the name; only then does the table scroll.
        {700, 700, 14, 142, 200, 700},
        {740, 740, 14, 150, 232, 740},
        {600, 600, 14, 132, 200, 690},
        {429.5, 429.5, 10, 132, 200, 682},
        {430, 430, 14, 132, 200, 690},
        {300, 360, 10, 132, 200, 682},
        {768, 768, 14, 150, 260, 768},
        {1000, 1000, 14, 150, 260, 1000},
    };
    for (const Case &c : cases) {
        const PeekDashboard::Layout layout = PeekDashboard::layout(c.offered);
        EXPECT_DOUBLE_EQ(layout.contentWidth, c.content) << c.offered;
        EXPECT_DOUBLE_EQ(layout.horizontalPadding, c.padding) << c.offered;
        EXPECT_DOUBLE_EQ(layout.nameWidth, c.name) << c.offered;
        EXPECT_DOUBLE_EQ(layout.chartWidth, c.chart) << c.offered;
        EXPECT_DOUBLE_EQ(layout.tableWidth, c.table) << c.offered;
    }
    // At full width the six columns and five gaps take exactly 740 points.
    EXPECT_DOUBLE_EQ(PositionRow::contentWidth(PeekDashboard::rowMetrics(PeekDashboard::layout(1000))), 768);
    // No time is passed: any session counts, in contrast to the extended-session check of the
    // market dashboard.
    EXPECT_TRUE(PeekDashboard::hasUSPosition({us(u"USaapl"_s)}));
    EXPECT_FALSE(PeekDashboard::hasUSPosition({us(u"sh600519"_s)}));
}

TEST(PositionRow, actionButtonsInBothSizes)
{
    const auto regular = PositionRow::buttonMetrics(false);
    const auto compact = PositionRow::buttonMetrics(true);
    EXPECT_EQ((std::array{regular.side, regular.cornerRadius, regular.spacing, regular.symbolSize}),
              (std::array{28.0, 8.0, 8.0, 11.0}));
    EXPECT_EQ((std::array{compact.side, compact.cornerRadius, compact.spacing, compact.symbolSize}),
              (std::array{24.0, 7.0, 6.0, 10.0}));

    const auto edit = PositionRow::editButton();
    EXPECT_EQ(edit.symbol, u"pencil"_s);
    EXPECT_EQ(edit.tooltip, u"编辑持仓信息"_s);
    EXPECT_TRUE(edit.enabled);
    struct Case {
        bool hasPrice, alertOn;
        QString symbol, tooltip, name;
        double opacity;
    };
    // The price alone decides whether the button is enabled and how opaque it is; the alert alone
    // decides symbol, colour and accessible name. The tooltip depends on both, but without a price
    // it asks to wait for one whether or not an alert is on.
    const Case cases[] = {
        {false, false, u"bell"_s, u"等待最新价后可设置监控"_s, u"设置价格监控"_s, 0.42},
        {false, true, u"bell.fill"_s, u"等待最新价后可设置监控"_s, u"已开启价格监控"_s, 0.42},
        {true, false, u"bell"_s, u"设置价格监控"_s, u"设置价格监控"_s, 1},
        {true, true, u"bell.fill"_s, u"修改价格监控"_s, u"已开启价格监控"_s, 1},
    };
    for (const Case &c : cases) {
        const auto b = PositionRow::priceAlertButton(c.hasPrice, c.alertOn);
        EXPECT_EQ(b.symbol, c.symbol);
        EXPECT_EQ(b.tooltip, c.tooltip);
        EXPECT_EQ(b.accessibleName, c.name);
        EXPECT_EQ(b.enabled, c.hasPrice);
        EXPECT_DOUBLE_EQ(b.opacity, c.opacity);
        EXPECT_EQ(b.symbolColor.rgb(), c.alertOn ? Palette::systemOrange().rgb() : QColor(Qt::white).rgb());
    }
    // Zero is not a price, so a quote of 0 cannot be used to set an alert.
    EXPECT_FALSE(PositionRow::hasPrice(0.0));
    EXPECT_FALSE(PositionRow::hasPrice(notANumber));
    EXPECT_TRUE(PositionRow::hasPrice(0.01));
}

TEST_F(PositionRowTest, aHoldingWithoutQuoteShowsDashesInTheNeutralColour)
{
    Position bare = moutai();
    bare.symbol.reset();
    const PositionRow::Row r = row(bare);
    EXPECT_EQ(r.code, u"未设置代码"_s);
    EXPECT_EQ(r.tag.text, u"未设置"_s);
    EXPECT_FALSE(r.chart.destination.has_value());
    EXPECT_FALSE(r.chart.isOvernight);
    // Two zeros keep the chart at the two values it needs to form a line; isLive being false marks
    // them as no real data.
    EXPECT_EQ(r.chart.values, (QList<double>{0, 0}));
    EXPECT_FALSE(r.chart.isLive);
    EXPECT_EQ(r.priceText, u"--"_s);
    EXPECT_EQ(r.priceStyle.baseColor, palette.neutral);
    EXPECT_EQ(r.changeText, u"--"_s);
    EXPECT_DOUBLE_EQ(r.changeStyle.backgroundOpacity, 0.08);
    EXPECT_FALSE(r.alert.enabled);
    EXPECT_TRUE(r.edit.enabled);
    EXPECT_EQ(r.valueText, MarketFormatting::currency(store.currentValue(bare)));
}

TEST_F(PositionRowTest, aQuotedHoldingShowsItsFiguresAndNamesThemForScreenReaders)
{
    // The quote must be in the store before row() reads it. The text rounds -1.234 to two
    // decimals, while changeValue keeps the full figure.
    quote(moutai(), -1.234, 1688);
    PositionRow::Row r = row(moutai());
    EXPECT_EQ(r.code, u"SH600519"_s);
    EXPECT_EQ(r.tag.text, u"已开市"_s);
    EXPECT_EQ(r.priceText, u"1688"_s);
    EXPECT_EQ(r.price, 1688);
    EXPECT_EQ(r.priceStyle.baseColor, palette.loss);
    EXPECT_EQ(r.changeText, u"-1.23%"_s);
    EXPECT_EQ(r.changeValue, -1.234);
    EXPECT_EQ(r.changeStyle.baseColor, palette.loss);
    EXPECT_DOUBLE_EQ(r.changeStyle.backgroundOpacity, 0.16);
    EXPECT_TRUE(r.alert.enabled);
    EXPECT_EQ(r.accessibleName, u"贵州茅台 SH600519，最新价 1688，当日涨跌 -1.23%，已开市，持仓金额 "_s + r.valueText);

    // A quote of 0 is still shown as "0" rather than dashes, yet the alert button stays disabled.
    quote(moutai(), 0.0, 0);
    r = row(moutai());
    EXPECT_EQ(r.priceText, u"0"_s);
    EXPECT_FALSE(r.alert.enabled);

    quote(moutai(), 0.0, 1688);
    PriceAlerts alerts;
    // The rule is stored but switched off, so the bell must stay unfilled: having a rule is not
    // the same as having an alert on.
    alerts.insert(moutai().id, PriceAlertRule{moutai().id, 1600, 1800, false, std::nullopt});
    store.holdings().setPriceAlerts(alerts);
    r = row(moutai());
    EXPECT_EQ(r.changeText, u"0.00%"_s);
    EXPECT_EQ(r.changeStyle.baseColor, palette.gain);
    EXPECT_EQ(r.alert.symbol, u"bell"_s);
    // Only the local map changes here; the store has to be given it again before a new row can
    // show the alert as on.
    alerts[moutai().id].isEnabled = true;
    store.holdings().setPriceAlerts(alerts);
    EXPECT_EQ(row(moutai()).alert.tooltip, u"修改价格监控"_s);

    // The same holding in peek metrics: smaller type, a fainter change background than the 0.16 of
    // the full row, and shorter labels in the accessible name.
    const PositionRow::Row small =
        PositionRow::row(store, moutai(), palette, PositionRow::peek(14), utcPlus8("2026-03-10 10:00"));
    EXPECT_DOUBLE_EQ(small.priceStyle.fontSize, 11);
    EXPECT_DOUBLE_EQ(small.changeStyle.backgroundOpacity, 0.13);
    EXPECT_DOUBLE_EQ(small.tag.fontSize, 7);
    EXPECT_TRUE(small.accessibleName.contains(u"最新 1688，涨跌 0.00%"_s));
}
