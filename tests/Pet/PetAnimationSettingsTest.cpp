/*
 * Checks how the per-pet animation settings, a scale and four chosen actions, are read from and
 * written to JSON. Absent or null keys fall back to defaults and finite scales are clamped, but a
 * wrong type or an unknown action rejects the whole object. Encoding writes all the keys, and
 * decoding that result must give back an equal value.
 */
#include "Pet/PetAnimationSettings.h"

#include "Foundation/StrictJson.h"

#include <gtest/gtest.h>

using A = PetAnimationAction;

namespace {

PetAnimationSettings decodeText(const char *json)
{
    return PetAnimationSettings::decode(Json::parseObject(QByteArray(json)));
}

} // namespace

TEST(PetAnimationSettings, defaults)
{
    const PetAnimationSettings defaults = PetAnimationSettings::defaults();
    // The initialiser order is scale, primary, hover, positive, negative; the expected values
    // further down depend on it as well.
    EXPECT_EQ(defaults, (PetAnimationSettings{1.0, A::idle, A::waving, A::jump, A::failed}));
    EXPECT_EQ(PetAnimationSettings::defaultIdleSequence(),
              (QList<A>{A::idle, A::waving, A::idle, A::waiting, A::idle, A::review}));
}

TEST(PetAnimationSettings, missingOrNullKeysTakeTheirDefaults)
{
    // The empty object is compared with a default-constructed value, so the member initialisers
    // must agree with the decoder's defaults. Scales are held to 0.5 through 2.0: 7 becomes 2.0,
    // 0.1 becomes 0.5 and 1.5 stays as it is.
    struct Case {
        const char *json;
        PetAnimationSettings expected;
    } cases[] = {
        {R"({})", {}},
        {R"({"primaryAction":"review","positiveAction":"happy"})", {1.0, A::review, A::waving, A::happy, A::failed}},
        {R"({"scale":1.5,"hoverAction":null,"negativeAction":"sad"})", {1.5, A::idle, A::waving, A::jump, A::sad}},
        // Stored scales are held to what an edit allows.
        {R"({"scale":7})", {2.0, A::idle, A::waving, A::jump, A::failed}},
        {R"({"scale":0.1})", {0.5, A::idle, A::waving, A::jump, A::failed}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeText(c.json), c.expected) << c.json;
}

TEST(PetAnimationSettings, aWrongTypeOrUnknownActionFailsTheValue)
{
    // 1e400 is beyond what a double can hold, so it is refused rather than clamped to 2.0 as 7 is.
    for (const char *json : {R"({"scale":"big"})", R"({"primaryAction":"dance"})", R"({"hoverAction":1})",
                             R"({"scale":1e400})"})
        EXPECT_THROW(decodeText(json), Json::DecodeError) << json;
    EXPECT_THROW(PetAnimationSettings::decode(QJsonValue(3)), Json::DecodeError);
}

TEST(PetAnimationSettings, encodingWritesAllFiveKeysAndReadsBack)
{
    const PetAnimationSettings settings{1.25, A::review, A::happy, A::jump, A::sad};
    const QJsonObject json = settings.encode();
    // QJsonObject returns its keys sorted, hence the alphabetical list instead of the struct's
    // order.
    EXPECT_EQ(json.keys(), (QStringList{QStringLiteral("hoverAction"), QStringLiteral("negativeAction"),
                                        QStringLiteral("positiveAction"), QStringLiteral("primaryAction"),
                                        QStringLiteral("scale")}));
    // Checks one key by name, because a round trip alone would still pass if encoding and decoding
    // mixed up two keys in the same way.
    EXPECT_EQ(json.value(QStringLiteral("hoverAction")).toString(), QStringLiteral("happy"));
    EXPECT_EQ(PetAnimationSettings::decode(json), settings);
}
