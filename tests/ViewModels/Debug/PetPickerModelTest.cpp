/*
 * Covers choosing a pet, the catalogue tabs, the return source, accessibility texts, closing the
 * debug panel and the shop's cards and previews. Main and debug view models share one store, debug
 * state and view settings, so the tests can tell shared state, such as the chosen pet, from state
 * kept by one copy, such as the tab. Usage events go to a local HTTP server, and waiting for those
 * in flight makes the count reliable.
 */
#include "Foundation/Endpoints.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Debug/DebugPanel.h"
#include "ViewModels/Shop/PetShop.h"
#include "Store/AnonymousUsageAnalytics.h"

#include "ViewModels/MainViewTestSupport.h"
#include "fakes/FakeHttpService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

class PetPickerModelTest : public MainViewFixture {
protected:
    PetAppearance pet(const QString &raw) { return *PetAppearance::fromRawValue(raw); }

    // Both copies refer to the fixture's objects, so a change made through one can be read through
    // the other without any copying.
    MainViewModel mainCopy{store, debugState, viewSettings, false};
    MainViewModel debugCopy{store, debugState, viewSettings, true};
};

// The usage collector on a local port, for as long as the test runs.
class Collector {
public:
    // The server member exists before this body runs, so its address is known when the endpoint
    // override is set.
    Collector()
    {
        m_service.on(path, FakeHttpService::Reply::json("{}"));
        Endpoints::setOverrides({{QString(Endpoints::Service::Analytics), m_service.baseUrl()}});
    }
    // The overrides are global, so they are cleared here; otherwise later tests would send events
    // to a server that is gone.
    ~Collector() { Endpoints::setOverrides({}); }

    QStringList events()
    {
        // Events are sent asynchronously, so the list is read after the in-flight count drops to
        // zero or five seconds pass. The wait runs the event loop, which the requests need to
        // finish.
        EXPECT_TRUE(QTest::qWaitFor([] { return AnonymousUsageAnalytics::eventsInFlight() == 0; }, 5000));
        QStringList names;
        for (const auto &request : m_service.requests(path))
            names.append(QJsonDocument::fromJson(request.body).object().value(u"event"_s).toString());
        return names;
    }

private:
    static inline const QString path = u"/api/tallypup/events"_s;
    FakeHttpService m_service;
};

} // namespace

TEST_F(PetPickerModelTest, choosingAPetStoresItReportsItAndPulsesEveryTimeEvenTheSamePet)
{
    // Created before the first selection so that both events reach the local server.
    Collector collector;
    QSignalSpy changed(&viewSettings, &ViewSettings::selectedAppearanceRawChanged);
    debugCopy.selectAppearance(pet(u"sprout"_s));
    EXPECT_EQ(settings.readString(SettingsKeys::appearance), u"sprout"_s);
    // Every copy of the view sees the new pet at once.
    EXPECT_EQ(mainCopy.selectedAppearance(), pet(u"sprout"_s));
    EXPECT_TRUE(debugCopy.alertPulse());
    EXPECT_EQ(changed.count(), 1);

    debugCopy.selectAppearance(pet(u"sprout"_s));
    // The stored value did not change, so there is no second signal, yet the choice is reported
    // again and the collector ends with two events.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(collector.events(), (QStringList{u"pet_select"_s, u"pet_select"_s}));
}

TEST_F(PetPickerModelTest, aPreviewThePetCannotPlayIsDroppedOneItCanPlayStays)
{
    struct Case {
        PetAnimationAction preview;
        QString to;
        std::optional<PetAnimationAction> after;
    };
    // The drawn mascot plays idle, happy and sad only.
    for (const Case &c : {Case{PetAnimationAction::waving, u"robot"_s, std::nullopt},
                          Case{PetAnimationAction::happy, u"robot"_s, PetAnimationAction::happy},
                          Case{PetAnimationAction::waving, u"sprout"_s, PetAnimationAction::waving}}) {
        // The preview is set before the pet is chosen, because choosing is the step that drops an
        // action the new pet lacks. Setting it anew also keeps one case from affecting the next.
        debugState.setPreviewAction(c.preview);
        debugCopy.selectAppearance(pet(c.to));
        EXPECT_EQ(debugState.previewAction(), c.after) << PetAnimationActions::rawValue(c.preview).toStdString() << " → "
                                                       << c.to.toStdString();
    }
}

TEST_F(PetPickerModelTest, theTabStartsOnAllIsNotKeptAndFiltersInCatalogueOrder)
{
    EXPECT_EQ(debugCopy.selectedPetCatalogTab(), PetCatalogTab::all);
    EXPECT_EQ(debugCopy.filteredPetAppearances(), PetAppearance::availableCases());
    QSignalSpy switched(&debugCopy, &MainViewModel::selectedPetCatalogTabChanged);
    debugCopy.setSelectedPetCatalogTab(PetCatalogTab::anime);
    debugCopy.setSelectedPetCatalogTab(PetCatalogTab::anime);
    // Selecting the tab that is already open emits nothing, so two calls give one signal.
    EXPECT_EQ(switched.count(), 1);
    EXPECT_EQ(debugCopy.filteredPetAppearances(), debugCopy.filteredPetAppearances(PetCatalogTab::anime));
    // The other copy, and a new one, keep their own tab.
    EXPECT_EQ(mainCopy.selectedPetCatalogTab(), PetCatalogTab::all);
    // A fresh copy over the same settings starts on the full list, which shows that the tab lives
    // in the view model and not in the shared settings.
    EXPECT_EQ(MainViewModel(store, debugState, viewSettings, true).selectedPetCatalogTab(), PetCatalogTab::all);
}

TEST_F(PetPickerModelTest, theReturnSourceMarksTheMockInTheDebugCopyAndTheLockInBoth)
{
    struct Case {
        bool mocking;
        bool locked;
        ReturnSource main;
        ReturnSource debug;
    };
    using S = ReturnSource;
    // With both flags on, the debug copy reports the mock and the main copy the lock. Mocking
    // alone leaves the main copy live.
    for (const Case &c : {Case{false, false, S::live, S::live}, Case{true, false, S::live, S::mocked},
                          Case{false, true, S::locked, S::locked}, Case{true, true, S::locked, S::mocked}}) {
        debugState.setMockingReturn(c.mocking);
        debugState.setOverrideEnabled(c.locked);
        EXPECT_EQ(mainCopy.returnSource(), c.main) << c.mocking << c.locked;
        EXPECT_EQ(debugCopy.returnSource(), c.debug) << c.mocking << c.locked;
    }
}

TEST_F(PetPickerModelTest, screenReadersHearThatAReturnIsLockedAndWhichActionIsPreviewed)
{
    debugState.setOverrideValue(3.2);
    debugState.setOverrideEnabled(true);
    debugState.setPreviewAction(PetAnimationAction::happy);
    // The compact label leaves out the preview. The window description puts the pet's name in
    // front and the previewed action at the end.
    EXPECT_EQ(mainCopy.compactAccessibilityLabel(), u"上涨宠物，总收益 +3.20%（已锁定演示收益）"_s);
    EXPECT_EQ(mainCopy.windowAccessibleDescription(),
              PetAppearance::robot().name() + u"，上涨宠物，总收益 +3.20%（已锁定演示收益），预览动作：开心"_s);
}

TEST_F(PetPickerModelTest, closingThePanelEndsDebuggingThenClosesTheDebugWindow)
{
    QStringList closed;
    // Starts as true so that the check below fails if the closer is never called.
    bool mockingWhenClosed = true;
    debugCopy.setWindowCloser([&](const QString &id) {
        closed.append(id);
        // Reads the state at the moment of closing, which proves the order: mocking has ended
        // before the window is asked to close.
        mockingWhenClosed = debugState.isMockingReturn();
    });
    debugState.setMockingReturn(true);
    debugState.setPreviewAction(PetAnimationAction::sad);
    debugCopy.closeDebugPanel();
    EXPECT_EQ(closed, QStringList{u"pet-debug"_s});
    EXPECT_FALSE(mockingWhenClosed);
    EXPECT_EQ(debugState.previewAction(), std::nullopt);
}

TEST_F(PetPickerModelTest, theShopListsEveryPickablePetAndMarksTheOneInUse)
{
    viewSettings.setSelectedAppearanceRaw(u"sprout"_s);
    const QColor gain = PriceColors::gainColor(PriceColorStyle::redUpGreenDown);
    const QList<PetShop::Card> cards = PetShop::cards(mainCopy);
    ASSERT_EQ(cards.size(), PetAppearance::availableCases().size());
    int inUse = 0;
    for (int i = 0; i < cards.size(); ++i) {
        const PetShop::Card &card = cards[i];
        // Cards follow the order of the catalogue, so index i must name the same pet in both
        // lists.
        EXPECT_EQ(card.pet, PetAppearance::availableCases()[i]);
        if (card.pet == pet(u"sprout"_s)) {
            ++inUse;
            EXPECT_EQ(card.buttonTitle, u"使用中"_s);
            EXPECT_FALSE(card.buttonEnabled);
            EXPECT_EQ(card.buttonTint, DebugPanel::gray());
            // rgb() leaves out the alpha, so hue and opacity are checked apart. The alpha gets a
            // tolerance because QColor stores it as an integer, not as the exact 0.8.
            EXPECT_EQ(card.outline.rgb(), gain.rgb());
            EXPECT_NEAR(card.outline.alphaF(), 0.8, 0.01);
        } else {
            EXPECT_EQ(card.buttonTitle, u"免费使用"_s);
            EXPECT_TRUE(card.buttonEnabled);
            EXPECT_EQ(card.buttonTint, gain);
            EXPECT_NEAR(card.outline.alphaF(), 0.08, 0.01);
        }
    }
    // Guards against a loop that passes without having met the chosen pet.
    EXPECT_EQ(inUse, 1);
}

TEST_F(PetPickerModelTest, shopPreviewsTakeTheShownMoodWithoutReactionsAndSlowDownOnlyWhileThrottled)
{
    debugState.setOverrideValue(-2.5);
    debugState.setOverrideEnabled(true);
    // The preview is a snapshot taken from the main copy, so it is built again after each change
    // to the session below.
    const PetShop::Preview preview = PetShop::preview(mainCopy);
    EXPECT_EQ(preview.mood, PetMood::bear);
    EXPECT_EQ(preview.returnRate, -2.5);
    EXPECT_FALSE(preview.returnAnimationEnabled);
    EXPECT_FALSE(preview.showsReturnChangeBubble);
    EXPECT_FALSE(preview.throttled) << "active and visible: the full frame rate";
    store.session().setIsAppActive(false);
    store.session().setIsPetWindowVisible(false);
    EXPECT_TRUE(PetShop::preview(mainCopy).throttled);
    // The app is active again but the pet window is still marked hidden, so this step shows that
    // sleep throttles despite an active app.
    store.session().setIsAppActive(true);
    store.session().setIsSystemAsleep(true);
    EXPECT_TRUE(PetShop::preview(mainCopy).throttled);
    // The last card is not the pet in use, whose button would be gray, so its tint shows the
    // falling mood of the locked -2.5.
    EXPECT_EQ(PetShop::cards(mainCopy).last().buttonTint, PriceColors::lossColor(PriceColorStyle::redUpGreenDown));
}
