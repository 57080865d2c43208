/*
 * Checks the dashboard's frame: which layout a window size gets, how tabs look, and what the
 * title, buttons and colours show. The tests change the store, the settings or the selected tab
 * through a real MainViewModel, then read the texts and button lists that the dashboard derives
 * from them. perform() carries a button press on to sheets, to window callbacks, or to the
 * function that opens a window by id, and the tests record each outcome.
 */
#include "ViewModels/Dashboard/DashboardFrame.h"
#include "ViewModels/Shell/MainViewModel.h"

#include "ViewModels/Shared/Palette.h"
#include "ViewModels/MainViewTestSupport.h"

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace {

class DashboardModelTest : public MainViewFixture {
protected:
    // Collects the label of each button in order. A button without a tooltip is listed by its
    // title, as 添加股票 is in the full layout.
    QStringList tooltips(bool peek)
    {
        QStringList out;
        for (const TopBarButton &button : view.dashboard().topBarButtons(peek))
            out.append(button.tooltip.isEmpty() ? button.title : button.tooltip);
        return out;
    }

    // The lambda appends to `opened`, which is initialised after the view, so it must not run
    // while the view is being built.
    MainViewModel view{store, debugState, viewSettings, false, [this](const QString &id) { opened.append(id); }};
    QStringList opened;
};

} // namespace

TEST(DashboardFrame, theSmallLayoutStartsJustBelow820By540)
{
    // One side below its limit is enough: 819.5 × 900 is small despite its height. The limits
    // themselves, 820 × 540, already give the full layout.
    const std::pair<QSizeF, bool> cases[] = {
        {{819.5, 900}, true}, {{1200, 539.5}, true}, {{820, 540}, false}, {{980, 700}, false}, {{360, 280}, true},
    };
    for (const auto &[size, peek] : cases)
        EXPECT_EQ(DashboardFrame::usesPeekLayout(size), peek) << size.width() << "×" << size.height();
}

TEST(DashboardFrame, tabsTheirTitlesIconsAndLooks)
{
    EXPECT_EQ(Enum::rawValue(DashboardTab::market), u"market"_s);
    EXPECT_EQ(DashboardFrame::tabTitle(DashboardTab::trades), u"交易记录"_s);
    EXPECT_EQ(DashboardFrame::tabIcon(DashboardTab::market), u"chart.line.uptrend.xyaxis"_s);
    EXPECT_EQ(DashboardFrame::tabIcon(DashboardTab::trades), u"doc.text.fill"_s);
    const TabButtonStyle selected = DashboardFrame::tabStyle(true);
    EXPECT_EQ(selected.text, QColor(Qt::white));
    EXPECT_EQ(selected.fill.rgb(), Palette::tradeActionGreen().rgb());
    // QColor keeps alpha in whole steps, so opacities are compared with a tolerance.
    EXPECT_NEAR(selected.fill.alphaF(), 0.22, 0.002);
    EXPECT_NEAR(selected.outline.alphaF(), 0.42, 0.002);
    const TabButtonStyle plain = DashboardFrame::tabStyle(false);
    EXPECT_NEAR(plain.text.alphaF(), 0.46, 0.002);
    EXPECT_NEAR(plain.fill.alphaF(), 0.045, 0.002);
}

TEST_F(DashboardModelTest, theTitleAndSubtitleFollowTheLayoutAndTheTab)
{
    DashboardModel &dashboard = view.dashboard();
    EXPECT_EQ(dashboard.selectedDashboardTab(), DashboardTab::market);
    EXPECT_EQ(dashboard.title(false), u"持仓行情"_s);
    // The fixture starts with three holdings. The count follows the list, as the 0 after clearing
    // it shows.
    EXPECT_EQ(dashboard.subtitle(false), u"3 只持仓 · 每 3 秒刷新"_s);
    store.holdings().setPositions({});
    EXPECT_EQ(dashboard.subtitle(false), u"0 只持仓 · 每 3 秒刷新"_s);

    QSignalSpy tabs(&dashboard, &DashboardModel::selectedDashboardTabChanged);
    dashboard.setSelectedDashboardTab(DashboardTab::trades);
    dashboard.setSelectedDashboardTab(DashboardTab::trades);
    // Selecting the tab that is already selected sends no second signal.
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_EQ(dashboard.title(false), u"交易记录"_s);
    EXPECT_EQ(dashboard.subtitle(false), u"本地记录 · 手动维护"_s);
    // The small window always reads 持仓设置, without a subtitle.
    EXPECT_EQ(dashboard.title(true), u"持仓设置"_s);
    EXPECT_EQ(dashboard.subtitle(true), std::nullopt);
}

TEST_F(DashboardModelTest, eachLayoutCarriesItsButtonsInOrderWithTheCollapseLast)
{
    EXPECT_EQ(tooltips(false), (QStringList{u"添加股票"_s, u"晒收益"_s, u"自定义指数栏"_s, u"设置"_s, u"宠物商城"_s,
                                            u"美股延长时段行情设置（夜盘/盘前/盘后）"_s, u"调试"_s, u"保持置顶"_s,
                                            u"收起到宠物"_s}));
    // The small layout has its own, shorter set: refresh is a button here, while the index bar,
    // settings, pet store and debug buttons are absent.
    EXPECT_EQ(tooltips(true), (QStringList{u"添加股票"_s, u"刷新行情"_s, u"生成收益海报"_s,
                                           u"美股延长时段行情设置（夜盘/盘前/盘后）"_s, u"保持置顶"_s, u"收起到宠物"_s}));
    const QList<TopBarButton> full = view.dashboard().topBarButtons(false);
    EXPECT_EQ(full.first().symbol, u"plus"_s);
    EXPECT_TRUE(full.first().tooltip.isEmpty());
    EXPECT_EQ(full.last().symbol, u"xmark"_s);
}

TEST_F(DashboardModelTest, thePinTogglesTheStoredSettingAndItsIcon)
{
    DashboardModel &dashboard = view.dashboard();
    QList<bool> applied;
    // The first action, collapse, is left empty because this test presses only the pin. The second
    // receives the new state and stores it. The model's icon and tooltip then follow the stored
    // setting.
    dashboard.setWindowActions({{}, [&](bool on) {
                                    applied.append(on);
                                    viewSettings.setExpandedWindowStaysOnTop(on);
                                }});
    // The list is built anew for each look, so a kept button would show the old state. Index 7 is
    // the pin's place in the full layout, and a button added before it moves that index.
    auto pin = [&] { return dashboard.topBarButtons(false)[7]; };
    EXPECT_EQ(pin().symbol, u"pin"_s);
    dashboard.perform(TopBarAction::pin);
    EXPECT_EQ(pin().symbol, u"pin.fill"_s);
    EXPECT_EQ(pin().tooltip, u"取消置顶"_s);
    EXPECT_EQ(settings.readBool(SettingsKeys::expandedWindowStaysOnTop), true);
    dashboard.perform(TopBarAction::pin);
    EXPECT_EQ(pin().tooltip, u"保持置顶"_s);
    EXPECT_EQ(settings.readBool(SettingsKeys::expandedWindowStaysOnTop), false);
    // The callback gets the state to apply, not just a notice that the pin was pressed.
    EXPECT_EQ(applied, (QList<bool>{true, false}));
}

TEST_F(DashboardModelTest, buttonsOpenSheetsWindowsOrCollapse)
{
    DashboardModel &dashboard = view.dashboard();
    MainViewSheets &sheets = view.sheets();
    int collapsed = 0;
    dashboard.setWindowActions({[&] { ++collapsed; }, {}});

    dashboard.perform(TopBarAction::indexSettings);
    dashboard.perform(TopBarAction::petStore);
    dashboard.perform(TopBarAction::extendedSession);
    // The sheets come back in an order of their own and not in the order of opening: index
    // settings was opened first but is listed last.
    EXPECT_EQ(sheets.presented(),
              (QList<SheetKind>{SheetKind::petStore, SheetKind::alpacaSettings, SheetKind::indexSettings}));
    dashboard.perform(TopBarAction::preferences);
    dashboard.perform(TopBarAction::debug);
    // Preferences and debug are windows of their own, so they reach the opener by id and add no
    // sheet.
    EXPECT_EQ(opened, (QStringList{u"preferences"_s, u"pet-debug"_s}));
    // Pressing debug must leave the mocked return on, besides opening its window.
    EXPECT_TRUE(debugState.isMockingReturn());
    dashboard.perform(TopBarAction::collapse);
    EXPECT_EQ(collapsed, 1);
}

TEST_F(DashboardModelTest, theMoodDotAndTheAddButtonFollowTheColourStyle)
{
    DashboardModel &dashboard = view.dashboard();
    // No return yet counts as a rise.
    EXPECT_EQ(dashboard.moodColor(), PriceColors::gainColor(PriceColorStyle::redUpGreenDown));
    // A fall of 2 on one holding is enough to turn the return negative, as the others have no
    // quote that offsets it.
    quote(store.holdings().positions().first(), -2);
    EXPECT_EQ(dashboard.moodColor(), PriceColors::lossColor(PriceColorStyle::redUpGreenDown));
    store.preferences().setPriceColorStyle(PriceColorStyle::greenUpRedDown);
    // The return is still negative. Only the colour that stands for a loss has changed with the
    // style.
    EXPECT_EQ(dashboard.moodColor(), PriceColors::lossColor(PriceColorStyle::greenUpRedDown));
    EXPECT_EQ(view.marketPalette(), MarketColorPalette::of(PriceColorStyle::greenUpRedDown));
    EXPECT_EQ(view.gainColor(), PriceColors::gainColor(PriceColorStyle::greenUpRedDown));
    // The add button keeps the gain colours even while the mood dot shows a loss; it follows the
    // style and not the return.
    EXPECT_EQ(dashboard.addStockGradient(),
              std::make_pair(PriceColors::gainColor(PriceColorStyle::greenUpRedDown),
                             PriceColors::gainAccentEndColor(PriceColorStyle::greenUpRedDown)));
}
