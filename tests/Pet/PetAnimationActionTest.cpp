/*
 * Pins the table of pet animation actions and the global speed factor applied to it. One expected
 * row per action drives the checks of order, raw value, label, icon name and speed, and further
 * tests cover parsing and the JSON form. The factor is global state, so a test that changes it
 * holds a guard that puts the default back.
 */
#include "Pet/PetAnimationAction.h"

#include "Foundation/StrictJson.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using A = PetAnimationAction;

namespace {

struct ActionRow {
    A action;
    const char *raw;
    const char16_t *label;
    const char *systemImage;
    double speed;
};

// Row order matters: row i is compared with allCases().at(i), so a new action needs its row at the
// same position as in that list.
constexpr ActionRow kRows[] = {
    {A::idle, "idle", u"待机", "figure.stand", 4},
    {A::happy, "happy", u"开心", "face.smiling", 4},
    {A::sad, "sad", u"难过", "cloud.rain", 4},
    {A::waving, "waving", u"挥手", "hand.wave", 4},
    {A::jump, "jump", u"跳跃", "arrow.up", 5},
    {A::failed, "failed", u"倒下", "arrow.down.to.line", 4},
    {A::waiting, "waiting", u"小憩", "zzz", 2.6},
    {A::review, "review", u"思考", "text.magnifyingglass", 4},
    {A::runleft, "runleft", u"向左跑", "arrow.left", 6},
    {A::runright, "runright", u"向右跑", "arrow.right", 6},
    {A::run, "run", u"奔跑", "figure.run", 6},
    {A::walk, "walk", u"行走", "figure.walk", 4.5},
    {A::attack, "attack", u"攻击", "bolt.fill", 5},
    {A::shoot, "shoot", u"发射", "scope", 5},
    {A::hurt, "hurt", u"受击", "bandage", 4},
    {A::crash, "crash", u"摔倒", "exclamationmark.triangle", 4},
};

// Restores the global factor whatever a test does to it.
struct SpeedGuard {
    ~SpeedGuard() { PetAnimTuning::setSpeedMultiplier(PetAnimTuning::defaultSpeedMultiplier); }
};

} // namespace

TEST(PetAnimationAction, tableInDeclarationOrder)
{
    const QList<A> all = PetAnimationActions::allCases();
    // Stops here on a size mismatch, since the loop below would otherwise index past the end of
    // the list.
    ASSERT_EQ(all.size(), qsizetype(std::size(kRows)));
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const ActionRow &row = kRows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(all.at(qsizetype(i)), row.action);
        EXPECT_EQ(PetAnimationActions::rawValue(row.action), QLatin1StringView(row.raw));
        EXPECT_EQ(PetAnimationActions::fromRawValue(QString::fromLatin1(row.raw)), row.action);
        EXPECT_EQ(PetAnimationActions::label(row.action), QString::fromUtf16(row.label));
        EXPECT_EQ(PetAnimationActions::systemImage(row.action), QLatin1StringView(row.systemImage));
        EXPECT_EQ(PetAnimationActions::playbackSpeed(row.action), row.speed);
    }
}

TEST(PetAnimationAction, rawValuesMatchExactly)
{
    // Parsing neither folds case nor trims nor accepts separators: "runleft" is valid, "run_left"
    // and "run left" are not.
    for (const char *text : {"Idle", "run_left", "run left", "", "idle ", "dance"})
        EXPECT_FALSE(PetAnimationActions::fromRawValue(QString::fromUtf8(text)).has_value()) << text;
}

TEST(PetAnimationAction, codedAsItsRawString)
{
    EXPECT_EQ(PetAnimationActions::encode(A::waiting), QJsonValue(QStringLiteral("waiting")));
    EXPECT_EQ(PetAnimationActions::decode(QJsonValue(QStringLiteral("waiting"))), A::waiting);
    // A string that is no known action and a value that is no string fail with the same error
    // type, so callers need one handler for both.
    EXPECT_THROW(PetAnimationActions::decode(QJsonValue(QStringLiteral("Waiting"))), Json::DecodeError);
    EXPECT_THROW(PetAnimationActions::decode(QJsonValue(3)), Json::DecodeError);
}

TEST(PetAnimTuning, frameIntervals)
{
    // Passing true gives an interval 7.5 times as long, 0.25 against 1/30.
    EXPECT_EQ(PetAnimTuning::frameInterval(true), 0.25);
    EXPECT_EQ(PetAnimTuning::frameInterval(false), 1.0 / 30.0);
}

TEST(PetAnimTuning, theSpeedFactorScalesEveryEffectiveSpeed)
{
    SpeedGuard guard;
    PetAnimTuning::setSpeedMultiplier(2.0);
    // Effective speed is the table's speed times the factor: 2.6 * 2 = 5.2 for waiting and 6 * 2 =
    // 12 for run.
    EXPECT_DOUBLE_EQ(PetAnimationActions::effectiveSpeed(A::waiting), 5.2);
    EXPECT_DOUBLE_EQ(PetAnimationActions::effectiveSpeed(A::run), 12);
}
