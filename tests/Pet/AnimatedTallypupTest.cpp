/*
 * Drives the animated pet with a fake clock and checks which action it plays and how far into it
 * it is. Inputs such as return, hover, alert and preview change the pet's state; a sampling tick
 * shared by all pets on screen compares the return with a stored baseline and may start a
 * reaction. displayedPlayback() then picks among preview, reaction, hover and the idle carousel.
 * Appearing on screen records the baseline, so the order of setOnScreen() and setReturnRate()
 * decides whether a change is seen.
 */
#include "Pet/AnimatedTallypup.h"

#include "Pet/ImportedPetRegistry.h"
#include "Pet/PetTime.h"
#include "fakes/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>

using A = PetAnimationAction;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

// A pet whose idle, waving, waiting and review have 6, 4, 6 and 6 frames.
PetAppearance carouselPet()
{
    // The registry is shared by the whole process and must hold the pet before fromRawValue() can
    // find it; TearDown empties it again.
    ImportedPetRegistry::configure({{u"tester"_s, u"测试"_s, u"测试用"_s,
                                     {{u"idle"_s, 6}, {u"waving"_s, 4}, {u"waiting"_s, 6}, {u"review"_s, 6}}}},
                                   QString());
    return *PetAppearance::fromRawValue(u"tester"_s);
}

class AnimatedTallypupTest : public ::testing::Test {
protected:
    // Speed multiplier and registry are global, so a test that changes either would otherwise
    // alter the timing or pets of the next.
    void TearDown() override
    {
        PetAnimTuning::setSpeedMultiplier(PetAnimTuning::defaultSpeedMultiplier);
        ImportedPetRegistry::configure({}, QString());
    }

    double now() const { return PetTime::seconds(clock.now()); }

    // Declared first: every pet below listens to its timers.
    FakeClock clock;
};

// The tolerance of a millisecond absorbs rounded expectations such as 9.3077.
void expectStep(const PlaybackStep &step, A action, double time)
{
    EXPECT_EQ(step.action, action);
    EXPECT_NEAR(step.time, time, 1e-3);
}

} // namespace

TEST_F(AnimatedTallypupTest, carouselDurationsAndPlaces)
{
    AnimatedTallypup pet(carouselPet());
    // One round lasts 1.5 + 1.0 + 1.5 + 2.3077 + 1.5 + 1.5 = 9.3077 s. At 2.7 s the first idle and
    // the wave (2.5 s) are over, which leaves 0.2 s in the second idle; 9.5 s is already in the
    // next round.
    const double expected[] = {1.5, 1.0, 1.5, 6 / 2.6, 1.5, 1.5};
    const A sequence[] = {A::idle, A::waving, A::idle, A::waiting, A::idle, A::review};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(pet.actionDuration(sequence[i]), expected[i], 1e-9);
    expectStep(pet.neutralPlayback(2.7), A::idle, 0.2);
    expectStep(pet.neutralPlayback(9.5), A::idle, 9.5 - 9.3077);
    expectStep(pet.neutralPlayback(0), A::idle, 0);
}

TEST_F(AnimatedTallypupTest, theRobotPlaysOnlyWhatItHas)
{
    AnimatedTallypup pet(PetAppearance::robot());
    // Each of the six places lasts 0.55 s on the robot, so a round takes 3.3 s. Places whose
    // action it lacks fall back to idle but keep their slot, so the time starts again at each one.
    for (double at = 0; at < 3.3; at += 0.55)
        expectStep(pet.neutralPlayback(at + 0.1), A::idle, 0.1);
    expectStep(pet.neutralPlayback(3.3 + 0.2), A::idle, 0.2);

    PetAnimationSettings happyAtRest;
    happyAtRest.primaryAction = A::happy;
    pet.setAnimationSettings(happyAtRest);
    // waving, waiting and review become the primary action when it can play it
    expectStep(pet.neutralPlayback(0.6), A::happy, 0.05);
    expectStep(pet.neutralPlayback(1.2), A::idle, 0.1);
}

TEST_F(AnimatedTallypupTest, durationsHaveFloors)
{
    AnimatedTallypup pet(carouselPet());
    PetAnimTuning::setSpeedMultiplier(0);
    EXPECT_NEAR(pet.actionDuration(A::idle), 60, 1e-9); // 6 frames at 0.1 a second
    // NaN takes the same floor as zero, so the duration stays finite.
    PetAnimTuning::setSpeedMultiplier(std::nan(""));
    EXPECT_NEAR(pet.actionDuration(A::idle), 60, 1e-9);
    PetAnimTuning::setSpeedMultiplier(100);
    // At this speed six frames would pass in far less than the 0.55 s minimum.
    EXPECT_NEAR(pet.actionDuration(A::idle), 0.55, 1e-9);
    EXPECT_NEAR(pet.actionDuration(A::crash), 0.55, 1e-9); // no frames counts as one
}

TEST_F(AnimatedTallypupTest, reactsToChangesAboveAHundredthOfABasisPoint)
{
    // The threshold itself is not a change: 0.0001 stays quiet and 0.00011 reacts, with the same
    // limit downwards.
    const struct {
        double to;
        std::optional<A> reaction;
    } cases[] = {
        {0.0001, std::nullopt}, {0.00011, A::jump}, {-0.0001, std::nullopt}, {-0.00011, A::failed}, {0, std::nullopt},
    };
    for (const auto &c : cases) {
        AnimatedTallypup pet(PetAppearance::fromRawValue(u"sprout"_s).value());
        pet.setOnScreen(true);
        // Set after the pet appeared, so the baseline is the earlier return of zero and the whole
        // value counts as the change.
        pet.setReturnRate(c.to);
        clock.advance(30s);
        EXPECT_EQ(pet.state().sampledChangeAction, c.reaction) << c.to;
        if (c.reaction)
            expectStep(pet.displayedPlayback(now()), *c.reaction, 0);
    }
}

TEST_F(AnimatedTallypupTest, aRiseOnTheRobotFallsThroughToItsPrimaryAction)
{
    AnimatedTallypup pet;
    pet.setOnScreen(true);
    pet.setReturnRate(1);
    clock.advance(30s);
    EXPECT_EQ(pet.state().sampledChangeAction, A::idle);
    pet.setReturnRate(-1);
    clock.advance(30s);
    EXPECT_EQ(pet.state().sampledChangeAction, A::idle); // neither failed nor sad is in its default settings' reach

    PetAnimationSettings roles;
    roles.positiveAction = A::happy;
    roles.negativeAction = A::sad;
    pet.setAnimationSettings(roles);
    // The baseline moved to -1 at the last tick, so 2 is a rise and plays the positive role.
    pet.setReturnRate(2);
    clock.advance(30s);
    EXPECT_EQ(pet.state().sampledChangeAction, A::happy);
}

TEST_F(AnimatedTallypupTest, theFirstReactionWaitsForTheSharedTick)
{
    AnimatedTallypup first(PetAppearance::fromRawValue(u"sprout"_s).value());
    first.setOnScreen(true); // the shared tick now falls every 3 s from here
    clock.advance(1s);
    AnimatedTallypup second(PetAppearance::fromRawValue(u"sprout"_s).value());
    second.setOnScreen(true);
    first.setReturnRate(1);
    second.setReturnRate(1);
    clock.advance(29s); // 30 s after the first appeared
    EXPECT_EQ(first.state().sampledChangeAction, A::jump);
    // The second pet appeared at 1 s, so at the 30 s tick it has been on screen for only 29 s and
    // must wait.
    EXPECT_FALSE(second.state().sampledChangeAction);
    clock.advance(2s);
    // At 32 s its own 30 s are over, but no tick has fallen since the one at 30 s.
    EXPECT_FALSE(second.state().sampledChangeAction);
    clock.advance(1s); // the first tick 30 s after it appeared: 33 s
    EXPECT_EQ(second.state().sampledChangeAction, A::jump);

    AnimatedTallypup slow(PetAppearance::fromRawValue(u"sprout"_s).value());
    slow.setReturnAnimationIntervalSeconds(45);
    // The interval is not taken over as given: 45 leads to a window of 30 s, while 60 is kept.
    EXPECT_EQ(slow.comparisonWindow(), 30);
    slow.setReturnAnimationIntervalSeconds(60);
    EXPECT_EQ(slow.comparisonWindow(), 60);
}

TEST_F(AnimatedTallypupTest, previewOutranksReactionWhichOutranksHover)
{
    AnimatedTallypup pet(PetAppearance::fromRawValue(u"sprout"_s).value());
    pet.setOnScreen(true);
    pet.setReturnRate(1);
    clock.advance(30s); // jump starts: 5 frames at 5 a second, 1 s
    clock.advance(200ms);
    pet.setHovered(true);
    expectStep(pet.displayedPlayback(now()), A::jump, 0.2);
    pet.setPreviewAction(A::review);
    expectStep(pet.displayedPlayback(now()), A::review, 0);
    pet.setPreviewAction(std::nullopt);
    // Now 1.1 s after the jump began. The reaction kept running under the preview, so it is over
    // and the hover shows.
    clock.advance(900ms);
    expectStep(pet.displayedPlayback(now()), A::waving, 0.9); // counted from when the preview ended
    pet.setHovered(false);
    // Leaving the hover starts the carousel again from its first idle.
    expectStep(pet.displayedPlayback(now()), A::idle, 0);
}

TEST_F(AnimatedTallypupTest, theCarouselRestartsAfterAReactionUnlessAHoverEndedMeanwhile)
{
    AnimatedTallypup pet(PetAppearance::fromRawValue(u"sprout"_s).value());
    pet.setOnScreen(true);
    pet.setReturnRate(-1);
    clock.advance(30s); // failed: 8 frames at 4 a second, 2 s
    const double reactionEnd = now() + 2;
    // The carousel's start is set ahead, to the moment the reaction will end, so idle begins at
    // its first frame.
    EXPECT_NEAR(pet.state().defaultSequenceStartedAt, reactionEnd, 1e-9);
    clock.advance(2500ms);
    expectStep(pet.displayedPlayback(now()), A::idle, 0.5);

    pet.setReturnRate(-2);
    // 30 + 2.5 + 27.5 = 60 s. The baseline is now -1, so -2 is another fall.
    clock.advance(27500ms); // the next window end
    ASSERT_EQ(pet.state().sampledChangeAction, A::failed);
    clock.advance(500ms);
    pet.setHovered(true);
    // The start becomes 60.5 s, replacing the reaction's end at 62 s. At 62.5 s the carousel is
    // therefore 2 s in, at the wave, and not 0.5 s into idle.
    pet.setHovered(false); // leaving the hover moves the carousel's start to now
    clock.advance(2s);
    expectStep(pet.displayedPlayback(now()), A::waving, 2.0 - 1.5); // idle took 1.5 s of the 2
}

TEST_F(AnimatedTallypupTest, inputChangesResetWhatTheyOwn)
{
    AnimatedTallypup pet(PetAppearance::fromRawValue(u"sprout"_s).value());
    pet.setAlerting(true); // before the pet was first shown: stored only
    EXPECT_EQ(pet.state().alertStartedAt, PetTime::distantPast);
    pet.setAlerting(false);
    pet.setOnScreen(true);
    clock.advance(5s);
    pet.setAlerting(true);
    EXPECT_EQ(pet.state().alertStartedAt, now());
    EXPECT_EQ(pet.state().actionStartedAt, now());
    clock.advance(1s);
    pet.setAlerting(false);
    EXPECT_EQ(pet.state().defaultSequenceStartedAt, now());

    pet.setReturnRate(3);
    // 5 + 1 + 24 = 30 s since the pet was shown.
    clock.advance(24s); // 30 s after appearing
    ASSERT_TRUE(pet.state().sampledChangeAction);
    pet.setReturnAnimationEnabled(false);
    EXPECT_FALSE(pet.state().sampledChangeAction);
    // Switching reactions off also takes the current return as the new baseline, so the move up to
    // 3 cannot be reported later.
    EXPECT_EQ(pet.state().comparisonBaselineReturn, 3.0);
    EXPECT_EQ(pet.state().defaultSequenceStartedAt, now());

    // Mood, return, bubble, walking and throttling reset nothing.
    const AnimatedTallypup::State before = pet.state();
    // Time must move on first; a reset at the same instant would leave equal timestamps and go
    // unnoticed.
    clock.advance(1s);
    pet.setMood(PetMood::bear);
    pet.setReturnRate(-4);
    pet.setShowsReturnChangeBubble(false);
    pet.setWalkDirection(1);
    pet.setThrottled(true);
    EXPECT_EQ(pet.state().actionStartedAt, before.actionStartedAt);
    EXPECT_EQ(pet.state().comparisonBaselineReturn, before.comparisonBaselineReturn);
}

TEST_F(AnimatedTallypupTest, anotherPetOrARestartStartsEverythingOver)
{
    AnimatedTallypup pet(PetAppearance::fromRawValue(u"sprout"_s).value());
    pet.setOnScreen(true);
    pet.setReturnRate(1);
    clock.advance(30s);
    ASSERT_TRUE(pet.state().sampledChangeAction);
    clock.advance(1s);
    pet.setAppearance(PetAppearance::robot());
    EXPECT_FALSE(pet.state().sampledChangeAction);
    EXPECT_EQ(pet.state().actionStartedAt, now());
    EXPECT_EQ(pet.state().comparisonBaselineReturn, 1.0); // the appear step ran again
    EXPECT_EQ(pet.profile().kind, PetSkinProfile::Kind::mascot);

    pet.setReturnRate(2);
    // The restart came at 31 s, so the window is full at 61 s. Ticks stay on multiples of 3 s from
    // the first appearance, which makes 63 s the first that counts.
    clock.advance(32s); // the first tick 30 s after the restart
    ASSERT_TRUE(pet.state().sampledChangeAction);
    pet.restart();
    EXPECT_FALSE(pet.state().sampledChangeAction);
    EXPECT_EQ(pet.state().alertStartedAt, PetTime::distantPast);
}

TEST_F(AnimatedTallypupTest, offScreenThePetDoesNotListen)
{
    // The timer is shared, so the count is compared with its value before the pet existed.
    const int before = PetReturnSampleTimer::listenerCount();
    {
        AnimatedTallypup pet;
        pet.setReturnRate(1);
        clock.advance(60s);
        EXPECT_FALSE(pet.state().comparisonBaselineReturn);
        pet.setOnScreen(true);
        EXPECT_EQ(PetReturnSampleTimer::listenerCount(), before + 1);
        pet.setOnScreen(false);
        EXPECT_EQ(PetReturnSampleTimer::listenerCount(), before);
        // Left on screen on purpose: the destructor has to remove the listener, and with the last
        // one gone no timer may stay pending.
        pet.setOnScreen(true);
    }
    EXPECT_EQ(PetReturnSampleTimer::listenerCount(), before);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(AnimatedTallypupTest, aReturnThatIsNotANumberIsAFlatDayAndNoChange)
{
    AnimatedTallypup pet(PetAppearance::fromRawValue(u"sprout"_s).value());
    pet.setReturnRate(1.5);
    pet.setOnScreen(true);
    // 1e300 is finite but is treated like NaN and the infinities. Each of them is stored as 0, yet
    // the baseline of 1.5 is left alone, so the drop from 1.5 to 0 does not play a reaction.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300}) {
        pet.setReturnRate(bad);
        EXPECT_EQ(pet.inputs().returnRate, 0.0);
        clock.advance(30s);
        EXPECT_FALSE(pet.state().sampledChangeAction) << bad;
        EXPECT_EQ(pet.latestWindowChange(now()), 0.0);
        const PlaybackStep step = pet.displayedPlayback(now());
        EXPECT_TRUE(std::isfinite(step.time));
    }
    pet.setReturnRate(1.0);
    clock.advance(30s);
    // Against a baseline of 0 the value 1.0 would have been a rise.
    EXPECT_EQ(pet.state().sampledChangeAction, A::failed); // compared with the last usable 1.5
}
