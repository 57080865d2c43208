/*
 * Checks the dashboard window as a whole: which bars and page it lays out at a given size, what
 * its tabs and buttons set off, and how holdings and storage problems reach the screen and a
 * screen reader. Each test starts from a shown window of 980 × 700 at 10:00 Shanghai time, then
 * clicks, resizes or changes the store and reads the widgets back. The market page takes up store
 * changes on a later refresh, so a test that reads its rows flushes it first. Pixel checks go
 * through a render that moves the test clock on before it takes the picture.
 */
#include "ViewModels/Shell/MainViewModel.h"
#include "Views/Dashboard/DashboardTabStrip.h"
#include "Views/Dashboard/DashboardTopBar.h"
#include "Views/Dashboard/DashboardView.h"
#include "Views/Dashboard/InteractivePositionSparklineView.h"
#include "Views/Dashboard/MarketDashboardView.h"
#include "Views/Dashboard/PositionRowView.h"
#include "Views/Dashboard/PositionTableView.h"
#include "Views/Dashboard/SessionTagView.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/PillButton.h"

#include "ViewModels/MainViewTestSupport.h"
#include "Market/MarketClockTimes.h"
#include "support/WidgetPixels.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace MarketClockTimes;
using WidgetPixels::near;

namespace {

class DashboardViewTest : public MainViewFixture {
protected:
    void SetUp() override
    {
        // Set before the window shows, so that its first layout already belongs to a trading
        // morning and not to the hour the test runs at.
        clock.setNow(utcPlus8("2026-03-10 10:00"));
        dashboard.resize(980, 700);
        dashboard.show();
    }

    // Moves the shared clock on by a second, so a test that needs a pulse still running has to
    // look at it before it calls this.
    QImage render()
    {
        // Let cross-fades and pulses settle.
        clock.advance(std::chrono::seconds(1));
        const QImage image = WidgetPixels::rendered(dashboard);
        // A look at it: TALLYPUP_DASHBOARD_RENDER=/tmp/dashboard.png
        if (const QString path = qEnvironmentVariable("TALLYPUP_DASHBOARD_RENDER"); !path.isEmpty())
            image.save(path);
        return image;
    }

    // The names a screen reader gets, in the order of buttons(): comparing the list checks the
    // order and the absence of extra buttons as well as the wording.
    QStringList buttonNames()
    {
        QStringList names;
        for (QAbstractButton *button : dashboard.topBar()->buttons())
            names.append(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name));
        return names;
    }

    // Declared before the dashboard, which is built on it and must be destroyed first. The
    // callback collects the ids of windows the view asks for, so a test can check the request
    // itself.
    MainViewModel view{store, debugState, viewSettings, false, [this](const QString &id) { opened.append(id); }};
    DashboardView dashboard{view};
    QStringList opened;
};

} // namespace

// 980 is above the width where the layout changes. The bars stack without a gap: 54 for the top
// bar, then 38 for the tabs, so the page below has what is left under y = 92.
TEST_F(DashboardViewTest, theFullLayoutHasTheBarTheTabsAndTheMarketPlace)
{
    EXPECT_FALSE(dashboard.usesPeekLayout());
    EXPECT_EQ(dashboard.topBar()->geometry(), QRect(0, 0, 980, 54));
    EXPECT_EQ(dashboard.tabStrip()->geometry(), QRect(0, 54, 980, 38));
    EXPECT_EQ(dashboard.content()->objectName(), u"marketDashboard"_s);
    EXPECT_EQ(dashboard.topBar()->titleLabel()->text(), u"持仓行情"_s);
    EXPECT_EQ(dashboard.topBar()->subtitleLabel()->text(), u"3 只持仓 · 每 3 秒刷新"_s);
    EXPECT_EQ(buttonNames(), (QStringList{u"添加股票"_s, u"晒收益"_s, u"自定义指数栏"_s, u"设置"_s, u"宠物商城"_s,
                                          u"美股延长时段行情设置（夜盘/盘前/盘后）"_s, u"调试"_s, u"保持置顶"_s,
                                          u"收起到宠物"_s}));

    const QImage image = render();
    // Outside the rounded corner nothing is painted; inside, the panel's dark gradient.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    // The last pixel is (979, 699), so this one lies just inside the bottom right corner. Widget
    // coordinates serve as image coordinates here, which holds while the picture has one pixel per
    // unit.
    EXPECT_EQ(qAlpha(image.pixel(978, 698)), 0);
    EXPECT_TRUE(near(QColor::fromRgba(image.pixel(960, 690)), QColor::fromRgbF(0.045f, 0.05f, 0.07f), 6));
    EXPECT_TRUE(near(QColor::fromRgba(image.pixel(490, 350)), QColor::fromRgbF(0.08f, 0.09f, 0.12f), 10));
    // The mood dot: the gain colour while nothing is down.
    const QPoint dot = dashboard.topBar()->moodDotRect().center();
    EXPECT_TRUE(near(QColor::fromRgba(image.pixel(dot)), PriceColors::gainColor(PriceColorStyle::redUpGreenDown), 12))
        << QColor::fromRgba(image.pixel(dot)).name().toStdString() << " at " << dot.x() << "," << dot.y();
    // The selected tab's green tint over the strip.
    const QRect tab = dashboard.tabStrip()->tab(DashboardTab::market)->geometry().translated(0, 54);
    const QColor tint = QColor::fromRgba(image.pixel(tab.left() + 3, tab.center().y()));
    // The panel behind is nearly neutral grey, so a clear lead of green over red can only come
    // from the tint.
    EXPECT_GT(tint.green(), tint.red() + 10);
}

// Leaves the default tab first: after the trip through the small layout, a selection that had been
// reset would show as the market page instead of the trade records.
TEST_F(DashboardViewTest, belowTheThresholdTheSmallLayoutShowsWithoutTabsAndKeepsTheTab)
{
    dashboard.tabStrip()->tab(DashboardTab::trades)->click();
    EXPECT_EQ(dashboard.content()->objectName(), u"tradeRecordsDashboard"_s);
    EXPECT_EQ(dashboard.topBar()->subtitleLabel()->text(), u"本地记录 · 手动维护"_s);

    // One pixel under the threshold. The height of 900 shows that a tall window does not make up
    // for a narrow one.
    dashboard.resize(819, 900);
    EXPECT_TRUE(dashboard.usesPeekLayout());
    EXPECT_FALSE(dashboard.tabStrip()->isVisible());
    EXPECT_EQ(dashboard.topBar()->height(), 46);
    EXPECT_EQ(dashboard.topBar()->titleLabel()->text(), u"持仓设置"_s);
    EXPECT_FALSE(dashboard.topBar()->subtitleLabel()->isVisible());
    // The small layout has its own market page whichever tab is selected. The page changes with
    // the layout, so content() is asked again after each resize.
    EXPECT_EQ(dashboard.content()->objectName(), u"peekMarketDashboard"_s);
    EXPECT_EQ(buttonNames(), (QStringList{u"添加股票"_s, u"刷新行情"_s, u"生成收益海报"_s,
                                          u"美股延长时段行情设置（夜盘/盘前/盘后）"_s, u"保持置顶"_s, u"收起到宠物"_s}));

    // The threshold itself, 820, already counts as wide enough for the full layout.
    dashboard.resize(820, 540);
    EXPECT_FALSE(dashboard.usesPeekLayout());
    EXPECT_EQ(dashboard.content()->objectName(), u"tradeRecordsDashboard"_s);
    EXPECT_TRUE(dashboard.tabStrip()->tab(DashboardTab::trades)->isChecked());
    EXPECT_FALSE(dashboard.tabStrip()->tab(DashboardTab::market)->isChecked());
}

TEST_F(DashboardViewTest, aGrowingWindowShowsItsLayoutOnlyOnceTheWindowSystemHasItAtItsSize)
{
    // Every size the bars are laid out at while they show.
    struct BarLayouts final : QObject {
        DashboardView &dashboard;
        QList<QSize> sizes;
        explicit BarLayouts(DashboardView &view)
            : dashboard(view)
        {
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The filter sees the bar's resize event, but notes the window's size, which is what
            // the test compares. A resize while the bar is hidden is left out, since nobody sees
            // that layout.
            if (event->type() == QEvent::Resize && dashboard.topBar()->isVisible())
                sizes.append(dashboard.size());
            return false;
        }
    } layouts(dashboard);
    // Installed after the fixture has shown the window, so the first layout at 980 × 700 is not in
    // the list.
    dashboard.topBar()->installEventFilter(&layouts);

    // Asked for a size passed on the way and then the last before the window
    // system reports either: a busy window manager reports them late.
    const QSize target(1000, 720);
    dashboard.growTo(target);
    // 700 is narrow enough for the small layout: a dashboard that followed this step would flash
    // the wrong bars on its way to 1000 × 720.
    dashboard.resize(700, 500);
    dashboard.resize(target);
    EXPECT_TRUE(dashboard.isGrowing());
    EXPECT_FALSE(dashboard.topBar()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dashboard.isGrowing(); }, 2000));
    // Gives a late resize or a second layout time to arrive, so that it would show up in the
    // recorded sizes.
    QTest::qWait(50);
    EXPECT_EQ(dashboard.size(), target);
    EXPECT_FALSE(dashboard.usesPeekLayout());
    EXPECT_TRUE(dashboard.topBar()->isVisible());
    // Exactly one entry: no layout at 700 × 500, and none repeated at the target.
    EXPECT_EQ(layouts.sizes, QList<QSize>{target});
}

TEST_F(DashboardViewTest, tabsArePageTabsAndButtonsReachTheSheetsAndWindows)
{
    QAccessibleInterface *trades = QAccessible::queryAccessibleInterface(dashboard.tabStrip()->tab(DashboardTab::trades));
    EXPECT_EQ(trades->role(), QAccessible::PageTab);
    EXPECT_EQ(trades->text(QAccessible::Name), u"交易记录"_s);
    // Pressed through the accessibility interface, as assistive software does it; the selection
    // has to reach the view model just as with a click.
    trades->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(view.dashboard().selectedDashboardTab(), DashboardTab::trades);
    EXPECT_TRUE(trades->state().selected);

    for (TopBarAction action : {TopBarAction::addStock, TopBarAction::share, TopBarAction::indexSettings,
                                TopBarAction::petStore, TopBarAction::extendedSession, TopBarAction::preferences})
        dashboard.topBar()->button(action)->click();
    // Five of the six buttons set a sheet's trigger, and all five stay set together. The list
    // follows an order of its own, not that of the clicks: the pet store is clicked fourth and
    // comes first. Preferences is no sheet and goes to the callback instead.
    EXPECT_EQ(view.sheets().presented(), (QList<SheetKind>{SheetKind::petStore, SheetKind::positionsEditor, SheetKind::shareCard,
                                                           SheetKind::alpacaSettings, SheetKind::indexSettings}));
    EXPECT_EQ(opened, QStringList{u"preferences"_s});

    QAbstractButton *pin = dashboard.topBar()->button(TopBarAction::pin);
    pin->click();
    // Once pinned, the button offers the opposite action, and both its tool tip and its spoken
    // name have to follow.
    EXPECT_EQ(pin->toolTip(), u"取消置顶"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(pin)->text(QAccessible::Name), u"取消置顶"_s);
}

TEST_F(DashboardViewTest, theMarketPlaceListsHoldingsWithTagsFiguresAndNamedCharts)
{
    const Position moutai = store.holdings().positions().first();
    quote(moutai, 1.5, 1688);
    // The markets are copied, changed and set again as a whole, because the store learns of the
    // new trend through its setter.
    PositionMarkets markets = store.market().positionMarkets();
    markets[moutai.id].trend = {1660, 1670, 1688};
    store.market().setPositionMarkets(markets);
    auto *market = qobject_cast<MarketDashboardView *>(dashboard.content());
    ASSERT_NE(market, nullptr);
    // Brings the rows up to date at once; otherwise the checks below could still read the table
    // from before the quote.
    market->flushRefresh();

    ASSERT_EQ(market->table()->rowViews().size(), 3);
    PositionRowView *first = market->table()->rowView(moutai.id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tag()->text(), u"已开市"_s);
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(first->chart());
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    // The spoken name carries what the drawing shows: the holding, the last price, the day's
    // change and the session. The three points are the three trend values set above.
    EXPECT_EQ(chart->text(QAccessible::Name), moutai.name + u" 分时，最新 1688，今日 +1.50%，已开市"_s);
    EXPECT_EQ(first->chart()->points().size(), 3);
    render();
}

TEST_F(DashboardViewTest, storageProblemsShowUnderTheBars)
{
    EXPECT_FALSE(dashboard.storageNotice()->isVisible());
    store.storage().setProblem(StoreStorage::Problem::settingsWrite, u"设置没能写入磁盘"_s);
    EXPECT_TRUE(dashboard.storageNotice()->isVisible());
    EXPECT_FALSE(dashboard.storageNotice()->text().isEmpty());
    // bottom() is the notice's last row of pixels, so the page has to begin at or below it and the
    // message covers none of its content.
    EXPECT_GE(dashboard.content()->geometry().top(), dashboard.storageNotice()->geometry().bottom());
    // Its name only says what the line is: the message itself reaches a screen reader as its description.
    QAccessibleInterface *notice = QAccessible::queryAccessibleInterface(dashboard.storageNotice());
    EXPECT_EQ(notice->text(QAccessible::Name), u"存储状态"_s);
    EXPECT_EQ(notice->text(QAccessible::Description), u"设置没能写入磁盘"_s);
}
