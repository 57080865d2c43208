/*
 * Checks when hovering opens and closes the compact window's positions card, toolbar and
 * interaction guide. The tests feed pointer changes for the pet, the window and the cards into one
 * state object, then move a test clock to the edge of each delay. After the pointer has left, the
 * toolbar goes at 200 ms and the card at 450 ms. News, window moves and the always-visible setting
 * override these rules, and each has its own tests.
 */
#include "ViewModels/Compact/CompactHoverState.h"

#include "ViewModels/MainViewTestSupport.h"

using namespace std::chrono_literals;

namespace {

class CompactHoverStateTest : public MainViewFixture {
protected:
    // The pointer comes in over the pet from outside the window.
    void enterPet()
    {
        // The window comes before the pet because a pointer from outside crosses it first;
        // leaveWindow() undoes the two in reverse.
        hover.updateCompactPopoverHostHover(true);
        hover.updateCompactPetHover(true);
    }
    void leaveWindow()
    {
        hover.updateCompactPetHover(false);
        hover.updateCompactPopoverHostHover(false);
    }

    // Built on the fixture's own view settings, so a setting changed during a test reaches it.
    CompactHoverState hover{viewSettings};
};

} // namespace

TEST_F(CompactHoverStateTest, hoveringThePetOpensTheCardAndTheToolbarWhichCloseAfterTheirDelays)
{
    enterPet();
    EXPECT_TRUE(hover.hoveringCompact());
    EXPECT_TRUE(hover.showsCompactToolbar());
    leaveWindow();
    // Both delays run from the moment of leaving: 199 + 1 = 200 ms closes the toolbar, and 249 + 1
    // more makes 450 ms for the card.
    clock.advance(199ms);
    EXPECT_TRUE(hover.showsCompactToolbar());
    clock.advance(1ms);
    EXPECT_FALSE(hover.showsCompactToolbar());
    clock.advance(249ms);
    EXPECT_TRUE(hover.hoveringCompact());
    clock.advance(1ms);
    EXPECT_FALSE(hover.hoveringCompact());
}

TEST_F(CompactHoverStateTest, comingBackWithinTheDelayKeepsTheCardOpen)
{
    // Back over the pet, over the empty window, or over the card itself.
    const std::function<void(CompactHoverState &)> returns[] = {
        [](CompactHoverState &h) { h.updateCompactPetHover(true); },
        [](CompactHoverState &h) { h.updateCompactPopoverHostHover(true); },
        [](CompactHoverState &h) { h.updateCompactPositionsHover(true); },
    };
    for (const auto &comeBack : returns) {
        enterPet();
        leaveWindow();
        // 300 ms is past the toolbar's delay but short of the card's 450 ms. The extra second
        // after the return would expose a close that had not been cancelled.
        clock.advance(300ms);
        comeBack(hover);
        clock.advance(1s);
        EXPECT_TRUE(hover.hoveringCompact());
        // Each case raises a different flag, so all three are lowered to start the next one with
        // the card closed.
        hover.updateCompactPetHover(false);
        hover.updateCompactPopoverHostHover(false);
        hover.updateCompactPositionsHover(false);
        clock.advance(450ms);
        EXPECT_FALSE(hover.hoveringCompact());
    }
}

TEST_F(CompactHoverStateTest, fromThePetToTheEmptyAreaTheCardStaysAndTheToolbarToo)
{
    enterPet();
    hover.updateCompactPetHover(false);
    // Only the pet was left. The window hover is still up, and two seconds outlast both delays.
    clock.advance(2s);
    EXPECT_TRUE(hover.hoveringCompact());
    // The toolbar fills the window: being over the window is being over it.
    EXPECT_TRUE(hover.showsCompactToolbar());
    EXPECT_TRUE(hover.compactToolbarHovering());
    hover.updateCompactPopoverHostHover(false);
    clock.advance(450ms);
    EXPECT_FALSE(hover.hoveringCompact());
    EXPECT_FALSE(hover.showsCompactToolbar());
}

TEST_F(CompactHoverStateTest, withTheNewsCardOpenHoverDoesNotOpenTheCardAndTheToolbarStays)
{
    enterPet();
    // Closes the card by hand, so that a later opening could only come from the second enterPet().
    hover.setHoveringCompact(false);
    hover.setShowingNews(true);
    leaveWindow();
    enterPet();
    EXPECT_FALSE(hover.hoveringCompact());
    leaveWindow();
    // Far beyond the 200 ms delay: the open news card alone holds the toolbar here.
    clock.advance(5s);
    EXPECT_TRUE(hover.showsCompactToolbar());

    // Closing the card lets the toolbar go and forgets the card's hover.
    hover.updateCompactNewsHover(true);
    // The pointer has not reported leaving the news card. A flag kept after the close would hold
    // the toolbar, since hovering that card does so.
    hover.setShowingNews(false);
    EXPECT_FALSE(hover.compactNewsHovering());
    clock.advance(200ms);
    EXPECT_FALSE(hover.showsCompactToolbar());
}

TEST_F(CompactHoverStateTest, pointerOverTheNewsCardKeepsTheToolbar)
{
    enterPet();
    leaveWindow();
    // The pointer reaches the news card halfway through the toolbar's 200 ms. That close must not
    // go through, and a full 200 ms counts again once the card is left.
    clock.advance(100ms);
    hover.updateCompactNewsHover(true);
    clock.advance(1s);
    EXPECT_TRUE(hover.showsCompactToolbar());
    hover.updateCompactNewsHover(false);
    clock.advance(200ms);
    EXPECT_FALSE(hover.showsCompactToolbar());
}

TEST_F(CompactHoverStateTest, closingTheCardForgetsItsHoverSoALaterCloseIsNotBlocked)
{
    enterPet();
    hover.updateCompactPositionsHover(true);
    // The positions hover is not lowered by any later call in this test. If closing the card kept
    // it, the card would still be open after the 450 ms below.
    hover.setHoveringCompact(false);
    EXPECT_FALSE(hover.compactPositionsHovering());
    hover.updateCompactPopoverHostHover(true);
    hover.updateCompactPetHover(false);
    hover.updateCompactPopoverHostHover(false);
    clock.advance(450ms);
    EXPECT_FALSE(hover.hoveringCompact());
}

TEST_F(CompactHoverStateTest, theAlwaysVisibleSettingKeepsTheToolbarWhateverTheHover)
{
    viewSettings.setCompactToolbarAlwaysVisible(true);
    EXPECT_TRUE(hover.showsCompactToolbar());
    enterPet();
    leaveWindow();
    clock.advance(1s);
    EXPECT_TRUE(hover.showsCompactToolbar());
    // compactToolbarVisible() carries the hover part alone, while showsCompactToolbar() also takes
    // in the setting. With the hover part already down, switching the setting off hides the
    // toolbar at once, without a delay.
    EXPECT_FALSE(hover.compactToolbarVisible());
    viewSettings.setCompactToolbarAlwaysVisible(false);
    EXPECT_FALSE(hover.showsCompactToolbar());
}

TEST_F(CompactHoverStateTest, theGuideShowsOnceEverForThreeSecondsOrUntilThePetIsLeft)
{
    enterPet();
    EXPECT_TRUE(hover.showsInteractionGuide());
    // Read through a second Settings object on the same file, which shows that the flag was saved
    // and not just held in memory.
    EXPECT_EQ(Settings(settings.filePath()).readBool(SettingsKeys::compactInteractionGuideShown), true);
    hover.setDraggingCompactWindow(true);
    EXPECT_FALSE(hover.showsInteractionGuide());
    hover.setDraggingCompactWindow(false);
    // Dragging hid the guide without stopping its time: no time passed during the drag, so 2999 +
    // 1 ms completes the three seconds begun on entering.
    clock.advance(2999ms);
    EXPECT_TRUE(hover.showsInteractionGuide());
    clock.advance(1ms);
    EXPECT_FALSE(hover.showsInteractionGuide());

    hover.updateCompactPetHover(false);
    hover.updateCompactPetHover(true);
    EXPECT_FALSE(hover.showsInteractionGuide());
}

TEST_F(CompactHoverStateTest, leavingThePetHidesTheGuideAtOnce)
{
    enterPet();
    // One second is well inside the guide's three, so its end here can come only from leaving the
    // pet.
    clock.advance(1s);
    hover.updateCompactPetHover(false);
    EXPECT_FALSE(hover.showsInteractionGuide());
}

TEST_F(CompactHoverStateTest, whileTheWindowMovesThePositionsCardIsClosedAndHoverBringsItBackAfterwards)
{
    enterPet();
    ASSERT_TRUE(hover.hoveringCompact());
    hover.setMovingCompactWindow(true);
    // The move closes the card at once, without waiting for the 450 ms.
    EXPECT_FALSE(hover.hoveringCompact());
    // The pointer crosses the pet, the window and the card's old place meanwhile.
    hover.updateCompactPetHover(false);
    // Hover changes are still taken in during the move, though they open nothing. The release
    // below depends on them to know that the pointer is over the pet.
    hover.updateCompactPetHover(true);
    hover.updateCompactPopoverHostHover(true);
    hover.updateCompactPositionsHover(true);
    clock.advance(1s);
    EXPECT_FALSE(hover.hoveringCompact());
    // Released over the pet: the card opens again.
    hover.setMovingCompactWindow(false);
    EXPECT_TRUE(hover.hoveringCompact());

    // Released away from the window: it stays closed.
    hover.setMovingCompactWindow(true);
    leaveWindow();
    hover.setMovingCompactWindow(false);
    clock.advance(1s);
    EXPECT_FALSE(hover.hoveringCompact());

    // With the news card open the drag leaves the positions card closed too.
    enterPet();
    hover.setShowingNews(true);
    hover.setHoveringCompact(false);
    // The pet is still hovered, as in the first release above; the open news card makes the
    // difference.
    hover.setMovingCompactWindow(true);
    hover.setMovingCompactWindow(false);
    EXPECT_FALSE(hover.hoveringCompact());
    EXPECT_TRUE(hover.showingNews());
}
