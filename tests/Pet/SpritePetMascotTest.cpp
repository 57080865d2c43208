/*
 * Checks how a sprite pet picks the frame to show. A SpritePetMascot is a plain value of mood,
 * return, time, pose, profile, action and walking direction; from these it derives a configured
 * frame for walking or the action, a skin frame for the mood, and a mood frame that exists even
 * without a spec. SpriteFrameImages then takes the first of the candidates that has an image.
 * Frame indices come from time multiplied by a rate, so most cases pick times that fall clearly
 * inside a tick.
 */
#include "Pet/SpritePetMascot.h"

#include "FakePetImages.h"

#include <gtest/gtest.h>

using A = PetAnimationAction;
using namespace Qt::Literals::StringLiterals;

namespace {

class SpritePetMascotTest : public ::testing::Test {
protected:
    // Image answers probed by one test must not reach the next, which may install other images.
    void SetUp() override { PetFrameProbe::clearCache(); }
    // The speed factor is global; resetting it here also works when a test stops early at a failed
    // assertion.
    void TearDown() override { PetAnimTuning::setSpeedMultiplier(PetAnimTuning::defaultSpeedMultiplier); }

    // The id must be a known pet, as the optional is dereferenced unchecked.
    static PetSkinProfile profile(const QString &id) { return PetSkinProfile::of(*PetAppearance::fromRawValue(id)); }

    static QString name(const SpritePetMascot &pet, const std::optional<SpriteFrameRef> &frame)
    {
        return frame ? frame->name(pet.profile->appearance.rawValue()) : u"none"_s;
    }
};

} // namespace

TEST_F(SpritePetMascotTest, frameIndexLoopsOrPingPongs)
{
    // Ping-pong does not repeat the end frames, so n frames take 2(n - 1) ticks: four frames run 0
    // 1 2 3 2 1 and start again at tick 6. Zero frames or one frame stay at 0.
    const struct {
        int count;
        bool pingPong;
        std::vector<int> indices; // at ticks 0, 1, 2, …
    } cases[] = {
        {0, false, {0, 0, 0}},
        {1, true, {0, 0, 0}},
        {4, false, {0, 1, 2, 3, 0, 1}},
        {4, true, {0, 1, 2, 3, 2, 1, 0, 1}},
        {2, true, {0, 1, 0, 1}},
    };
    for (const auto &c : cases) {
        // Half a tick is added so that rounding at a frame's boundary cannot change the answer.
        for (size_t tick = 0; tick < c.indices.size(); ++tick)
            EXPECT_EQ(SpritePetMascot::frameIndex(tick + 0.5, c.count, 1.0, c.pingPong), c.indices[tick])
                << c.count << (c.pingPong ? " ping-pong" : " loop") << " tick " << tick;
    }
    // The global factor scales the rate; odd inputs give frame 0.
    PetAnimTuning::setSpeedMultiplier(2.0);
    // 1.25 s at 2 a second, doubled by the global factor, is tick 5. Negative and NaN times must
    // not turn into an index outside the frames.
    EXPECT_EQ(SpritePetMascot::frameIndex(1.25, 10, 2.0, false), 5);
    EXPECT_EQ(SpritePetMascot::frameIndex(-3, 10, 2.0, false), 0);
    EXPECT_EQ(SpritePetMascot::frameIndex(std::nan(""), 10, 2.0, false), 0);
}

TEST_F(SpritePetMascotTest, walkingPlaysTheRunFramesOfItsDirection)
{
    const PetSkinProfile sprout = profile(u"sprout"_s);
    // The last field is the walking direction: -1 left, 1 right, 0 standing. While it is not 0 the
    // run frames win over the action: 0.5 s at 6 a second is frame 3.
    SpritePetMascot pet{PetMood::bull, 0.3, 0.5, false, &sprout, A::idle, -1};
    EXPECT_EQ(name(pet, pet.configuredFrame()), u"skin_sprout_runleft_3"_s); // 6 frames a second
    EXPECT_EQ(name(pet, pet.currentSkinFrame()), u"skin_sprout_runleft_3"_s);
    pet.walkDirection = 1;
    pet.time = 1.5;
    EXPECT_EQ(name(pet, pet.configuredFrame()), u"skin_sprout_runright_1"_s); // 9 mod 8
    pet.walkDirection = 0;
    EXPECT_EQ(name(pet, pet.configuredFrame()), u"skin_sprout_idle_0"_s); // 6 mod 6 at 4 a second
    pet.animationAction = A::waving;
    EXPECT_EQ(name(pet, pet.configuredFrame()), u"skin_sprout_waving_2"_s);

    // A pet without run frames keeps playing its action while walking.
    PetSkinProfile rooted = sprout;
    // Direction -1 asks for runleft, so this count is emptied together with the run frames of the
    // spec.
    rooted.frameCounts[size_t(A::runleft)] = 0;
    rooted.spec->runFrames = 0;
    SpritePetMascot still{PetMood::bull, 0.3, 0.5, false, &rooted, A::waving, -1};
    EXPECT_EQ(name(still, still.configuredFrame()), u"skin_sprout_waving_2"_s);
    // Without run frames the two answers part: the configured frame follows the action, the skin
    // frame follows the calm mood, where 0.5 s at 4 a second gives idle frame 2.
    EXPECT_EQ(name(still, still.currentSkinFrame()), u"skin_sprout_idle_2"_s);
}

TEST_F(SpritePetMascotTest, everyNameStartsAtFrameZero)
{
    for (const QString &id : {u"sprout"_s, u"mech"_s, u"polar"_s}) {
        const PetSkinProfile p = profile(id);
        for (double percent : {-6.0, -1.0, 0.0, 3.0, 8.0}) {
            const SpritePetMascot pet{percent < 0 ? PetMood::bear : PetMood::bull, percent, 0, percent > 5, &p, A::jump, 0};
            // moodFrame returns a plain frame, so it is wrapped to fit the list of optionals. The
            // first two may be empty, for example when a pet lacks the action, and are then passed
            // over.
            for (const auto &frame : {pet.configuredFrame(), pet.currentSkinFrame(), std::optional(pet.moodFrame())})
                if (frame) {
                    EXPECT_EQ(frame->index, 0) << name(pet, frame).toStdString();
                }
        }
    }
}

TEST_F(SpritePetMascotTest, strongMoodCyclesHappyThenIdle)
{
    const PetSkinProfile sprout = profile(u"sprout"_s); // 9 happy, 6 idle
    SpritePetMascot pet{PetMood::bull, 1.5, 0, false, &sprout, std::nullopt, 0};
    QStringList seen;
    for (int tick = 0; tick < 16; ++tick) {
        // The middle of each tick at 4 a second. Nine happy and six idle frames make a cycle of
        // 15, so tick 15 is happy_0 again.
        pet.time = (tick + 0.5) / 4.0;
        // Cuts off the twelve characters of "skin_sprout_".
        seen.append(name(pet, pet.currentSkinFrame()).mid(12));
    }
    EXPECT_EQ(seen, (QStringList{u"happy_0"_s, u"happy_1"_s, u"happy_2"_s, u"happy_3"_s, u"happy_4"_s, u"happy_5"_s,
                                 u"happy_6"_s, u"happy_7"_s, u"happy_8"_s, u"idle_0"_s, u"idle_1"_s, u"idle_2"_s,
                                 u"idle_3"_s, u"idle_4"_s, u"idle_5"_s, u"happy_0"_s}));

    // A bull is strong from 1.0 upwards and a bear from -0.5 downwards, both bounds included. The
    // active pose makes the mood strong whatever the return, so a bear at +3 is sad.
    const struct {
        PetMood mood;
        double percent;
        bool active;
        QString state;
    } cases[] = {
        {PetMood::bull, 0.99, false, u"idle"_s}, {PetMood::bull, 1.0, false, u"happy"_s},
        {PetMood::bear, -0.49, false, u"idle"_s}, {PetMood::bear, -0.5, false, u"sad"_s},
        {PetMood::bear, 3.0, true, u"sad"_s},
    };
    for (const auto &c : cases) {
        const SpritePetMascot strong{c.mood, c.percent, 0.1, c.active, &sprout, std::nullopt, 0};
        EXPECT_EQ(name(strong, strong.currentSkinFrame()), u"skin_sprout_"_s + c.state + u"_0"_s) << c.percent;
        EXPECT_EQ(name(strong, strong.moodFrame()), u"skin_sprout_"_s + c.state + u"_0"_s) << c.percent;
    }
}

TEST_F(SpritePetMascotTest, returnBandsOfMechAndPolar)
{
    // Rows sit on and just past the bounds. A bound belongs to the band above it: mech at -2 is
    // sad, at -2.01 it crashes. NaN fails every comparison and ends in the lowest band. The same
    // return can mean different states: at 0.5 mech runs while polar is happy.
    const struct {
        const char *pet;
        double percent;
        const char *state;
    } cases[] = {
        {"mech", 5, "shoot"},    {"mech", 4.99, "happy"}, {"mech", 0.5, "run"},    {"mech", -0.5, "idle"},
        {"mech", -0.51, "sad"},  {"mech", -2, "sad"},     {"mech", -2.01, "crash"}, {"mech", NAN, "crash"},
        {"polar", 5, "jump"},    {"polar", 2, "run"},     {"polar", 0.5, "happy"}, {"polar", -0.5, "idle"},
        {"polar", -1.5, "hurt"}, {"polar", -1.51, "sad"}, {"polar", -4, "sad"},    {"polar", -4.01, "crash"},
    };
    for (const auto &c : cases) {
        const bool mech = QLatin1StringView(c.pet) == "mech"_L1;
        // The mood passed is bull even for losses, which shows that outside the action pose the
        // return alone decides.
        const SpriteFrameRef frame = mech ? SpritePetMascot::mechFrame(0, c.percent, false, PetMood::bull)
                                          : SpritePetMascot::polarFrame(0, c.percent, false, PetMood::bull);
        EXPECT_EQ(PetAnimationActions::rawValue(frame.state), QLatin1StringView(c.state)) << c.pet << " " << c.percent;
    }
    // In the action pose the mood decides alone: a polar bear is hurt, ping-pong at 3.7 a second.
    QList<int> indices;
    // Six frames in ping-pong take ten ticks, so tick 10 is back at frame 0.
    for (int tick = 0; tick < 12; ++tick) {
        const SpriteFrameRef frame = SpritePetMascot::polarFrame((tick + 0.5) / 3.7, 9.0, true, PetMood::bear);
        EXPECT_EQ(frame.state, A::hurt);
        indices.append(frame.index);
    }
    EXPECT_EQ(indices, (QList<int>{0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 1}));
    EXPECT_EQ(SpritePetMascot::mechFrame(0, -9, true, PetMood::bull).state, A::attack);
}

TEST_F(SpritePetMascotTest, moodNamesForAPetWithoutFrameSpec)
{
    PetSkinProfile gone;
    gone.kind = PetSkinProfile::Kind::unspecified;
    // 6.0 / 2.4 is the start of tick 6 at 2.4 a second; the extra 0.01 keeps rounding from landing
    // in tick 5.
    const SpritePetMascot strongBull{PetMood::bull, 1.2, 6.0 / 2.4 + 0.01, false, &gone, A::idle, 0};
    // These fallback names begin with cow or bear and ignore the skin passed in, here x.
    EXPECT_EQ(strongBull.moodFrame().name(u"x"_s), u"cow_happy_2"_s);
    const SpritePetMascot calmBear{PetMood::bear, -0.2, 0, false, &gone, A::idle, 0};
    EXPECT_EQ(calmBear.moodFrame().name(u"x"_s), u"bear_idle_0"_s);
    EXPECT_FALSE(calmBear.currentSkinFrame());
}

TEST_F(SpritePetMascotTest, theChainTakesTheFirstNameWithAnImage)
{
    // Counts from the real frames; which images exist from the fake.
    const PetSkinProfile sprout = profile(u"sprout"_s);
    const PetSkinProfile mech = profile(u"mech"_s);
    FakePetImages images;
    // Declared after images, so it is destroyed first and the fake is still alive while installed.
    const ScopedPetImages installed(&images);
    const struct {
        const char *what;
        const PetSkinProfile *profile;
        A action;
        QStringList present;
        QString expected;
    } cases[] = {
        {"the action's frame", &sprout, A::waving, {u"skin_sprout_waving_0"_s, u"skin_sprout_idle_0"_s}, u"skin_sprout_waving_0"_s},
        {"then the mood state", &sprout, A::waving, {u"skin_sprout_idle_0"_s}, u"skin_sprout_idle_0"_s},
        {"mech without waving frames falls to its bands", &mech, A::waving, {u"skin_mech_idle_0"_s}, u"skin_mech_idle_0"_s},
        {"nothing: the arrow", &sprout, A::waving, {}, u"none"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        images.names = QSet<QString>(c.present.begin(), c.present.end());
        // A catalogue keeps its answers, so each case needs a new one to see the images just set.
        SpriteFrameImages catalogue(*c.profile);
        const SpritePetMascot pet{PetMood::bull, 0.1, 0, false, c.profile, c.action, 0};
        EXPECT_EQ(name(pet, catalogue.resolve(pet)), c.expected);
    }
    // Answers are kept: asking again looks nothing up.
    images.names = {u"skin_sprout_idle_0"_s};
    SpriteFrameImages catalogue(sprout);
    // Waving has no image here, so the first resolve goes on to idle; the second must repeat that
    // answer, including the failed step, without a lookup.
    const SpritePetMascot pet{PetMood::bull, 0.1, 0, false, &sprout, A::waving, 0};
    catalogue.resolve(pet);
    const int lookups = images.lookups;
    catalogue.resolve(pet);
    EXPECT_EQ(images.lookups, lookups);
}
