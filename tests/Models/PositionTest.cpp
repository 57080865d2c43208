/*
 * Covers the stored JSON form of a holding, its equality, the live state of a market snapshot and
 * the clean-up of typed stock codes. Decoding is strict: one bad record makes the whole array
 * throw, so a caller gets a complete list or an error. Encoding is as strict about numbers that
 * JSON cannot express, and what it writes must decode to an equal list.
 */
#include "Models/Position.h"

#include "Foundation/StrictJson.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr const char *kId = "9F0C6C1E-3A57-4E1B-8D2A-4B3C2D1E0F9A";

Position decodeText(const char *json)
{
    // Text that is not valid JSON becomes an empty object here, so it would fail over missing keys
    // and not over syntax.
    return Position::decode(QJsonDocument::fromJson(QByteArray(json)).object());
}
} // namespace

TEST(Position, optionalFieldsMayBeMissingOrNull)
{
    const Position position =
        decodeText(R"({"id":"9f0c6c1e-3a57-4e1b-8d2a-4b3c2d1e0f9a","name":"贵州茅台","value":1500,"change":-1.2,"symbol":null})");
    // QUuid prints lower case, hence toUpper before comparing; the input's lower-case id shows
    // that reading ignores case.
    EXPECT_EQ(position.id.toString(QUuid::WithoutBraces).toUpper(), QString::fromLatin1(kId));
    EXPECT_EQ(position.name, u"贵州茅台"_s);
    EXPECT_FALSE(position.symbol.has_value());
    EXPECT_FALSE(position.quantity.has_value());
    EXPECT_FALSE(position.costPrice.has_value());
}

TEST(Position, requiredKeysFailTheRecordAndItsArray)
{
    // The rows break one thing apiece: change is missing, value is a string, the id is no UUID,
    // and quantity is a string. The last shows that an optional field may be absent but not of the
    // wrong type.
    for (const char *json : {R"({"id":"9F0C6C1E-3A57-4E1B-8D2A-4B3C2D1E0F9A","name":"a","value":1})",
                             R"({"id":"9F0C6C1E-3A57-4E1B-8D2A-4B3C2D1E0F9A","name":"a","value":"1","change":0})",
                             R"({"id":"not-a-uuid","name":"a","value":1,"change":0})",
                             R"({"id":"9F0C6C1E-3A57-4E1B-8D2A-4B3C2D1E0F9A","name":"a","value":1,"change":0,"quantity":"5"})"}) {
        EXPECT_THROW(decodeText(json), Json::DecodeError) << json;
    }
    const QByteArray array = R"([{"id":"9F0C6C1E-3A57-4E1B-8D2A-4B3C2D1E0F9A","name":"a","value":1,"change":0},{"name":"b"}])";
    EXPECT_THROW(Positions::decode(array), Json::DecodeError);
}

TEST(Position, encodingWritesOnlyPresentFieldsAndRoundTrips)
{
    Position bare;
    bare.name = u"现金"_s;
    bare.value = 100;
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. An unset optional
    // leaves no key at all, not a null.
    EXPECT_EQ(bare.encode().keys(), (QStringList{u"change"_s, u"id"_s, u"name"_s, u"value"_s}));
    EXPECT_EQ(bare.encode().value("id"_L1).toString(), bare.id.toString(QUuid::WithoutBraces).toUpper());

    Position full = bare;
    full.symbol = u"usAAPL"_s;
    full.quantity = 10;
    full.costPrice = 180.25;
    EXPECT_EQ(Positions::decode(Positions::encode({bare, full})), (QList<Position>{bare, full}));
}

TEST(Position, nonFiniteNumbersAreNeverEncoded)
{
    Position position;
    position.name = u"x"_s;
    position.value = std::numeric_limits<double>::quiet_NaN();
    // JSON has no form for NaN or infinity, so encoding throws instead of writing a record that
    // could not be read back. The second case shows that optional fields are checked too and that
    // the error passes through the array encoder.
    EXPECT_THROW(position.encode(), Json::EncodeError);
    position.value = 1;
    position.costPrice = std::numeric_limits<double>::infinity();
    EXPECT_THROW(Positions::encode({position}), Json::EncodeError);
}

TEST(Position, equalityComparesEveryFieldAndNaNEqualsNothing)
{
    Position a;
    a.name = u"a"_s;
    Position b = a;
    EXPECT_EQ(a, b);
    b.id = QUuid::createUuid();
    EXPECT_NE(a, b);
    Position c = a;
    // NaN is unequal to itself, so even an exact copy compares as different.
    c.quantity = std::numeric_limits<double>::quiet_NaN();
    Position d = c;
    EXPECT_NE(c, d);
}

TEST(PositionMarketSnapshot, isLiveOnlyWithATrendSource)
{
    PositionMarketSnapshot snapshot{10.0, 0.1, 1.0, {10.0}, {u"09:30"_s}};
    EXPECT_TRUE(snapshot.trendXPositions.isEmpty());
    EXPECT_TRUE(snapshot.trendWindowLabel.isEmpty());
    // Having a price and trend points is not enough; the snapshot counts as live once source is
    // set.
    EXPECT_FALSE(snapshot.isLive());
    snapshot.source = TrendSource::recorded;
    EXPECT_TRUE(snapshot.isLive());
    EXPECT_EQ(Enum::fromRawValue<TrendSource>(u"api"), TrendSource::api);
    EXPECT_FALSE(Enum::fromRawValue<TrendSource>(u"API").has_value());
}


TEST(Position, storedCodesKeepTheirMarketPrefixLowerCase)
{
    // Outer spaces go first, then the market prefix is lowered if what follows fits it: "USAAPL"
    // becomes "usAAPL" with the ticker's case kept. A bare "US" has nothing after it and stays as
    // typed, and blank input ends up empty.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u" SH600519 ", u"sh600519"},
        {u"Sz000001", u"sz000001"},
        {u"HK00700", u"hk00700"},
        {u"BJ830799", u"bj830799"},
        {u"USAAPL", u"usAAPL"},
        {u"usBRK.B", u"usBRK.B"},
        {u"SHOP", u"SHOP"},     // no digit after "SH": not a market prefix
        {u"hkHSI", u"hkHSI"},
        {u"US", u"US"},
        {u"", u""},
        {u"  ", u""},
    };
    for (const auto &[typed, stored] : cases)
        EXPECT_EQ(Positions::storedSymbol(QString::fromUtf16(typed)), QString::fromUtf16(stored))
            << QString::fromUtf16(typed).toStdString();
}
