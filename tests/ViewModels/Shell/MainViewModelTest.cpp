/*
 * Checks what the main view model derives from the store, the debug state and the view settings:
 * return text, mood, badge colours, pet choice, window size and accessible texts. Two view models
 * share those three objects and differ in their debug flag, so one change can be compared in the
 * pet's own copy and in the debug copy. Tests write to the shared objects, or call a view model
 * that writes to them, and then read the result back. Quotes come from the fixture's helper, and
 * timed behaviour moves only when the fixture's clock is advanced.
 */
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/MarketFormatting.h"
#include "Pet/ImportedPetRegistry.h"

#include "ViewModels/MainViewTestSupport.h"

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

class MainViewModelTest : public MainViewFixture {
protected:
    // The registry is static, so a pet configured by one test would still be registered in the
    // next without this reset.
    void TearDown() override { ImportedPetRegistry::configure({}, QString()); }

    // The callback records the id of each window asked for. It may run only after construction,
    // because opened is declared below and does not exist yet while mainCopy is being built.
    MainViewModel mainCopy{store, debugState, viewSettings, false, [this](const QString &id) { opened.append(id); }};
    MainViewModel debugCopy{store, debugState, viewSettings, true};
    QStringList opened;
};

} // namespace

TEST(MarketFormatting, percentSignsOnlyGainsAndWritesTwoDecimals)
{
    // The sign follows the value before rounding: 0.004 is written as +0.00% and -0.004 as -0.00%,
    // while an exact 0 has no sign.
    const std::pair<double, QString> cases[] = {
        {0, u"0.00%"_s}, {0.004, u"+0.00%"_s}, {-0.004, u"-0.00%"_s}, {1.5, u"+1.50%"_s}, {-12.345, u"-12.35%"_s},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(MarketFormatting::percent(value), text) << value;
    EXPECT_EQ(MarketFormatting::percent(std::optional<double>()), u"--"_s);
}

TEST_F(MainViewModelTest, theMockCountsOnlyInTheDebugCopyAndTheLockInBoth)
{
    // Only the first holding gets a quote, and the total is still its full 1.25%: holdings without
    // a quote do not dilute it.
    quote(store.holdings().positions().first(), 1.25);
    struct Case {
        bool mocking;
        bool locked;
        QString mainText;
        QString debugText;
    };
    debugState.setMockReturnRate(3.5);
    debugState.setOverrideValue(-2);
    // The debug copy takes the mock first, then the lock, then the live return; the main copy
    // skips the mock. With both switches on they therefore differ: -2.00% in the main copy, +3.50%
    // in the debug copy.
    for (const Case &c : {Case{false, false, u"+1.25%"_s, u"+1.25%"_s}, Case{true, false, u"+1.25%"_s, u"+3.50%"_s},
                          Case{true, true, u"-2.00%"_s, u"+3.50%"_s}, Case{false, true, u"-2.00%"_s, u"-2.00%"_s}}) {
        debugState.setMockingReturn(c.mocking);
        debugState.setOverrideEnabled(c.locked);
        EXPECT_EQ(mainCopy.displayReturnText(), c.mainText) << c.mocking << c.locked;
        EXPECT_EQ(debugCopy.displayReturnText(), c.debugText) << c.mocking << c.locked;
    }
}

TEST_F(MainViewModelTest, withoutAQuoteThePetShowsAFlatDayAndDashes)
{
    // The optional value keeps "no quote" apart from a flat day, while displayReturn turns it into
    // 0. The mood is built on that 0 and is bull, but the text still shows dashes.
    EXPECT_EQ(mainCopy.displayReturnValue(), std::nullopt);
    EXPECT_EQ(mainCopy.displayReturn(), 0);
    EXPECT_EQ(mainCopy.displayReturnText(), u"--"_s);
    EXPECT_EQ(mainCopy.mood(), PetMood::bull);
    EXPECT_EQ(mainCopy.statusText(), u"行情更新中，先别急着下判断"_s);
    EXPECT_EQ(mainCopy.compactAccessibilityLabel(), u"上涨宠物，总收益 --"_s);
    const QColor dimmed = mainCopy.compactReturnBadgeColor();
    EXPECT_EQ(dimmed.rgb() & 0xFFFFFF, 0xFFFFFFu);
    // The two opacities multiply to about 0.253; the tolerance absorbs the rounding of the stored
    // colour channel.
    EXPECT_NEAR(dimmed.alphaF(), 0.46 * 0.55, 0.01);
}

TEST_F(MainViewModelTest, theStatusSentenceFollowsTheBands)
{
    debugState.setOverrideEnabled(true);
    // Values on both sides of the limits pin down which band owns each limit: 5, 2, 1 and 0 belong
    // to the band above them, but -3 still belongs to the milder band, and only -3.01 asks for
    // comfort.
    const std::pair<double, QString> cases[] = {
        {5, u"财迷小牛开心到冒金光了"_s}, {4.99, u"小牛开心得蹦起来了"_s}, {2, u"小牛开心得蹦起来了"_s},
        {1, u"小牛开始微笑了"_s},          {0.99, u"小牛平静地陪着你"_s},  {0, u"小牛平静地陪着你"_s},
        {-0.01, u"小熊今天有点紧张"_s},    {-3, u"小熊今天有点紧张"_s},    {-3.01, u"小熊需要你的安慰"_s},
    };
    for (const auto &[value, sentence] : cases) {
        debugState.setOverrideValue(value);
        EXPECT_EQ(mainCopy.statusText(), sentence) << value;
    }
}

TEST_F(MainViewModelTest, theBadgeIsRedWhenTheReturnPointsTheRedWayElseTheBadgeGreen)
{
    const QColor red = QColor::fromRgbF(1.0f, 0.28f, 0.30f);
    const QColor green = MainViewModel::compactReturnBadgeGreen();
    debugState.setOverrideEnabled(true);
    struct Case {
        PriceColorStyle style;
        double value;
        QColor colour;
        double alpha;
    };
    // Zero counts as a gain, so it is red where red means up and green where green means up. The
    // opacity goes with the colour: 0.9 for red, 1.0 for green.
    const Case cases[] = {
        {PriceColorStyle::redUpGreenDown, 0.5, red, 0.9},  {PriceColorStyle::greenUpRedDown, 0.5, green, 1.0},
        {PriceColorStyle::redUpGreenDown, -0.5, green, 1.0}, {PriceColorStyle::greenUpRedDown, -0.5, red, 0.9},
        {PriceColorStyle::redUpGreenDown, 0, red, 0.9},    {PriceColorStyle::greenUpRedDown, 0, green, 1.0},
    };
    for (const Case &c : cases) {
        store.preferences().setPriceColorStyle(c.style);
        debugState.setOverrideValue(c.value);
        const QColor badge = mainCopy.compactReturnBadgeColor();
        EXPECT_EQ(badge.rgb(), c.colour.rgb()) << c.value << int(c.style);
        EXPECT_NEAR(badge.alphaF(), c.alpha, 0.01) << c.value << int(c.style);
    }
}

TEST_F(MainViewModelTest, anUnknownOrUnselectablePetFallsBackToTheMascotWithoutRewritingTheSetting)
{
    ImportedPetRecord imported;
    imported.id = u"pixelcat"_s;
    imported.name = u"像素猫"_s;
    imported.frameCounts = {{u"idle"_s, 6}};
    // Registering the pet shows that being known is not enough: pixelcat still falls back to the
    // robot because it is not among the selectable pets.
    ImportedPetRegistry::configure({imported}, QString());
    const QString selectable = PetAppearance::availableCases().last().rawValue();
    const std::pair<QString, QString> cases[] = {
        {u"no-such-pet"_s, u"robot"_s}, {QString(), u"robot"_s}, {u"pixelcat"_s, u"robot"_s},
        {u"mech"_s, u"robot"_s},        {selectable, selectable},
    };
    for (const auto &[stored, shown] : cases) {
        viewSettings.setSelectedAppearanceRaw(stored);
        EXPECT_EQ(mainCopy.selectedAppearance().rawValue(), shown) << stored.toStdString();
        // A second Settings object on the same file proves that the raw choice was stored as
        // given, even while another pet is shown in its place.
        EXPECT_EQ(Settings(settings.filePath()).readString(SettingsKeys::appearance), stored);
    }
}

TEST_F(MainViewModelTest, catalogueTabsPartitionTheSelectablePetsInOrder)
{
    const QList<PetAppearance> all = mainCopy.filteredPetAppearances(PetCatalogTab::all);
    EXPECT_EQ(all, PetAppearance::availableCases());
    QList<PetAppearance> merged;
    for (PetCatalogTab tab : {PetCatalogTab::character, PetCatalogTab::anime, PetCatalogTab::cute}) {
        const QList<PetAppearance> part = mainCopy.filteredPetAppearances(tab);
        EXPECT_FALSE(part.isEmpty()) << Enum::rawValue(tab).toStdString();
        merged += part;
    }
    // Equal sizes together with a count of 1 for each pet mean that no pet is missing from the
    // tabs, listed twice or added by them.
    ASSERT_EQ(merged.size(), all.size());
    for (const PetAppearance &pet : all)
        EXPECT_EQ(merged.count(pet), 1) << pet.rawValue().toStdString();
    // Each tab keeps the order of the whole list.
    for (PetCatalogTab tab : {PetCatalogTab::character, PetCatalogTab::anime, PetCatalogTab::cute}) {
        // Starting at -1 lets a pet at index 0 pass, while a pet absent from the whole list, whose
        // indexOf is also -1, fails.
        qsizetype last = -1;
        for (const PetAppearance &pet : mainCopy.filteredPetAppearances(tab)) {
            EXPECT_GT(all.indexOf(pet), last);
            last = all.indexOf(pet);
        }
    }
}

TEST_F(MainViewModelTest, thePetsIdentityChangesWithEveryRestartCause)
{
    const auto upper = [](const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); };
    // The identity joins the debug action token, the price alert token and the source of the shown
    // return. The prefix is taken once, so the later comparison also shows that choosing a
    // position leaves both tokens unchanged.
    const QString prefix = upper(debugState.actionToken()) + u'-' + upper(store.news().priceAlertAnimationToken()) + u'-';
    EXPECT_EQ(mainCopy.activePetViewID(), prefix + u"totalPortfolio-total"_s);

    const Position chosen = store.holdings().positions().at(1);
    store.setReturnDisplayPosition(chosen.id);
    EXPECT_EQ(mainCopy.activePetViewID(), prefix + u"selectedPosition-"_s + upper(chosen.id));

    const QString before = mainCopy.activePetViewID();
    debugState.restartAnimation();
    EXPECT_NE(mainCopy.activePetViewID(), before);
}

TEST_F(MainViewModelTest, aPriceAlertForcesTheRunOverTheDebugPreview)
{
    debugState.setPreviewAction(PetAnimationAction::jump);
    EXPECT_EQ(mainCopy.activePetPreviewAction(), PetAnimationAction::jump);
    store.news().setIsPriceAlertAnimating(true);
    EXPECT_EQ(mainCopy.activePetPreviewAction(), PetAnimationAction::run);
    store.news().setIsPriceAlertAnimating(false);
    EXPECT_EQ(mainCopy.activePetPreviewAction(), PetAnimationAction::jump);
}

TEST_F(MainViewModelTest, theBubbleNeedsTheSwitchOn)
{
    store.preferences().setReturnChangeBubbleEnabled(false);
    EXPECT_FALSE(mainCopy.shouldShowReturnChangeBubble());
    store.preferences().setReturnChangeBubbleEnabled(true);
    // With the switch on, the market decides, so the expectation is the store's own answer and not
    // a fixed value.
    EXPECT_EQ(mainCopy.shouldShowReturnChangeBubble(), store.isReturnBubbleMarketOpen());
}

TEST_F(MainViewModelTest, theDebugControlsWriteThroughTheDebugState)
{
    QSignalSpy resized(&mainCopy, &MainViewModel::compactWindowSizeChanged);
    // The scale is capped at 2.0. Each whole step of scale adds 116 px to both sides, so the
    // window goes from 208 × 220 at scale 1 to 324 × 336, announced by a single signal.
    mainCopy.setAppearanceScale(3.0);
    EXPECT_EQ(mainCopy.selectedAnimationSettings().scale, 2.0);
    EXPECT_EQ(mainCopy.compactWindowSize(), QSize(324, 336));
    ASSERT_EQ(resized.count(), 1);
    EXPECT_EQ(resized.first().first().toSize(), QSize(324, 336));

    mainCopy.setSpeedMultiplier(1.5);
    EXPECT_EQ(debugState.speedMultiplier(), 1.5);

    // The rate already is 0.8 when setMockReturn is called, so this catches an early return on an
    // unchanged value that would leave mocking off.
    debugState.setMockReturnRate(0.8);
    mainCopy.setMockReturn(0.8);
    EXPECT_TRUE(debugState.isMockingReturn());
}

TEST_F(MainViewModelTest, theDebugButtonStartsMockingAtTheTotalReturnUnlessAlreadyMocking)
{
    quote(store.holdings().positions().first(), 2.0);
    mainCopy.hover().setHoveringCompact(true);
    mainCopy.openDebugPanel();
    EXPECT_FALSE(mainCopy.hover().hoveringCompact());
    EXPECT_TRUE(debugState.isMockingReturn());
    EXPECT_DOUBLE_EQ(debugState.mockReturnRate(), store.totalReturn());
    EXPECT_EQ(opened, QStringList{u"pet-debug"_s});

    debugState.setMockReturnRate(-4);
    // Mocking is on by now, so opening the panel again must keep the -4 and not go back to the
    // total return.
    mainCopy.openDebugPanel();
    EXPECT_DOUBLE_EQ(debugState.mockReturnRate(), -4);

    mainCopy.openPreferences();
    EXPECT_EQ(opened.last(), u"preferences"_s);
}

TEST_F(MainViewModelTest, closingTheDebugWindowEndsMockingAndThePreview)
{
    quote(store.holdings().positions().first(), 1.0);
    debugState.setMockingReturn(true);
    // A rate of 7 is far from the quoted total, so the last check fails unless the reset really
    // writes the total return back.
    debugState.setMockReturnRate(7);
    debugState.setPreviewAction(PetAnimationAction::waving);
    debugCopy.resetDebugState();
    EXPECT_FALSE(debugState.isMockingReturn());
    EXPECT_EQ(debugState.previewAction(), std::nullopt);
    EXPECT_DOUBLE_EQ(debugState.mockReturnRate(), store.totalReturn());
}

TEST_F(MainViewModelTest, theMotionPulseLastsUntilOnePointOneSecondsAfterTheLastRequest)
{
    debugState.restartAnimation();
    EXPECT_TRUE(mainCopy.alertPulse());
    EXPECT_TRUE(debugCopy.alertPulse());
    clock.advance(500ms);
    debugState.restartAnimation();
    // This is 1500 ms after the first request but only 1000 ms after the second, so a pulse that
    // still runs proves the second request restarted the wait. Another 100 ms completes the 1.1
    // seconds.
    clock.advance(1000ms);
    EXPECT_TRUE(mainCopy.alertPulse());
    clock.advance(100ms);
    EXPECT_FALSE(mainCopy.alertPulse());
    EXPECT_FALSE(debugCopy.alertPulse());
}

TEST_F(MainViewModelTest, theNewsBadgeCountsItemsNotHiddenUpToNine)
{
    QList<StockNews> items;
    for (int i = 0; i < 12; ++i)
        items.append(StockNews{u"cls-%1"_s.arg(i), u"快讯"_s, u"标题"_s, QString(), std::nullopt, QDateTime(), false});
    // Three items with one hidden leave 2. With all twelve, cls-1 is still hidden, which leaves
    // 11, and the badge stops at 9.
    store.news().setNewsItems(items.mid(0, 3));
    store.news().setHiddenNewsIDs({u"cls-1"_s});
    EXPECT_EQ(mainCopy.newsBadgeCount(), 2);
    store.news().setNewsItems(items);
    EXPECT_EQ(mainCopy.newsBadgeCount(), 9);
    store.news().setNewsItems({});
    EXPECT_EQ(mainCopy.newsBadgeCount(), 0);
}

TEST_F(MainViewModelTest, accessibleTextsNameTheMoodLabelAndReturn)
{
    quote(store.holdings().positions().first(), -1.25);
    EXPECT_EQ(mainCopy.compactAccessibilityLabel(), u"下跌宠物，总收益 -1.25%"_s);
    EXPECT_EQ(mainCopy.windowAccessibleDescription(),
              PetAppearance::robot().name() + u"，下跌宠物，总收益 -1.25%"_s);
    // A price alert's run is said, over any previewed action.
    debugState.setPreviewAction(PetAnimationAction::waving);
    store.news().triggerPriceAlertAnimation();
    EXPECT_EQ(mainCopy.windowAccessibleDescription(),
              PetAppearance::robot().name() + u"，下跌宠物，总收益 -1.25%，价格提醒：奔跑"_s);
}
