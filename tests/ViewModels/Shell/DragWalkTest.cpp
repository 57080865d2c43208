/*
 * Feeds window x positions and button states to a DragWalk and checks the direction it reports: 1
 * for right, -1 for left, 0 for standing. Button state reaches the walker through a callback and
 * time through the fixture's clock, so a release shows only after the clock is advanced.
 */
#include "ViewModels/Shell/DragWalk.h"

#include "ViewModels/MainViewTestSupport.h"

using namespace std::chrono_literals;

namespace {

class DragWalkTest : public MainViewFixture {
protected:
    // Moves the window to each x in turn with the button held.
    void dragThrough(std::initializer_list<double> xs)
    {
        pressed = true;
        for (double x : xs)
            walk.handleWindowMove(true, x);
    }

    bool pressed = false;
    // The callback reads pressed each time it is called, so a test releases the button just by
    // clearing the flag.
    DragWalk walk{[this] { return pressed; }};
};

} // namespace

TEST_F(DragWalkTest, aSidewaysDragWalksThatWayUntilShortlyAfterTheRelease)
{
    dragThrough({100});
    EXPECT_EQ(walk.walkDirection(), 0);
    dragThrough({105});
    EXPECT_EQ(walk.walkDirection(), 1);
    // Holding still keeps walking.
    clock.advance(2s);
    EXPECT_EQ(walk.walkDirection(), 1);
    pressed = false;
    clock.advance(50ms);
    EXPECT_EQ(walk.walkDirection(), 0);
    EXPECT_EQ(walk.lastWindowX(), std::nullopt);
}

TEST_F(DragWalkTest, smallStepsNeverWalkAndATurnFlipsTheDirection)
{
    // Half-pixel steps do not add up: the window ends 2.5 px to the right and still no walk
    // starts.
    dragThrough({100, 100.5, 101, 101.5, 102, 102.5});
    EXPECT_EQ(walk.walkDirection(), 0);
    dragThrough({110, 120, 118});
    EXPECT_EQ(walk.walkDirection(), -1);
    // Up and down only: the direction stays as it was.
    dragThrough({118, 118});
    EXPECT_EQ(walk.walkDirection(), -1);
}

TEST_F(DragWalkTest, movesWithoutTheButtonOrOfOtherWindowsEndTheSampling)
{
    dragThrough({100});
    walk.handleWindowMove(false, 500);
    // Had the sample at 100 survived the other window's move, this 10 px step would have started a
    // walk to the right.
    dragThrough({110});
    EXPECT_EQ(walk.walkDirection(), 0);
    pressed = false;
    walk.handleWindowMove(true, 130);
    EXPECT_EQ(walk.lastWindowX(), std::nullopt);
    EXPECT_EQ(walk.walkDirection(), 0);
}

TEST_F(DragWalkTest, stoppingMidWalkStandsThePetAtOnceAndThePendingTickDoesNothing)
{
    dragThrough({100, 110});
    walk.stop();
    EXPECT_EQ(walk.walkDirection(), 0);
    dragThrough({200});
    clock.advance(1s);
    EXPECT_EQ(walk.walkDirection(), 0);
    EXPECT_EQ(walk.lastWindowX(), 200);
}
