/*
 * Pins down JSON reading that rejects bad input instead of substituting defaults, along with UUID
 * and ISO instant parsing. The decode tests parse a literal, read it through an ObjectReader or a
 * list decoder, and expect either the exact value or a DecodeError. The identifier parsers report
 * bad input through an empty optional instead of throwing. No state is shared between the tests.
 */
#include "Foundation/StrictJson.h"

#include "Foundation/Identifiers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

TEST(StrictJson, requiredKeysMustBePresentNonNullAndOfTheirType)
{
    const QJsonObject object = Json::parseObject(R"({"s":"x","n":1.5,"b":true,"z":null,"t":"2"})");
    const Json::ObjectReader reader(object);
    EXPECT_EQ(reader.string("s"_L1), u"x"_s);
    EXPECT_EQ(reader.number("n"_L1), 1.5);
    EXPECT_TRUE(reader.boolean("b"_L1));
    EXPECT_THROW(reader.string("missing"_L1), Json::DecodeError);
    EXPECT_THROW(reader.string("z"_L1), Json::DecodeError);
    EXPECT_THROW(reader.number("t"_L1), Json::DecodeError);
    EXPECT_THROW(reader.boolean("n"_L1), Json::DecodeError);
}

TEST(StrictJson, optionalKeysReadNullAsAbsentButStillCheckTheirType)
{
    const Json::ObjectReader reader(Json::parseObject(R"({"z":null,"n":"7"})"));
    EXPECT_FALSE(reader.optionalNumber("z"_L1).has_value());
    EXPECT_FALSE(reader.optionalNumber("missing"_L1).has_value());
    EXPECT_THROW(reader.optionalNumber("n"_L1), Json::DecodeError);
}

TEST(StrictJson, integersMustBeExactAndNumbersSane)
{
    // 1e300 is a finite double, yet number() refuses it, so being parseable is not enough.
    // 12345678901234567890 is above the signed 64-bit maximum of 9223372036854775807 and must fail
    // rather than come back rounded.
    const Json::ObjectReader reader(Json::parseObject(R"({"i":42,"f":4.5,"big":1e300,"huge":12345678901234567890})"));
    EXPECT_EQ(reader.integer("i"_L1), 42);
    EXPECT_THROW(reader.integer("f"_L1), Json::DecodeError);
    EXPECT_THROW(reader.number("big"_L1), Json::DecodeError);
    EXPECT_THROW(reader.integer("huge"_L1), Json::DecodeError);
}

TEST(StrictJson, everyListElementMustDecode)
{
    const auto decodeString = [](const QJsonValue &v) { return Json::toString(v, u"item"); };
    EXPECT_EQ(Json::decodeArray(Json::parseArray(R"(["a","b"])"), decodeString).size(), 2u);
    EXPECT_THROW(Json::decodeArray(Json::parseArray(R"(["a",1])"), decodeString), Json::DecodeError);
    // parseArray checks both syntax and top-level type: the first text is cut short, the second is
    // valid JSON but an object.
    EXPECT_THROW(Json::parseArray("[1,2"), Json::DecodeError);
    EXPECT_THROW(Json::parseArray("{}"), Json::DecodeError);
}

TEST(StrictJson, encodingRefusesNumbersJsonCannotCarry)
{
    EXPECT_THROW(Json::number(std::numeric_limits<double>::quiet_NaN()), Json::EncodeError);
    EXPECT_THROW(Json::number(-std::numeric_limits<double>::infinity()), Json::EncodeError);
    EXPECT_EQ(Json::number(2.5).toDouble(), 2.5);
}

TEST(StrictJson, datesCountSecondsFrom2001)
{
    // 794714340.5 s is 9198 days plus 7140.5 s, which lands on 2026-03-09 at 01:59:00.500 UTC. The
    // half second must survive reading, the text form and writing back.
    const Json::ObjectReader reader(Json::parseObject(R"({"d":0,"e":794714340.5})"));
    EXPECT_EQ(reader.referenceDate("d"_L1), QDateTime::fromString(u"2001-01-01T00:00:00Z"_s, Qt::ISODate));
    EXPECT_EQ(ReferenceDate::isoText(reader.referenceDate("e"_L1)), u"2026-03-09T01:59:00.500Z"_s);
    EXPECT_EQ(Json::referenceDate(reader.referenceDate("e"_L1)).toDouble(), 794714340.5);
}

TEST(Identifiers, uuidsAreReadInEitherCaseAndWrittenUpper)
{
    const auto id = Identifiers::parseUuid(u"5b2c7e1a-0c3d-4f5e-9a8b-7c6d5e4f3a2b"_s);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(Identifiers::uuidText(*id), u"5B2C7E1A-0C3D-4F5E-9A8B-7C6D5E4F3A2B"_s);
    // Only the hyphenated 36-character form passes; braces, missing hyphens, a leading space and
    // the non-hex digit z each fail.
    for (const QString &bad : {u"{5b2c7e1a-0c3d-4f5e-9a8b-7c6d5e4f3a2b}"_s, u"5b2c7e1a0c3d4f5e9a8b7c6d5e4f3a2b"_s,
                               u" 5b2c7e1a-0c3d-4f5e-9a8b-7c6d5e4f3a2b"_s, u"zb2c7e1a-0c3d-4f5e-9a8b-7c6d5e4f3a2b"_s}) {
        EXPECT_FALSE(Identifiers::parseUuid(bad).has_value()) << bad.toStdString();
    }
}

TEST(Identifiers, isoInstantsNeedAZone)
{
    EXPECT_TRUE(ReferenceDate::parseIso(u"2026-03-09T07:59:00Z"_s).has_value());
    // 15:59 at +08:00 is 07:59 UTC, so equality here compares instants, not the written text.
    EXPECT_EQ(ReferenceDate::parseIso(u"2026-03-09T15:59:00+08:00"_s), ReferenceDate::parseIso(u"2026-03-09T07:59:00Z"_s));
    EXPECT_FALSE(ReferenceDate::parseIso(u"2026-03-09T07:59:00"_s).has_value());
    EXPECT_FALSE(ReferenceDate::parseIso(u"yesterday"_s).has_value());
}
