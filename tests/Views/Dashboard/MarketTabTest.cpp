/*
 * Checks the market page of the dashboard in both layouts: that quotes, indices and holdings put
 * into the store come out as the right texts, colours, positions and spoken names, and that
 * refreshes and pulses repaint no more than they should. A test usually publishes quotes, takes
 * the page through market(), which also flushes its pending refresh, and reads the widgets; after
 * a later store change it flushes again or waits for the repaint. Pulses run on the test clock, so
 * they last until a test advances it. Some tests also save pictures to look at.
 */
#include "Views/Dashboard/DashboardTopBar.h"
#include "Views/Dashboard/InteractivePositionSparklineView.h"
#include "Views/Dashboard/MarketDashboardView.h"
#include "Views/Dashboard/MarketIndexCardView.h"
#include "Views/Dashboard/MarketSummaryParts.h"
#include "Views/Dashboard/AnimatedMarketValueView.h"
#include "Views/Dashboard/PeekMarketDashboardView.h"
#include "Views/Dashboard/PositionRowView.h"
#include "Views/Dashboard/PositionTableView.h"
#include "Views/Dashboard/SessionTagView.h"
#include "Views/Dashboard/IntradaySessionPickerView.h"
#include "Views/Dashboard/LazyRowList.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/FrameTicker.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/PillButton.h"
#include "Views/Pet/ReturnLockIndicator.h"

#include "DashboardTestSupport.h"

#include <QAccessible>
#include "Views/Dashboard/SidewaysScroller.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QScreen>
#include <QTextLayout>
#include <QScrollArea>
#include <QScrollBar>

using namespace Qt::Literals::StringLiterals;
using namespace MarketClockTimes;

namespace {

class MarketTabTest : public DashboardFixture {
protected:
    // Needs the full layout with the market tab selected, as content() is a page of another type
    // otherwise. What it returns shows everything the store was told before the call; later
    // changes need a flushRefresh() of their own.
    MarketDashboardView &market()
    {
        auto *tab = qobject_cast<MarketDashboardView *>(dashboard.content());
        EXPECT_NE(tab, nullptr);
        tab->flushRefresh();
        return *tab;
    }

    // Looks the holding up in the store's present order on each call, so the same index can mean
    // another holding after setPositions(). The index must be within the list.
    Position held(int i) { return store.holdings().positions().at(i); }

    QString accessibleName(QWidget *widget)
    {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }

    // The same coordinates PaintRecorder collects its regions in, so the two can be compared
    // directly.
    QRect inWindow(QWidget *widget) { return QRect(widget->mapTo(&dashboard, QPoint()), widget->size()); }
};

} // namespace

TEST_F(MarketTabTest, summaryCardsAndRowsShowTheStoresQuotes)
{
    publishQuotes();
    MarketDashboardView &tab = market();
    EXPECT_EQ(tab.totalValueLabel()->text(), MarketFormatting::currency(store.totalPositionValue()));
    EXPECT_EQ(tab.returnLabel()->text(), MarketFormatting::percent(store.displayableTotalReturn()));
    EXPECT_EQ(tab.returnLabel()->color(), view.gainColor());
    EXPECT_FALSE(tab.returnLock()->isVisible());
    EXPECT_EQ(tab.statusLabel()->text(), u"主要指数与持仓分时"_s);
    EXPECT_EQ(tab.updateLabel()->text(), clock.now().toLocalTime().toString(u"HH:mm:ss"_s) + u" 更新"_s);

    const auto cards = tab.indexStrip()->cards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(accessibleName(cards[0]), u"上证指数，3365.98，+12.34  +0.37%"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(cards[0])->role(), QAccessible::ListItem);
    // The second index is published with a change of -0.18 %, hence the loss colour.
    EXPECT_EQ(cards[1]->look().color, view.lossColor());
    // Two cards share the table's width, 940 from x = 20, with 10 between them.
    EXPECT_EQ(cards[0]->geometry().left(), 20);
    // QRect::right() is the last pixel inside, hence the + 1 here and the - 1 below. In equal
    // shares each card gets (940 - 10) / 2 = 465: one from 20 to 484, the other from 495 to 959.
    EXPECT_EQ(cards[1]->geometry().right() + 1, 20 + 940);
    EXPECT_EQ(cards[1]->geometry().left() - cards[0]->geometry().right() - 1, 10);

    PositionRowView *moutai = tab.table()->rowView(held(0).id);
    ASSERT_NE(moutai, nullptr);
    EXPECT_EQ(moutai->price()->model().text(), u"1688"_s);
    EXPECT_EQ(moutai->change()->model().text(), u"+1.50%"_s);
    EXPECT_EQ(moutai->codeLabel()->text(), u"SH600519"_s);
    EXPECT_EQ(moutai->valueLabel()->text(), MarketFormatting::currency(store.currentValue(held(0))));
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(moutai);
    EXPECT_EQ(row->role(), QAccessible::Row);
    // A row is read out as one sentence, so it has to hold the figures of all its cells; the
    // amount is taken from the label to keep the two in step.
    EXPECT_EQ(row->text(QAccessible::Name), u"贵州茅台 SH600519，最新价 1688，当日涨跌 +1.50%，已开市，持仓金额 "_s +
                                                moutai->valueLabel()->text());
    EXPECT_EQ(accessibleName(moutai->editButton()), u"编辑持仓信息"_s);
    EXPECT_EQ(accessibleName(moutai->priceAlertButton()), u"设置价格监控"_s);
    EXPECT_EQ(moutai->priceAlertButton()->toolTip(), u"设置价格监控"_s);
    EXPECT_EQ(tab.table()->rowView(held(1).id)->change()->model().style().baseColor, view.lossColor());

    // Header and rows share one width: 17 % (166.6) and 30 % of 980 for the name and the chart.
    const QList<FittedLabel *> titles = tab.table()->header()->titles();
    EXPECT_EQ(titles[0]->text(), u"名称 / 代码"_s);
    EXPECT_EQ(titles[1]->geometry().left(), 191);
    // The chart starts at x = 191, right under its title, and its width is 30 % of 980 = 294.
    EXPECT_EQ(moutai->chart()->geometry(), QRect(191, 9, 294, 64));
    EXPECT_EQ(moutai->width(), tab.table()->header()->width());
    render(u"market"_s);
}

TEST_F(MarketTabTest, theSummaryTheIndexCardsTheHeaderBandAndTheRowDividersShareOneLeftAndOneRightEdge)
{
    // Five holdings: more rows than the table shows, so the list's scroll bar takes its room.
    QList<Position> five = store.holdings().positions();
    five.append(holding(u"招商银行"_s, 35200, u"sh600036"_s));
    five.append(holding(u"比亚迪"_s, 21500, u"sz002594"_s));
    store.holdings().setPositions(five);
    publishQuotes();
    // After publishQuotes(), which sets two indices of its own and would otherwise replace these
    // five.
    store.market().setMarketIndices({{u"sh000001"_s, u"上证指数"_s, 3365.98, 12.34, 0.37},
                                     {u"sz399001"_s, u"深证成指"_s, 10876.5, -20.1, -0.18},
                                     {u"sz399006"_s, u"创业板指"_s, 2210.3, 5.6, 0.25},
                                     {u"sh000688"_s, u"科创50"_s, 1012.45, -3.21, -0.32},
                                     {u"sh000300"_s, u"沪深300"_s, 3921.07, 8.8, 0.22}});
    MarketDashboardView &tab = market();
    // Lets the posted layout work run, so the scroll bar has taken its room before the picture is
    // made.
    QCoreApplication::processEvents();
    const QImage image = render(u"market-edges"_s);
    // Written next to the test program on each run, whether or not the environment asks for
    // pictures.
    image.save(QCoreApplication::applicationDirPath() + u"/market-table-edges-offscreen.png"_s);
    const QPoint origin = tab.mapTo(&dashboard, QPoint());
    ASSERT_TRUE(tab.table()->list()->verticalScrollBar()->isVisible());

    // The painted extent along one line of pixels: where it differs from the line `away` pixels off.
    const auto extent = [&image](int y, int away) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            const int here = qGray(image.pixel(x, y));
            const int beside = qGray(image.pixel(x, y + away));
            // Two grey levels: at the right the panel above the header band is nearly as dark.
            if (std::abs(here - beside) >= 2) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return std::pair{first, last};
    };
    PositionTableHeader *header = tab.table()->header();
    const QRect band(header->mapTo(&dashboard, QPoint()), header->size());
    // The band is darker than the panel above it, in the gap below the cards.
    const auto [bandLeft, bandRight] = extent(band.top() + 2, -6);
    const int dividerY = tab.table()->list()->mapTo(&dashboard, QPoint()).y() + int(tab.table()->list()->rowStyle().rowHeight);
    const auto [dividerLeft, dividerRight] = extent(dividerY, -2);
    const QList<MarketIndexCardView *> cards = tab.indexStrip()->cards();
    ASSERT_EQ(cards.size(), 5);
    const int cardsLeft = cards.first()->mapTo(&dashboard, QPoint()).x();
    // The card's last pixel, not the one after it, to match what right() and the painted extent
    // report.
    const int cardsRight = cards.last()->mapTo(&dashboard, QPoint(cards.last()->width() - 1, 0)).x();

    EXPECT_EQ(bandLeft, band.left());
    EXPECT_EQ(bandRight, band.right());
    // Compared with the painted band rather than with a number, so the edges must agree with each
    // other wherever the margins put them.
    EXPECT_EQ(dividerLeft, bandLeft) << "dividers from " << dividerLeft << " to " << dividerRight;
    EXPECT_EQ(dividerRight, bandRight);
    EXPECT_EQ(cardsLeft, bandLeft) << "cards from " << cardsLeft << " to " << cardsRight;
    EXPECT_EQ(cardsRight, bandRight);
    // The rows keep to the band too, their columns under their titles.
    for (PositionRowView *row : tab.table()->rowViews())
        EXPECT_EQ(row->mapTo(&dashboard, QPoint()).x(), band.left());
    // One content column with the summary above: its total value on the left, its refresh button on the right.
    EXPECT_EQ(tab.totalValueLabel()->mapTo(&dashboard, QPoint()).x(), band.left());
    IconButton *refresh = tab.refreshButton();
    EXPECT_EQ(refresh->mapTo(&dashboard, QPoint(refresh->width() - 1, 0)).x(), band.right());
    EXPECT_EQ(origin.x() + 20, band.left());
    // A margin of 20 on each side: in a page 980 wide the band takes 940, from 20 to 959.
    EXPECT_EQ(band.width(), tab.width() - 40);
}

// Names mix Latin letters, digits and Han characters (沪深300, 阿里巴巴-W): each is drawn in one face and one weight.
TEST_F(MarketTabTest, aNameIsDrawnInOneFaceAndOneWeight)
{
    // Lays the text out on one line and collects the distinct faces its glyphs come from. When a
    // font lacks some characters, Qt takes them from another one, and these come back as a
    // separate glyph run; two entries for one name therefore mean a visible mix.
    const auto faces = [](const QString &text, const QFont &font) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        // Glyph runs exist only for laid out lines: without this call the list would be empty.
        layout.createLine();
        layout.endLayout();
        QStringList found;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            const QRawFont face = run.rawFont();
            const QString name = face.familyName() + u'/' + face.styleName() + u'/' + QString::number(face.weight());
            if (!found.contains(name))
                found.append(name);
        }
        return found;
    };
    // Nothing has been published yet, so these are the five placeholder cards, whose names mix
    // scripts as real ones do.
    MarketDashboardView &tab = market();
    const QList<MarketIndexCardView *> cards = tab.indexStrip()->cards();
    ASSERT_EQ(cards.size(), 5);
    for (MarketIndexCardView *card : cards) {
        const QStringList used = faces(card->look().name, card->nameFont());
        EXPECT_EQ(used.size(), 1) << card->look().name.toStdString() << ": " << used.join(u", "_s).toStdString();
    }
    ASSERT_FALSE(tab.table()->rowViews().isEmpty());
    const QFont rowName = tab.table()->rowViews().first()->nameLabel()->font();
    // These names are not held: only the row's font matters, and they bring letters, a hyphen and
    // Han characters together.
    for (const QString &name : {u"阿里巴巴-W"_s, u"纳指科技ETF景顺"_s, u"小米集团-W"_s}) {
        const QStringList used = faces(name, rowName);
        EXPECT_EQ(used.size(), 1) << name.toStdString() << ": " << used.join(u", "_s).toStdString();
    }
    const QImage image = render(u"index-cards"_s);
    const QRect strip(tab.indexStrip()->mapTo(&dashboard, QPoint()), tab.indexStrip()->size());
    image.copy(strip).save(QCoreApplication::applicationDirPath() + u"/index-cards-offscreen.png"_s);
}

TEST_F(MarketTabTest, aRefreshRepaintsOnlyWhatItChanged)
{
    publishQuotes();
    MarketDashboardView &tab = market();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dashboard));
    // Ends whatever the first quotes set in motion. The recorder may start only when no ticker
    // runs and the last paint events are through, or their repaints would count against the
    // refresh.
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(QTest::qWaitFor([] { return FrameTicker::runningCount() == 0; }, 5000));
    QTest::qWait(50);
    PaintRecorder recorder(dashboard);

    // The next refresh: the same quotes, a later time.
    store.market().setMarketUpdatedAt(clock.now().addSecs(3));
    // The page refreshes by itself here, without flushRefresh(), so the test waits for the first
    // paint and then a little longer for others that might follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.painted().isEmpty(); }, 5000));
    QTest::qWait(50);
    // The bounding box of all painted areas has to fit into the label, so even a small repaint
    // elsewhere fails the check.
    EXPECT_TRUE(QRegion(inWindow(tab.updateLabel())).contains(recorder.painted().boundingRect()))
        << "painted " << recorder.painted().boundingRect().x() << "," << recorder.painted().boundingRect().y();

    // One holding's price moved: its row and the summary repaint; the bars, the cards and the other rows do not.
    recorder.clear();
    // The other two holdings and both indices are published again with equal values, which must
    // not count as a change.
    publishQuotes(1690, 1.62);
    PositionRowView *moutai = tab.table()->rowView(held(0).id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.painted().intersects(inWindow(moutai->price())); }, 5000));
    QTest::qWait(50);
    const QRegion painted = recorder.painted();
    // The clock has stood still since the price moved, so the pulse is still running and the
    // region above includes its frames.
    EXPECT_TRUE(moutai->price()->model().pulse());
    for (QWidget *untouched : std::initializer_list<QWidget *>{dashboard.topBar(), tab.indexStrip(),
                                                               tab.table()->rowView(held(1).id),
                                                               tab.table()->rowView(held(2).id)})
        EXPECT_FALSE(painted.intersects(inWindow(untouched))) << untouched->metaObject()->className();
    // Catches a repaint of the whole page: at a height of 700 the painted parts have to stay
    // within less than 350.
    EXPECT_LT(painted.boundingRect().height(), dashboard.height() / 2);
}

TEST_F(MarketTabTest, aPulseFrameRepaintsItsCellAloneAndLeavesNothingBehind)
{
    publishQuotes();
    MarketDashboardView &tab = market();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dashboard));
    PositionRowView *moutai = tab.table()->rowView(held(0).id);
    // Publishes, applies the refresh and delivers the paints it causes, so that whatever is
    // painted after this call belongs to the animation.
    const auto pulse = [&](double price, double change) {
        publishQuotes(price, change);
        tab.flushRefresh();
        QCoreApplication::processEvents();
        EXPECT_TRUE(moutai->price()->isAnimating());
    };
    // The animation ends by the test clock, but its ticker notices only when events run, hence the
    // wait after the advance.
    const auto settle = [&] {
        clock.advance(std::chrono::seconds(1));
        QTRY_VERIFY(!moutai->price()->isAnimating());
    };
    // Both cells with 4 pixels around them, so that traces left just outside a cell are compared
    // as well.
    const QRect cells = inWindow(moutai->price()).united(inWindow(moutai->change())).adjusted(-4, -4, 4, 4);
    // Takes what is on the screen. Rendering the window anew would paint all of it afresh and hide
    // any traces the pulse had left.
    const auto onScreen = [&] {
        QCoreApplication::processEvents();
        return dashboard.screen()->grabWindow(dashboard.winId()).toImage().copy(cells);
    };

    pulse(1690, 1.62);
    // Created after pulse() has delivered the first paints, in which the row itself may take part.
    PaintRecorder recorder(dashboard);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.paintedWidgets().contains(moutai->price()); }, 5000));
    QTest::qWait(50);
    // Goes from the row up to the window. Qt paints the layers behind a widget that lets them show
    // through, so a paint event on one of these means the frame cost more than its cell.
    for (QWidget *layer = moutai; layer; layer = layer->parentWidget())
        EXPECT_FALSE(recorder.paintedWidgets().contains(layer)) << layer->metaObject()->className();
    settle();
    const QImage atRest = onScreen();

    // Down and back up: settled at the same price, the cells show just what they showed.
    pulse(1688, 1.5);
    settle();
    pulse(1690, 1.62);
    settle();
    EXPECT_EQ(onScreen(), atRest);
}

TEST_F(MarketTabTest, rowsKeepTheirHoldingAndItsPulseWhenTheOrderChanges)
{
    publishQuotes();
    MarketDashboardView &tab = market();
    PositionRowView *moutai = tab.table()->rowView(held(0).id);
    const int firstTop = moutai->y();
    publishQuotes(1700, 2.2);
    tab.flushRefresh();
    ASSERT_TRUE(moutai->price()->model().pulse());

    QList<Position> reversed = store.holdings().positions();
    std::reverse(reversed.begin(), reversed.end());
    // The first of three holdings becomes the last. No quotes are published after this:
    // publishQuotes() hands them out by position and would give this holding another one's price.
    store.holdings().setPositions(reversed);
    tab.flushRefresh();
    // held(2) now names the same holding, and its row must be the very same widget: moved, not
    // built again. A new one would have lost the running pulse checked below.
    EXPECT_EQ(tab.table()->rowView(held(2).id), moutai);
    EXPECT_GT(moutai->y(), firstTop);
    EXPECT_TRUE(moutai->price()->model().pulse());
    EXPECT_EQ(moutai->price()->model().text(), u"1700"_s);
}

TEST_F(MarketTabTest, buttonsSetTheSheetTriggers)
{
    // No quotes yet, so the row has a holding but no price.
    MarketDashboardView &tab = market();
    PositionRowView *moutai = tab.table()->rowView(held(0).id);
    // Without a price the alert waits; editing always works.
    EXPECT_FALSE(moutai->priceAlertButton()->isEnabled());
    EXPECT_EQ(moutai->priceAlertButton()->toolTip(), u"等待最新价后可设置监控"_s);
    moutai->editButton()->click();
    EXPECT_EQ(view.sheets().editingPosition(), held(0));

    publishQuotes();
    tab.flushRefresh();
    moutai->priceAlertButton()->click();
    EXPECT_EQ(view.sheets().priceAlertEditingPosition(), held(0));

    store.market().setIsLoadingMarket(true);
    tab.flushRefresh();
    // While a refresh is loading, a second one cannot be started from the button.
    EXPECT_FALSE(tab.refreshButton()->isEnabled());

    // The loading flag is still set here: an empty list shows its empty state regardless.
    store.holdings().setPositions({});
    tab.flushRefresh();
    EXPECT_TRUE(tab.emptyState()->isVisible());
    EXPECT_EQ(tab.totalValueLabel()->text(), u"¥0"_s);
    // Without holdings there is no return to compute, so it shows as unknown in the neutral colour
    // and not as a gain or loss of 0 %.
    EXPECT_EQ(tab.returnLabel()->text(), u"--"_s);
    EXPECT_EQ(tab.returnLabel()->color(), MarketColorPalette::neutralMarketColor());
    tab.emptyState()->searchButton()->click();
    EXPECT_TRUE(view.sheets().showingEditor());
    render(u"market-empty"_s);
}

TEST_F(MarketTabTest, aUSHoldingBeforeTheOpenBringsUpTheBrokerageHint)
{
    // New York's regular session opens at 9:30, so at 7:00 the US holding is before the open. The
    // fixture's Shanghai morning has to be replaced before the page is refreshed.
    clock.setNow(newYork("2026-03-10 07:00"));
    store.holdings().setPositions({holding(u"苹果"_s, 20000, u"usAAPL"_s)});
    MarketDashboardView &tab = market();
    EXPECT_TRUE(tab.brokerageHint()->isVisible());
    EXPECT_FALSE(tab.statusLabel()->isVisible());
    EXPECT_EQ(tab.brokerageHint()->look().action, u"去配置 ↗"_s);
    // Keys typed into the sheet but not saved are not keys in use.
    store.market().setAlpacaAPIKey(u"PKTYPED"_s);
    store.market().setAlpacaAPISecret(u"secret"_s);
    tab.flushRefresh();
    // The warning stays although the store now holds both texts: setting them alone does not make
    // the hint treat them as configured.
    EXPECT_EQ(tab.brokerageHint()->look().symbol, u"exclamationmark.triangle.fill"_s);
    tab.brokerageHint()->click();
    EXPECT_TRUE(view.sheets().showingAlpacaSettings());

    // A failed refresh speaks first.
    store.market().setMarketError(u"行情连接失败，当前展示本地走势"_s);
    tab.flushRefresh();
    EXPECT_FALSE(tab.brokerageHint()->isVisible());
    EXPECT_EQ(tab.statusLabel()->text(), u"行情连接失败，当前展示本地走势"_s);
}

TEST_F(MarketTabTest, placeholderCardsUntilIndicesAreQuotedAndNoFalseLevelAfterAFailure)
{
    MarketDashboardView &tab = market();
    auto cards = tab.indexStrip()->cards();
    ASSERT_EQ(cards.size(), 5);
    EXPECT_EQ(cards[0]->look().level, u"3955.58"_s);
    EXPECT_EQ(cards[0]->look().change, u"--"_s);
    // What a first failed refresh publishes: the watched indices without quotes.
    store.market().setMarketIndices({{u"sh000001"_s, u"上证指数"_s, 0, std::nullopt, std::nullopt}});
    tab.flushRefresh();
    // Asked for again, because the strip now has one card instead of the five in the earlier list.
    cards = tab.indexStrip()->cards();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0]->look().level, u"--"_s);
    EXPECT_EQ(cards[0]->look().color, MarketColorPalette::neutralMarketColor());
}

TEST_F(MarketTabTest, aLockedDemonstrationReturnIsMarkedBesideTheLiveOne)
{
    publishQuotes();
    // 3.2 is a percentage and appears as +3.20%, with a sign and two decimals.
    debugState.setOverrideValue(3.2);
    debugState.setOverrideEnabled(true);
    MarketDashboardView &tab = market();
    EXPECT_TRUE(tab.returnLock()->isVisible());
    EXPECT_EQ(tab.returnLock()->shownText(), u"锁定 +3.20%"_s);
    // The summary itself keeps the portfolio's live return.
    EXPECT_EQ(tab.returnLabel()->text(), MarketFormatting::percent(store.displayableTotalReturn()));
}

TEST_F(MarketTabTest, theSmallWindowHasItsOwnNarrowerTable)
{
    // One Shanghai and one US holding, which brings up the session picker; with the Shanghai one
    // alone it is gone again further down. publishQuotes() stops at the shorter list, so two
    // holdings get two quotes.
    store.holdings().setPositions({held(0), holding(u"苹果"_s, 20000, u"USAAPL"_s)});
    publishQuotes();
    dashboard.resize(600, 500);
    // Taken after the resize, since the small layout has a page of its own type. It stays the same
    // page up to 700, which is still below the threshold.
    auto *peek = qobject_cast<PeekMarketDashboardView *>(dashboard.content());
    ASSERT_NE(peek, nullptr);
    peek->flushRefresh();
    EXPECT_EQ(peek->totalValueLabel()->text(), MarketFormatting::currency(store.totalPositionValue()));
    EXPECT_TRUE(peek->sessionPicker()->isVisible());
    EXPECT_EQ(peek->table()->header()->titles()[1]->text(), u"分时"_s);
    EXPECT_EQ(peek->table()->header()->width(), 690);
    PositionRowView *row = peek->table()->rowView(held(0).id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->size(), QSize(690, 76));
    EXPECT_EQ(row->editButton()->size(), QSize(24, 24));
    EXPECT_EQ(row->tag()->look().fontSize, 7);
    EXPECT_EQ(row->chart()->size(), QSize(200, 58));
    // Even with the chart and the name at their narrowest the table is wider than the window: it scrolls sideways.
    EXPECT_EQ(peek->table()->scroller()->horizontalScrollBar()->maximum(), 90);
    render(u"peek"_s);

    // At 700 the chart gives way and every column shows whole, the last title included.
    dashboard.resize(700, 500);
    peek->flushRefresh();
    EXPECT_EQ(peek->table()->scroller()->horizontalScrollBar()->maximum(), 0);
    const FittedLabel *last = peek->table()->header()->titles().last();
    EXPECT_EQ(last->text(), u"仓位资金"_s);
    const QRect shown = QRect(last->mapTo(peek, QPoint(0, 0)), last->size());
    // Measures the text and not the label's box, as the label could reach past the edge while its
    // words are still in full view.
    EXPECT_LE(shown.left() + last->fontMetrics().horizontalAdvance(last->text()), peek->width());

    store.holdings().setPositions({held(0)});
    peek->flushRefresh();
    EXPECT_FALSE(peek->sessionPicker()->isVisible());
    store.holdings().setPositions({});
    peek->flushRefresh();
    EXPECT_TRUE(peek->emptyButton()->isVisible());
    EXPECT_EQ(peek->emptyButton()->title(), u"搜索并添加股票"_s);
    peek->emptyButton()->click();
    EXPECT_TRUE(view.sheets().showingEditor());
}
