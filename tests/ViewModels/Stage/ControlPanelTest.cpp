/*
 * Checks the control panel's model on top of a real MainViewModel: the pet tiles, the import
 * editor with its screenshot strip, and the simulated alert. The panel's actions land in the
 * store, the settings file or the view model, so the tests look for their effects there as well as
 * in the panel itself.
 */
#include "ViewModels/Stage/ControlPanel.h"
#include "ViewModels/Shell/MainViewModel.h"

#include "ViewModels/MainViewTestSupport.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

PetAppearance sprout()
{
    // The dereference needs sprout to be a known pet; an empty optional here would be undefined
    // behaviour.
    return *PetAppearance::fromRawValue(QStringLiteral("sprout"));
}

class ControlPanelTest : public MainViewFixture {
protected:
    MainViewModel view{store, debugState, viewSettings, false};
    ControlPanelModel panel{view};
};

} // namespace

TEST_F(ControlPanelTest, onlyTheChosenPetsTileIsLitInTheAccent)
{
    viewSettings.setSelectedAppearanceRaw(u"sprout"_s);
    const QList<ControlPanel::Tile> tiles = panel.tiles();
    ASSERT_EQ(tiles.size(), PetAppearance::availableCases().size());
    int selected = 0;
    for (const ControlPanel::Tile &tile : tiles) {
        // The bool adds 0 or 1, so the total after the loop is the number of lit tiles.
        selected += tile.selected;
        EXPECT_EQ(tile.selected, tile.pet == sprout());
        const ControlPanel::TileLook &look = tile.look;
        EXPECT_EQ(look.boxOutline, tile.selected ? view.moodColor() : QColor::fromRgbF(1, 1, 1, 0.07f));
        EXPECT_EQ(look.outlineWidth, tile.selected ? 1.5 : 1);
        EXPECT_EQ(look.captionWeight, tile.selected ? QFont::DemiBold : QFont::Normal);
    }
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(panel.selectedPetName(), sprout().name());
}

TEST_F(ControlPanelTest, theEditorButtonOpensAndClosesAndTheCrossDropsOnlyTheScreenshot)
{
    panel.toggleEditor();
    EXPECT_TRUE(panel.showsEditor());
    panel.toggleEditor();
    EXPECT_FALSE(panel.showsEditor());

    EXPECT_FALSE(panel.showsScreenshotStrip());
    QImage shot(40, 30, QImage::Format_RGB32);
    shot.fill(Qt::white);
    store.holdings().setScreenshot(shot);
    const QList<Position> waiting{holding(u"待确认"_s, 100, u"sh600000"_s)};
    store.holdings().setImportedPositions(waiting);
    EXPECT_TRUE(panel.showsScreenshotStrip());
    panel.clearScreenshot();
    EXPECT_FALSE(panel.showsScreenshotStrip());
    // Positions read from the screenshot but not yet confirmed must outlive it, or closing the
    // strip would lose them.
    EXPECT_EQ(store.holdings().importedPositions(), waiting);
}

TEST_F(ControlPanelTest, theSimulatedAlertReportsTheShownReturnAndThePetPulsesEvenWhenSilent)
{
    QList<double> alerts;
    // This callback stands in for the store's alert and collects the rates it is handed: -4.2
    // while the lock is on, then 0.
    view.setTestAlert([&alerts](double rate) { alerts.append(rate); });
    debugState.setOverrideValue(-4.2);
    debugState.setOverrideEnabled(true);
    panel.simulateAlert();
    debugState.setOverrideEnabled(false);
    // No quote: nothing shown, the alert is handed 0.
    panel.simulateAlert();
    EXPECT_EQ(alerts, (QList<double>{-4.2, 0}));
    EXPECT_TRUE(view.alertPulse());
    // The pulse lasts 1100 ms, so it has to be over here; otherwise the check on the silent alert
    // below could pass on a leftover pulse.
    clock.advance(1100ms);
    EXPECT_FALSE(view.alertPulse());

    // The store's own alert, switched off: the pet pulses all the same.
    view.setTestAlert({});
    panel.setNotificationsEnabled(false);
    EXPECT_FALSE(panel.notificationsEnabled());
    panel.simulateAlert();
    EXPECT_TRUE(view.alertPulse());
    EXPECT_EQ(settings.readBool(SettingsKeys::notificationsEnabled), false);
    panel.setNotificationsEnabled(true);
    EXPECT_EQ(settings.readBool(SettingsKeys::notificationsEnabled), true);
}
