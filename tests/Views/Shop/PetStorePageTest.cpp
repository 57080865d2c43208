/*
 * Drives a shown pet shop page through its buttons, keys and scroll bar, then reads the result
 * back from its cards, the settings and the previews. Each test gets a new model and page over the
 * state that MainViewFixture supplies, so a change to viewSettings, debugState or the session
 * reaches the cards through the model. Most checks follow the action directly, with no event loop
 * turn between, so the page has to update synchronously. The frame cache is the exception to the
 * fresh start: it is shared, and its test clears it first.
 */
#include "ViewModels/Shell/MainViewModel.h"
#include "Pet/Art/SkinFrames.h"
#include "Views/Kit/DebugControls.h"
#include "Views/Shop/PetStorePage.h"
#include "Views/Pet/AnimatedTallypupView.h"

#include "ViewModels/MainViewTestSupport.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

class PetStorePageTest : public MainViewFixture {
protected:
    void SetUp() override
    {
        // Whether a preview ticks depends on its being in view, so the page has to be on screen
        // and its queued events handled before a test looks.
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        QCoreApplication::processEvents();
    }

    // Asks the previews anew on each call and keeps the page's card order. The result is a
    // snapshot: call it again after scrolling or hiding.
    QList<PetShopCardView *> ticking()
    {
        QList<PetShopCardView *> out;
        for (PetShopCardView *card : page.cards())
            if (card->preview()->isTicking())
                out.append(card);
        return out;
    }

    // Declared before page, which is built from it; members are destroyed in reverse order, so the
    // model outlives the page.
    MainViewModel model{store, debugState, viewSettings, false};
    PetStorePage page{model};
};

} // namespace

TEST_F(PetStorePageTest, everyPickablePetHasACardAndTheOneInUseCannotBeTakenAgain)
{
    page.grab().save(QCoreApplication::applicationDirPath() + u"/pet-store-offscreen.png"_s);
    EXPECT_EQ(page.size(), QSize(440, 560));
    ASSERT_EQ(page.cards().size(), PetAppearance::availableCases().size());
    // No test code has chosen a pet yet, so the robot is in use by default.
    const PetShopCardView *robot = page.card(u"robot"_s);
    EXPECT_EQ(robot->useButton()->text(), u"使用中"_s);
    EXPECT_FALSE(robot->useButton()->isEnabled());
    EXPECT_EQ(page.cards().first()->useButton()->text(), u"免费使用"_s);
    // The visible text is the same on different cards, so the accessible name adds the pet's name
    // to tell them apart.
    EXPECT_EQ(page.cards().first()->useButton()->accessibleName(),
              u"免费使用："_s + PetAppearance::availableCases().first().name());
}

// The shelf is never cut by the sheet's bottom edge: its first view ends at a row of cards' edge, above a band
// of the sheet; the rest scrolls.
TEST_F(PetStorePageTest, theShelfsFirstViewEndsAtARowsEdgeAboveABandOfTheSheet)
{
    QScrollArea *shelf = page.shelf();
    const QWidget *content = shelf->widget();
    QList<int> rowBottoms;
    // Measured in the content's coordinates, so the scroll position does not matter. The point at
    // y = height lies just past the card's last pixel row: a card at y 0 that is 200 high gives
    // 200, which compares directly with the shelf's height.
    for (const PetShopCardView *card : page.cards())
        rowBottoms.append(card->mapTo(content, QPoint(0, card->height())).y());
    EXPECT_TRUE(rowBottoms.contains(shelf->height())) << shelf->height();
    const int band = page.height() - (shelf->y() + shelf->height());
    EXPECT_GE(band, 12);
    // With cards 200 high, a band from 12 to 211 passes; from 212 on, a further row could have
    // been shown.
    EXPECT_LT(band, 12 + page.cards().first()->height()) << "as many rows as fit";
    EXPECT_GT(shelf->verticalScrollBar()->maximum(), 0) << "the other rows scroll";
}

TEST_F(PetStorePageTest, takingAPetChoosesItAtOnceAndTheShopStaysOpen)
{
    PetShopCardView *first = page.cards().first();
    first->useButton()->click();
    EXPECT_EQ(viewSettings.selectedAppearanceRaw(), first->pet().rawValue());
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(first->useButton()->text(), u"使用中"_s);
    // Choosing one pet must also free the one used before, or two cards would read as in use.
    EXPECT_EQ(page.card(u"robot"_s)->useButton()->text(), u"免费使用"_s);
    EXPECT_TRUE(page.card(u"robot"_s)->useButton()->isEnabled());
}

TEST_F(PetStorePageTest, theCloseButtonAndEscapeAskTheHostToClose)
{
    QSignalSpy closing(&page, &PetStorePage::dismissRequested);
    page.closeButton()->click();
    QTest::keyClick(&page, Qt::Key_Escape);
    // The spy is not cleared between the two actions, so the count is the sum of one request from
    // the button and one from Escape.
    EXPECT_EQ(closing.count(), 2);
    EXPECT_EQ(page.closeButton()->accessibleName(), u"关闭"_s);
}

TEST_F(PetStorePageTest, onlyPreviewsInViewMoveAtTheReducedRateOnlyWhileThrottledAndNoneWhileHidden)
{
    const QList<PetShopCardView *> moving = ticking();
    ASSERT_FALSE(moving.isEmpty());
    // Some cards lie below the shelf's visible part, so a strict subset has to tick.
    EXPECT_LT(moving.size(), page.cards().size());
    EXPECT_TRUE(moving.contains(page.cards().first()));
    for (const PetShopCardView *card : moving)
        EXPECT_FALSE(card->preview()->pet().inputs().isThrottled);
    // Neither active nor visible: the program is throttled, and the previews with it.
    store.session().setIsAppActive(false);
    store.session().setIsPetWindowVisible(false);
    // Goes over all cards, not just the ticking ones, so a card scrolled into view later already
    // has the right rate.
    for (const PetShopCardView *card : page.cards())
        EXPECT_TRUE(card->preview()->pet().inputs().isThrottled);
    // The pet window is still marked as not visible here: an active app alone is enough to lift
    // the throttle.
    store.session().setIsAppActive(true);
    for (const PetShopCardView *card : page.cards())
        EXPECT_FALSE(card->preview()->pet().inputs().isThrottled);

    page.shelf()->verticalScrollBar()->setValue(page.shelf()->verticalScrollBar()->maximum());
    EXPECT_FALSE(ticking().contains(page.cards().first()));
    EXPECT_TRUE(ticking().contains(page.cards().last()));

    page.hide();
    EXPECT_TRUE(ticking().isEmpty());
}

TEST_F(PetStorePageTest, previewsDrawFromThePetsSharedFrameCache)
{
    // Builds a card of its own, outside the page. grab() renders the preview at once though it was
    // never shown, so its frames are in the cache when the lambda returns.
    auto paintedCard = [this] {
        auto card = std::make_unique<PetShopCardView>(*PetAppearance::fromRawValue(u"sprout"_s));
        card->setCard(PetShop::cards(model).first(), PetShop::preview(model), PriceColorStyle::redUpGreenDown);
        card->resize(190, 200);
        card->preview()->grab();
        return card;
    };
    // The cache outlives a single test, so frames left from earlier painting would make the count
    // below meaningless.
    SkinFrames::shared().clearCache();
    const auto first = paintedCard();
    const int frames = SkinFrames::shared().cachedFrames();
    EXPECT_GT(frames, 0);
    // Another preview of the same pet draws no frame of its own.
    const auto second = paintedCard();
    EXPECT_EQ(SkinFrames::shared().cachedFrames(), frames);
}

TEST_F(PetStorePageTest, aNegativeReturnGivesEveryPreviewTheBear)
{
    // The value goes in before the switch, so enabling the override shows -1.5 straight away.
    debugState.setOverrideValue(-1.5);
    debugState.setOverrideEnabled(true);
    for (const PetShopCardView *card : page.cards()) {
        EXPECT_EQ(card->preview()->mood(), PetMood::bear);
        EXPECT_EQ(card->preview()->returnRate(), -1.5);
    }
    // rgb() leaves out the alpha, so only the hue of the outline is compared and it may be
    // translucent.
    EXPECT_EQ(page.card(u"robot"_s)->outline().rgb(), PriceColors::lossColor(PriceColorStyle::redUpGreenDown).rgb());
}
