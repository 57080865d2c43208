/*
 * Checks the dashboard's charts, pulsing figures, session tag and session picker, mostly by
 * drawing a widget into an image and reading its pixels. Colours are compared with a tolerance
 * because edges are smoothed. Animations combine two kinds of time: the fake clock decides how far
 * a pulse has come, while real frames have to run before a widget notices its end. The chart tests
 * share a static link opener, which the fixture sets and clears around each test. Two tests also
 * save a sheet of their drawings beside the test program.
 */
#include "ViewModels/Dashboard/MarketDashboard.h"
#include "ViewModels/Dashboard/PeekDashboard.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "Views/Dashboard/AnimatedMarketValueView.h"
#include "Views/Dashboard/InteractivePositionSparklineView.h"
#include "Views/Dashboard/IntradaySessionPickerView.h"
#include "Views/Dashboard/SessionTagView.h"
#include "Views/Dashboard/SparklineViews.h"
#include "Views/Kit/FrameTicker.h"
#include "Views/Kit/PillButton.h"

#include "ViewModels/MainViewTestSupport.h"
#include "Market/MarketClockTimes.h"
#include "support/WidgetPixels.h"

#include <QAccessible>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace MarketClockTimes;
using namespace WidgetPixels;
namespace Chart = IntradayChart;

namespace {

// Relative luminance of an opaque colour, as contrast ratios use it.
double luminance(const QColor &colour)
{
    // Undoes the sRGB curve, which is linear for very dark values and a power above them. The
    // weights below add up to 1, so white gives 1 and black 0.
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The line colour equals the gain colour, so a test that needs a visible change of colour switches
// to the loss colour. Price, day change, link and window label stay unset until a test fills them.
Chart::Input input(QList<double> values, bool live = true)
{
    Chart::Input in;
    in.values = std::move(values);
    in.isLive = live;
    in.color = QColor(255, 71, 77);
    in.gainColor = QColor(255, 71, 77);
    in.lossColor = QColor(51, 255, 143);
    in.name = u"贵州茅台"_s;
    in.symbol = u"sh600519"_s;
    return in;
}

// The market table's chart at 980 and the small window's.
QList<QSize> rowChartSizes()
{
    // Sizes come from the layout code itself, so these tests follow a change of the layout.
    // Fractions are cut off, 58.7 becoming 58.
    const PositionRow::Metrics full = MarketDashboard::rowMetrics(MarketDashboard::widths(980));
    const PositionRow::Metrics peek = PeekDashboard::rowMetrics(PeekDashboard::layout(600));
    return {QSize(int(full.chartWidth), int(full.chartHeight)), QSize(int(peek.chartWidth), int(peek.chartHeight))};
}

// Counts the paint events of one widget without holding them back: returning false lets the widget
// handle each event as usual.
struct PaintCounter final : QObject {
    explicit PaintCounter(QWidget &widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

class ChartViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.setNow(utcPlus8("2026-03-10 16:00"));
        // The opener is static and captures this fixture, so it has to be cleared in TearDown or
        // later charts would call into a destroyed object.
        InteractivePositionSparklineView::setLinkOpener([this](const QUrl &url) { openedLinks.append(url); });
    }
    void TearDown() override { InteractivePositionSparklineView::setLinkOpener({}); }

    FakeClock clock;
    QList<QUrl> openedLinks;
};

} // namespace

TEST_F(ChartViewsTest, theLineRunsThroughItsPointsWithTheDotOnTheLast)
{
    InteractivePositionSparklineView chart;
    chart.resize(100, 40);
    chart.setInput(input({10, 11, 12}));
    // The lowest value lies 5 above the bottom edge and the highest 5 below the top, so 2 units of
    // value span 30 pixels: 11 is halfway, at 35 - 15 = 20. The last point stops 5 short of the
    // right edge to leave room for the dot, and the middle one sits at 95 / 2.
    EXPECT_EQ(chart.points(), (QList<QPointF>{{0, 35}, {47.5, 20}, {95, 5}}));
    const QImage image = rendered(chart);
    // The line crosses the middle point's column at y = 20, in its colour.
    int strongest = 0;
    // Keeps the row with the most opaque pixel in column 47, next to the middle point at 47.5.
    for (int y = 1; y < 40; ++y)
        strongest = qAlpha(image.pixel(47, y)) > qAlpha(image.pixel(47, strongest)) ? y : strongest;
    EXPECT_NEAR(strongest, 20, 1);
    EXPECT_TRUE(near(QColor::fromRgba(image.pixel(47, strongest)), QColor(255, 71, 77), 8));
    // One pixel right of and above the last point (95, 5), within the end dot.
    EXPECT_TRUE(near(QColor::fromRgba(image.pixel(96, 4)), QColor(255, 71, 77), 40));
    // Far from the line: only the faint dashed centre line or nothing.
    EXPECT_LT(qAlpha(image.pixel(80, 36)), 10);
    // White at alpha 31 is the dashed centre line; more than 20 such pixels show that it is there.
    EXPECT_GT(count(image, QColor(255, 255, 255, 31), 6), 20);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&chart);
    EXPECT_EQ(accessible->role(), QAccessible::Chart);
    // Neither price nor day change was set, so both read as "--"; without a link the description
    // says that nothing can be opened.
    EXPECT_EQ(accessible->text(QAccessible::Name), u"贵州茅台 分时，最新 --，今日 --"_s);
    EXPECT_EQ(accessible->text(QAccessible::Description), u"暂无可打开的股票代码"_s);
}

TEST_F(ChartViewsTest, aLineEndingAtTheDaysHighOrLowKeepsItsDotWholeInEveryLayoutAndAtBothScales)
{
    // The market table's chart at 980 and the small window's, each at 1x and 2x, a line rising to its
    // high and one falling to its low: nothing of the line or its end dot touches the top, the bottom or
    // the right edge.
    const QList<QSize> sizes = rowChartSizes();
    // Each line ends on its highest or lowest value, the place where the end dot comes closest to
    // the top or bottom edge.
    const QList<double> trends[] = {{10, 10.4, 10.2, 11, 11.6, 12}, {12, 11.5, 11.8, 11, 10.3, 10}};
    // Two sizes times two trends give four strips of 140 high, with the 1x drawing at the left and
    // the 2x drawing from x = 300.
    QImage sheet(QSize(300 + 600, 4 * 140), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(20, 22, 29));
    QPainter sheetPainter(&sheet);
    int place = 0;
    for (const QSize size : sizes) {
        for (const QList<double> &values : trends) {
            InteractivePositionSparklineView chart;
            chart.resize(size);
            chart.setInput(input(values));
            for (int scale : {1, 2}) {
                const QImage plain = rendered(chart, scale);
                int touching = 0;
                int inked = 0;
                for (int x = 0; x < plain.width(); ++x) {
                    // The top and bottom pixel rows must be free of anything more than faint,
                    // whatever its colour.
                    for (int y : {0, plain.height() - 1})
                        touching += qAlpha(plain.pixel(x, y)) > 60;
                    // Counted so that an empty drawing, which touches no edge either, cannot pass.
                    for (int y = 0; y < plain.height(); ++y)
                        inked += near(at(plain, x, y), QColor(255, 71, 77), 60);
                }
                // Nor its right edge, where the end dot sits.
                for (int y = 0; y < plain.height(); ++y)
                    touching += near(at(plain, plain.width() - 1, y), QColor(255, 71, 77), 80);
                EXPECT_EQ(touching, 0) << size.width() << "x" << size.height() << " at " << scale << "x, "
                                       << (values.first() < values.last() ? "rising" : "falling");
                EXPECT_GT(inked, 20 * scale) << "the line is drawn";
                sheetPainter.drawImage(QPoint((scale - 1) * 300, place * 140), plain);
            }
            ++place;
        }
    }
    sheetPainter.end();
    sheet.save(QCoreApplication::applicationDirPath() + u"/intraday-chart-margins-offscreen.png"_s);
}

// The market table's chart at 980 and the small window's, a line rising to its end and one falling to it, at 1x
// and 2x: every pixel of the line and of its end dot is drawn exactly as on the same chart without the label.
TEST_F(ChartViewsTest, theTimeWindowLabelCoversNeitherTheLineNorItsEndDot)
{
    const QList<QSize> sizes = rowChartSizes();
    // A climb over the day, and a fall, each with a small turn on the way.
    const QList<double> trends[] = {{10, 10.3, 10.2, 10.8, 11.2, 11.1, 11.6, 12}, {12, 11.8, 11.9, 11.2, 10.9, 11, 10.4, 10}};
    const QColor lineColour(255, 71, 77);
    QImage sheet(QSize(300 + 600, 4 * 140), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(20, 22, 29));
    QPainter sheetPainter(&sheet);
    int place = 0;
    for (const QSize size : sizes) {
        for (const QList<double> &values : trends) {
            const char *shape = values.first() < values.last() ? "rising" : "falling";
            // Two charts alike in size and values, one with a label and one without, so that any
            // difference between their pictures comes from the label.
            InteractivePositionSparklineView plain;
            plain.resize(size);
            plain.setInput(input(values));
            InteractivePositionSparklineView labelled;
            labelled.resize(size);
            Chart::Input in = input(values);
            in.windowLabel = u"09:30–10:37"_s;
            labelled.setInput(in);

            const auto *label = labelled.findChild<QLabel *>();
            // The charts are not shown here, so isVisible() would not do; isVisibleTo() asks
            // whether the label would appear if its chart did.
            ASSERT_TRUE(label && label->isVisibleTo(&labelled));
            EXPECT_TRUE(QRect(QPoint(), size).contains(label->geometry())) << shape;
            // Screen readers find it where it is drawn.
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(const_cast<QLabel *>(label));
            EXPECT_EQ(accessible->role(), QAccessible::StaticText);
            EXPECT_EQ(accessible->text(QAccessible::Name), u"09:30–10:37"_s);

            for (int scale : {1, 2}) {
                const QImage without = rendered(plain, scale);
                const QImage with = rendered(labelled, scale);
                int line = 0;
                int changed = 0;
                for (int y = 0; y < without.height(); ++y) {
                    for (int x = 0; x < without.width(); ++x) {
                        // The unlabelled picture decides which pixels belong to the line. Taking
                        // them from the labelled one would miss exactly those that the label had
                        // covered.
                        if (!near(at(without, x, y), lineColour, 60))
                            continue;
                        ++line;
                        // The tolerance of 8 is much tighter than the 60 that picks line pixels,
                        // since both pictures should agree here almost exactly.
                        changed += !near(at(with, x, y), at(without, x, y), 8);
                    }
                }
                // The end dot, whole: its disc (short of its rim) in the line's colour.
                const QPointF end = plain.points().last() * scale;
                // One logical pixel is taken off the radius to stay clear of the smoothed rim: a
                // diameter of 6 would leave 2 at 1x and 4 at 2x.
                const double inside = (Chart::dotDiameter / 2 - 1) * scale;
                int dot = 0;
                int dotShown = 0;
                for (int y = int(end.y() - inside); y <= int(end.y() + inside); ++y) {
                    for (int x = int(end.x() - inside); x <= int(end.x() + inside); ++x) {
                        // The loops cover a square; the distance from the pixel's centre, hence
                        // the 0.5, cuts it down to the disc.
                        if (std::hypot(x + 0.5 - end.x(), y + 0.5 - end.y()) > inside)
                            continue;
                        ++dot;
                        dotShown += near(at(with, x, y), lineColour, 40);
                    }
                }
                const std::string what = std::to_string(size.height()) + " high, " + shape + ", at "
                                         + std::to_string(scale) + "x";
                EXPECT_GT(line, 20 * scale) << what;
                EXPECT_EQ(changed, 0) << what << ": pixels of the line or its dot the label changed";
                EXPECT_EQ(dotShown, dot) << what << ": the end dot is whole";
                // The label's print stands out from its plate.
                const QRect plate(label->geometry().topLeft() * scale, label->geometry().size() * scale);
                // The chart's picture is partly transparent, while a contrast ratio needs opaque
                // colours, so it is first laid over a dark row colour.
                QImage onRow(with.size(), QImage::Format_RGB32);
                onRow.fill(QColor::fromRgbF(0.07f, 0.08f, 0.10f));
                // The temporary painter ends with this statement, which leaves the image free to
                // be read below.
                QPainter(&onRow).drawImage(0, 0, with);
                std::vector<double> lightness;
                for (int y = plate.top(); y <= plate.bottom(); ++y)
                    for (int x = plate.left(); x <= plate.right(); ++x)
                        lightness.push_back(luminance(onRow.pixelColor(x, y)));
                // In sorted order the median stands for the plate, which fills most of the area,
                // and the second lightest pixel for the print, so one stray pixel cannot decide.
                // With print at 0.5 and plate at 0.01 the ratio is 0.55 / 0.06, about 9.2, well
                // over 4.5.
                std::sort(lightness.begin(), lightness.end());
                EXPECT_GE((lightness[lightness.size() - 2] + 0.05) / (lightness[lightness.size() / 2] + 0.05), 4.5)
                    << what;
                sheetPainter.drawImage(QPoint((scale - 1) * 300, place * 140), onRow);
            }
            ++place;
        }
    }
    sheetPainter.end();
    sheet.save(QCoreApplication::applicationDirPath() + u"/intraday-chart-time-window-offscreen.png"_s);

    // The read-out takes the label's place while the pointer is over the chart.
    InteractivePositionSparklineView chart;
    chart.resize(300, 58);
    Chart::Input in = input({10, 10.5, 11, 11.5, 12});
    in.windowLabel = u"09:30–14:10"_s;
    chart.setInput(in);
    const auto *shown = chart.findChild<QLabel *>();
    ASSERT_TRUE(shown && shown->isVisibleTo(&chart));
    // Sent straight to the chart, which has no window on screen for a real pointer to move over.
    QMouseEvent over(QEvent::MouseMove, QPointF(150, 30), chart.mapToGlobal(QPointF(150, 30)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&chart, &over);
    EXPECT_FALSE(shown->isVisibleTo(&chart));
}

TEST_F(ChartViewsTest, withoutALiveTrendTheNoticeShowsAndNoLine)
{
    InteractivePositionSparklineView chart;
    chart.resize(200, 60);
    chart.setInput(input({10, 11, 12}, false));
    // The values are the same as for a drawn line; only the live flag differs, and it alone
    // empties the points.
    EXPECT_TRUE(chart.points().isEmpty());
    EXPECT_EQ(count(rendered(chart), QColor(255, 71, 77), 20), 0);
}

TEST_F(ChartViewsTest, hoveringShowsTheRuleAndTheReadoutAndAClickOpensTheWebPageOnce)
{
    InteractivePositionSparklineView chart;
    chart.resize(200, 64);
    Chart::Input in = input({10.5, 9.9, 10.2});
    in.currentPrice = 11;
    in.dayChangePercent = 10;
    in.destination = QUrl(u"https://xueqiu.example/S/SH600519"_s);
    chart.setInput(in);
    chart.show();
    // Drawn before the pointer arrives, to have something the hovered picture must differ from.
    const QImage still = rendered(chart);

    // x = 95 is close to the middle of the chart, so the second of the three points is the
    // nearest.
    QTest::mouseMove(&chart, QPoint(95, 30));
    EXPECT_EQ(chart.hoveredIndex(), 1);
    const QImage hovered = rendered(chart);
    // The white hover dot sits on the hovered point.
    EXPECT_TRUE(near(QColor::fromRgba(hovered.pixel(chart.points()[1].toPoint())), Qt::white, 30));
    EXPECT_NE(still, hovered);

    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(95, 30));
    // Comparing the whole list also proves that one click opens the page once.
    EXPECT_EQ(openedLinks, QList<QUrl>{in.destination.value()});
    // The keyboard reaches it too.
    EXPECT_EQ(chart.focusPolicy(), Qt::TabFocus);
    QTest::keyClick(&chart, Qt::Key_Return);
    EXPECT_EQ(openedLinks.size(), 2);
    // Cleared so that the empty list at the end speaks for both cases below: an address that is no
    // web page, and no address at all.
    openedLinks.clear();

    // Only web pages are handed to the desktop.
    in.destination = QUrl(u"file:///etc/passwd"_s);
    chart.setInput(in);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(95, 30));
    in.destination.reset();
    chart.setInput(in);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(95, 30));
    EXPECT_TRUE(openedLinks.isEmpty());
    // With nothing to open, the chart also drops out of the tab order.
    EXPECT_EQ(chart.focusPolicy(), Qt::NoFocus);
}

// A quote brings a new price every few seconds; the chart draws again only when what it shows moved.
TEST_F(ChartViewsTest, aNewPriceAloneLeavesTheChartUndrawnButItsNameFollows)
{
    // One change to an otherwise equal input. The price and day change cases dereference
    // optionals, so the loop must set both before it calls change.
    struct Case {
        const char *what;
        std::function<void(Chart::Input &)> change;
        bool hovered;
        bool redrawn;
    };
    const Case cases[] = {
        {"the price", [](Chart::Input &in) { *in.currentPrice += 1; }, false, false},
        {"the day's change", [](Chart::Input &in) { *in.dayChangePercent += 0.1; }, false, false},
        {"the price under the pointer", [](Chart::Input &in) { *in.currentPrice += 1; }, true, true},
        {"the trend", [](Chart::Input &in) { in.values.append(10.4); }, false, true},
        {"the colour", [](Chart::Input &in) { in.color = in.lossColor; }, false, true},
        {"the time window", [](Chart::Input &in) { in.windowLabel = u"09:30–10:00"_s; }, false, true},
    };
    // Each case gets a new chart, so no hover or pending paint carries over from the case before.
    for (const Case &c : cases) {
        InteractivePositionSparklineView chart;
        chart.resize(200, 64);
        Chart::Input in = input({10.5, 9.9, 10.2});
        in.currentPrice = 10.2;
        in.dayChangePercent = 1;
        chart.setInput(in);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        if (c.hovered) {
            // The read-out under the pointer contains the price, which is why the same price
            // change needs a redraw here and not in the first case.
            QTest::mouseMove(&chart, QPoint(121, 31));
            ASSERT_TRUE(chart.hoveredIndex().has_value());
        }
        // Uses up the paints caused by showing and hovering, so that the counter below sees only
        // those that follow the new input.
        QCoreApplication::processEvents();

        // Declared after the chart and so destroyed before it, which takes the event filter off
        // while the chart still exists.
        PaintCounter paints(chart);
        c.change(in);
        chart.setInput(in);
        QCoreApplication::processEvents();
        // Only whether it painted matters: Qt may merge several updates into one paint event, so
        // an exact count would be fragile.
        EXPECT_EQ(paints.count > 0, c.redrawn) << c.what;
        // Holds for every case, also for those without a redraw: screen readers must hear the new
        // price even when the picture stays.
        EXPECT_EQ(chart.accessibleName(), Chart::accessibleName(in)) << c.what;
    }
}

TEST_F(ChartViewsTest, aPulsingFigurePaintsInThePulseColourThenRestsAndStopsItsTimer)
{
    AnimatedMarketValueView cell;
    const QColor base(200, 200, 200);
    // The 84 is the cell's width, as the size check below confirms.
    const auto style = AnimatedMarketValue::marketChange(84, base, QColor(255, 71, 77), QColor(51, 255, 143), true);
    cell.set(u"+1.00%"_s, 1.0, style);
    cell.resize(cell.sizeHint());
    cell.show();
    EXPECT_EQ(cell.size(), QSize(84, 30));
    // Lets anything started by the first value run out, so the picture shows the cell at rest. Its
    // alpha of 41 is 16 % of 255.
    clock.advance(1s);
    QImage image = rendered(cell);
    // At rest: the base colour at 16 % behind the text.
    EXPECT_TRUE(near(QColor::fromRgba(image.pixel(3, 15)), QColor(200, 200, 200, 41), 3));

    cell.set(u"-0.50%"_s, -0.5, style);
    EXPECT_TRUE(cell.isAnimating());
    // Partway through the pulse. 16 % and 12 % make 28 % of 255, about 71, the alpha expected
    // below.
    clock.advance(200ms);
    image = rendered(cell);
    // Pulsing below zero: the loss colour at 16 % + 12 %.
    EXPECT_TRUE(near(QColor::fromRgba(image.pixel(3, 15)), QColor(51, 255, 143, 71), 4));
    // The pulse is over by the clock, but the cell learns of it only at its next frame, so the
    // real event loop has to run as well.
    clock.advance(1s);
    // The next frame ends the pulse; a busy machine may deliver it late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cell.isAnimating(); }, 5000));

    // Hidden, nothing runs.
    cell.hide();
    // A changed value would start a pulse on a visible cell; on a hidden one it must not.
    cell.set(u"+2.00%"_s, 2.0, style);
    EXPECT_FALSE(cell.isAnimating());
}

// A refresh sets a whole table pulsing: every cell is redrawn by one shared
// timer, none keeps a timer of its own, and the timer stops with the last pulse.
TEST_F(ChartViewsTest, pulsingCellsShareOneFrameTimer)
{
    const auto style = AnimatedMarketValue::marketChange(84, QColor(200, 200, 200), QColor(255, 71, 77),
                                                         QColor(51, 255, 143), true);
    QWidget table;
    std::vector<AnimatedMarketValueView *> cells;
    for (int i = 0; i < 12; ++i) {
        // The table owns the cells and deletes them; the vector only points at them.
        auto *cell = new AnimatedMarketValueView(&table);
        cell->set(u"+1.00%"_s, 1.0, style);
        cell->setGeometry(0, i * 30, 84, 30);
        cells.push_back(cell);
    }
    table.show();
    // Past any pulse from the first values, so that the count taken next does not include these
    // cells.
    clock.advance(1s);
    // The count is shared by the whole program, so the test compares with its value beforehand
    // rather than with 0.
    const int before = FrameTicker::runningCount();
    for (AnimatedMarketValueView *cell : cells)
        cell->set(u"-0.50%"_s, -0.5, style);
    for (AnimatedMarketValueView *cell : cells) {
        EXPECT_TRUE(cell->isAnimating());
        EXPECT_TRUE(cell->findChildren<QTimer *>().isEmpty()) << "a cell runs a timer of its own";
    }
    // The count rises by one for each pulsing cell, 12 here, although no cell has a QTimer among
    // its children.
    EXPECT_EQ(FrameTicker::runningCount(), before + 12);
    clock.advance(1s);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::none_of(cells.begin(), cells.end(), [](auto *cell) { return cell->isAnimating(); });
    }, 5000));
    // Every cell has signed off again; one left behind would keep the shared timer going.
    EXPECT_EQ(FrameTicker::runningCount(), before);
}

TEST_F(ChartViewsTest, aSessionTagPaintsItsPhaseColourOnItsCapsule)
{
    SessionTagView tag;
    // 17:00 in New York is after the regular close at 16:00, so the tag takes its after-hours
    // look.
    tag.setLook(SessionTag::marketSessionTag(u"usAAPL"_s, false, newYork("2026-03-10 17:00")));
    tag.resize(tag.sizeHint());
    const QImage image = rendered(tag);
    // Two pixels below the top edge, in the middle column, there is capsule but no text, so the
    // phase colour shows at its faint 13 %.
    EXPECT_TRUE(near(QColor::fromRgba(image.pixel(image.width() / 2, 2)), QColor::fromRgbF(0.57f, 0.32f, 1.0f, 0.13f), 4));
    // The same colour at full strength comes from the tag's print.
    EXPECT_GT(count(image, QColor::fromRgbF(0.57f, 0.32f, 1.0f), 40), 3);
    EXPECT_EQ(tag.toolTip(), u"美股 · 美股交易日 2026-03-10 · 纽约时间"_s);
}

TEST_F(ChartViewsTest, sparklinesAndMiniBarsDraw)
{
    SparklineView sparkline;
    sparkline.resize(100, 50);
    sparkline.setColor(QColor(255, 71, 77));
    // Two rising values make one straight line from the lower left to the upper right. It passes
    // the centre (50, 25) and leaves (50, 8) above it empty.
    sparkline.setValues({1, 2});
    sparkline.show();
    QImage image = rendered(sparkline);
    // Lowest value at the bottom left of the inset area, highest at the top right.
    EXPECT_GT(qAlpha(image.pixel(50, 25)), 120);
    EXPECT_EQ(qAlpha(image.pixel(50, 8)), 0);
    EXPECT_GT(qAlpha(image.pixel(98, 6)), 120);
    // Turning the line around on a shown widget starts an animation, which ends like the pulses
    // above: the clock moves on, then a frame notices.
    sparkline.setValues({2, 1});
    EXPECT_TRUE(sparkline.isAnimating());
    clock.advance(2s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sparkline.isAnimating(); }, 5000));

    MiniBarsView bars;
    bars.setColor(Qt::white);
    bars.setSeed(0);
    // Room for 12 bars of 4 with 11 gaps of 2, 70 wide in all, so bar n starts at x = 6n.
    bars.resize(12 * 4 + 11 * 2, 21);
    // Samples are taken near the middle of a bar. In a height of 21, bar 3 reaches up to y = 3 and
    // covers the sample at y = 4, while bar 0 begins at y = 16 and leaves y = 14 empty.
    image = rendered(bars);
    // Bar 3 is 18 tall, bar 0 only 5.
    EXPECT_GT(qAlpha(image.pixel(3 * 6 + 2, 21 - 17)), 150);
    EXPECT_EQ(qAlpha(image.pixel(2, 21 - 7)), 0);
}

TEST_F(ChartViewsTest, thePickerMarksTheRunningSessionAndStoresAClick)
{
    // A settings file in a new temporary folder: no saved choice can decide the selection, and the
    // user's own settings stay untouched.
    QTemporaryDir dir;
    Settings settings(dir.path() + u"/tallypup.conf"_s);
    PetStore store(settings);
    // Set before the picker is built, which chooses its first selection by the running session:
    // 05:00 lies between 04:00 and 09:30.
    clock.setNow(newYork("2026-03-10 05:00"));
    IntradaySessionPickerView picker(store);
    const QList<PillButton *> buttons = picker.buttons();
    ASSERT_EQ(buttons.size(), 3);
    // No saved choice: the running pre-market is selected and carries the dot.
    EXPECT_TRUE(buttons[1]->isChecked());
    EXPECT_EQ(buttons[1]->toolTip(), u"盘前（进行中）· 美东 04:00 – 09:30"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(buttons[0])->role(), QAccessible::RadioButton);
    // One click has to reach three places: the store's preference, the checked state of the
    // buttons, where the old choice goes out, and the saved settings.
    buttons[2]->click();
    EXPECT_EQ(store.preferences().selectedIntradaySession(), USExtendedSession::afterHours);
    EXPECT_TRUE(buttons[2]->isChecked());
    EXPECT_FALSE(buttons[1]->isChecked());
    // Read from the settings rather than from the store, to show that the choice was written and
    // not just kept in memory.
    EXPECT_EQ(settings.readString(SettingsKeys::intradaySession), u"afterHours"_s);
}
