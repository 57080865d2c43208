/*
 * Exercises the control panel by clicking its real buttons and checking both what the panel shows
 * and what lands in the store, the settings and the view model. It also goes the other way,
 * changing the store directly and expecting the panel to follow. Two recorders in the fixture,
 * alerts and chosen, stand at the ends of the callbacks, so a test can see that a click got
 * through and with what value.
 */
#include "ViewModels/Shell/MainViewModel.h"
#include "Views/Stage/ControlPanelView.h"
#include "Views/Kit/DebugControls.h"

#include "ViewModels/MainViewTestSupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

class ControlPanelViewTest : public MainViewFixture {
protected:
    void SetUp() override
    {
        view.setTestAlert([this](double rate) { alerts.append(rate); });
        // The height is taken once from the size hint; the fixture does not resize the panel when
        // an optional part opens later.
        panel.resize(340, panel.sizeHint().height());
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

    MainViewModel view{store, debugState, viewSettings, false};
    QList<double> alerts;
    int chosen = 0;
    // The first callback counts clicks on the upload button; the second is left empty. The lambda
    // captures this, so it reads chosen when it runs.
    ControlPanelView panel{view, {[this] { ++chosen; }, {}}};
};

} // namespace

TEST_F(ControlPanelViewTest, theOptionalPartsComeAndGoWithTheScreenshotAndTheEditor)
{
    panel.grab().save(QCoreApplication::applicationDirPath() + u"/control-panel-offscreen.png"_s);
    const QList<QWidget *> plain = panel.shownChildren();
    // Has to stop the test on a mismatch, because plain[3] below would otherwise read past the
    // list.
    ASSERT_EQ(plain.size(), 4);
    EXPECT_EQ(plain[3], panel.simulateAlertButton());

    const QString title = panel.editorButton()->text();
    panel.editorButton()->click();
    ASSERT_NE(panel.editor(), nullptr);
    // Index 2 puts the editor between the second and third of the four plain parts, so the alert
    // button moves from index 3 to 4.
    EXPECT_EQ(panel.shownChildren().indexOf(panel.editor()), 2);
    EXPECT_TRUE(store.session().showingEditor());
    panel.editorButton()->click();
    // Closing takes the editor away and editor() gives null again, so don't keep its pointer
    // across a click.
    EXPECT_EQ(panel.editor(), nullptr);
    EXPECT_EQ(panel.editorButton()->text(), title);

    QImage shot(300, 600, QImage::Format_RGB32);
    // A QImage made from a size has uninitialised pixels, so it is filled before use.
    shot.fill(Qt::white);
    store.holdings().setScreenshot(shot);
    // The strip takes the same place as the editor, which is closed by now.
    EXPECT_EQ(panel.shownChildren().indexOf(panel.screenshotStrip()), 2);
    panel.clearScreenshotButton()->click();
    EXPECT_TRUE(store.holdings().screenshot().isNull());
    EXPECT_EQ(panel.shownChildren().size(), 4);
    // A second screenshot after clearing checks that the strip can come back, not just appear
    // once.
    store.holdings().setScreenshot(shot);
    EXPECT_FALSE(panel.screenshotStrip()->isHidden());
}

TEST_F(ControlPanelViewTest, aTileChoosesItsPetAndOnlyThatTileIsMarked)
{
    ASSERT_EQ(panel.tiles().size(), PetAppearance::availableCases().size());
    EXPECT_TRUE(panel.tile(u"robot"_s)->isSelectedPet());
    AppearanceTileButton *sprout = panel.tile(u"sprout"_s);
    ASSERT_NE(sprout, nullptr);
    sprout->click();
    EXPECT_EQ(viewSettings.selectedAppearanceRaw(), u"sprout"_s);
    EXPECT_TRUE(sprout->isSelectedPet());
    EXPECT_FALSE(panel.tile(u"robot"_s)->isSelectedPet());
    EXPECT_EQ(sprout->look().outlineWidth, 1.5);
    EXPECT_EQ(panel.selectedNameLabel()->text(), sprout->pet().name());

    // The chosen tile again: chosen again, so the pet pulses.
    clock.advance(std::chrono::seconds(2));
    // The fixture's clock was moved on by two seconds without real waiting, so any pulse from the
    // first click is over. Without this check, the pulse seen after the second click could be a
    // leftover.
    EXPECT_FALSE(view.alertPulse());
    sprout->click();
    EXPECT_TRUE(view.alertPulse());

    QSignalSpy shop(&panel, &ControlPanelView::petStoreRequested);
    panel.petStoreButton()->click();
    EXPECT_EQ(shop.size(), 1);
}

TEST_F(ControlPanelViewTest, theSwitchShowsTheStoredValueAndTheDashedButtonAlertsTheShownReturn)
{
    EXPECT_TRUE(panel.notificationSwitch()->isChecked());
    QTest::mouseClick(panel.notificationSwitch(), Qt::LeftButton);
    EXPECT_FALSE(store.preferences().notificationsEnabled());
    // Set in the store this time, not by the mouse, to check that the switch follows changes made
    // elsewhere.
    store.preferences().setNotificationsEnabled(true);
    EXPECT_TRUE(panel.notificationSwitch()->isChecked());

    debugState.setOverrideValue(2.25);
    debugState.setOverrideEnabled(true);
    panel.simulateAlertButton()->click();
    // Comparing the whole list also proves that the click alerted exactly once, with the
    // overridden 2.25.
    EXPECT_EQ(alerts, QList<double>{2.25});
    EXPECT_TRUE(view.alertPulse());

    EXPECT_TRUE(panel.uploadButton()->isEnabled());
    panel.uploadButton()->click();
    EXPECT_EQ(chosen, 1);
    // A second panel over the same view but without callbacks: with nothing to call, its upload
    // button has to be disabled.
    ControlPanelView bare(view);
    EXPECT_FALSE(bare.uploadButton()->isEnabled());
}
