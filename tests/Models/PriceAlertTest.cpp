/*
 * Tests price alert rules, which hold a lower and an upper price for one position, from the
 * editor's input to the stored JSON and back. PriceAlertRule::make repairs a band, whereas decode
 * takes the stored prices as they are. For arrays there are two ways in: PriceAlertRules::decode
 * throws on the first bad rule, while decodeReadable keeps the good rules and reports the holdings
 * of the others where it can tell them.
 */
#include "Models/PriceAlert.h"

#include "Foundation/Identifiers.h"
#include "Foundation/StrictJson.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(PriceAlertRule, editorPricesAreOrderedAndFloored)
{
    const QUuid id = QUuid::createUuid();
    // The prices arrive in the wrong order and are swapped, so callers need not sort what the user
    // typed.
    const PriceAlertRule swapped = PriceAlertRule::make(id, 12, 8, true);
    EXPECT_EQ(swapped.lowerPrice, 8);
    EXPECT_EQ(swapped.upperPrice, 12);
    // Both prices are raised to the floor of 0.0001, which leaves a band of zero width rather than
    // an error.
    const PriceAlertRule floored = PriceAlertRule::make(id, -3, -1, false);
    EXPECT_EQ(floored.lowerPrice, 0.0001);
    EXPECT_EQ(floored.upperPrice, 0.0001);
    EXPECT_FALSE(floored.triggeredBoundary.has_value());
}

TEST(PriceAlertRule, storedFormAndItsFailures)
{
    PriceAlertRule rule = PriceAlertRule::make(QUuid::createUuid(), 8, 12, true);
    // Until a boundary has been triggered its key is left out, so the sorted list holds four keys.
    EXPECT_EQ(rule.encode().keys(), (QStringList{u"isEnabled"_s, u"lowerPrice"_s, u"positionID"_s, u"upperPrice"_s}));
    rule.triggeredBoundary = PriceAlertBoundary::upper;
    EXPECT_EQ(PriceAlertRule::decode(rule.encode()), rule);

    QJsonObject nullBoundary = rule.encode();
    // An explicit null reads like a missing key, while a string that matches no boundary, such as
    // "Lower" below, fails the rule.
    nullBoundary.insert("triggeredBoundary"_L1, QJsonValue::Null);
    EXPECT_FALSE(PriceAlertRule::decode(nullBoundary).triggeredBoundary.has_value());

    QJsonObject capitalised = rule.encode();
    capitalised.insert("triggeredBoundary"_L1, u"Lower"_s);
    QJsonObject noFlag = rule.encode();
    noFlag.remove("isEnabled"_L1);
    for (const QJsonObject &bad : {capitalised, noFlag})
        EXPECT_THROW(PriceAlertRule::decode(bad), Json::DecodeError);
    EXPECT_THROW(PriceAlertRules::decode(QJsonDocument(QJsonArray{rule.encode(), noFlag}).toJson()), Json::DecodeError);

    QJsonObject inverted = rule.encode();
    inverted.insert("lowerPrice"_L1, 20);
    EXPECT_EQ(PriceAlertRule::decode(inverted).lowerPrice, 20) << "decoding does not enforce the band";
}

TEST(PriceAlertRules, arrayIsSortedByPositionIdText)
{
    PriceAlerts rules;
    for (int i = 0; i < 5; ++i) {
        // Random ids make it unlikely that the rules are in text order by chance. A fixed order
        // means that equal rule sets encode to the same text.
        const PriceAlertRule rule = PriceAlertRule::make(QUuid::createUuid(), 1, 2, true);
        rules.insert(rule.positionID, rule);
    }
    const QJsonArray array = Json::parseArray(PriceAlertRules::encode(rules));
    QStringList ids;
    for (const QJsonValue &value : array)
        ids.append(value.toObject().value("positionID"_L1).toString());
    QStringList sorted = ids;
    sorted.sort();
    EXPECT_EQ(ids, sorted);
    EXPECT_EQ(PriceAlertRules::decode(PriceAlertRules::encode(rules)), rules);
}

TEST(PriceAlertRule, sidesOfTheBand)
{
    const PriceAlertRule rule = PriceAlertRule::make(QUuid::createUuid(), 10, 20, true);
    // A price exactly on the lower bound already counts as reaching it; a price strictly inside
    // the band has no side.
    EXPECT_EQ(rule.side(10), PriceAlertBoundary::lower);
    EXPECT_EQ(rule.side(20.5), PriceAlertBoundary::upper);
    EXPECT_FALSE(rule.side(15).has_value());
}

TEST(PriceAlertRules, aRuleThatDoesNotReadStillNamesItsHoldingWhenItCan)
{
    const QUuid id = QUuid::createUuid();
    const QString text = Identifiers::uuidText(id);
    const QJsonObject whole = PriceAlertRule::make(QUuid::createUuid(), 8, 12, true).encode();
    const struct {
        const char *what;
        QJsonObject rule;
        // The id expected in setAside, with a null QUuid where the holding cannot be told. A valid
        // positionID is used even if the rest is bad, including a band of 30 to 12 that plain
        // decode would accept. If that key is damaged, a lone UUID under another key still serves,
        // but two of them are ambiguous and give null. The damaged id ends in G, which is not a
        // hex digit.
        QUuid named;
    } cases[] = {
        {"a damaged price key",
         {{u"positionID"_s, text}, {u"lowerPrica"_s, 8}, {u"upperPrice"_s, 12}, {u"isEnabled"_s, true}}, id},
        {"a band the editor could not make",
         {{u"positionID"_s, text}, {u"lowerPrice"_s, 30}, {u"upperPrice"_s, 12}, {u"isEnabled"_s, true}}, id},
        {"a damaged id key",
         {{u"qositionID"_s, text}, {u"lowerPrice"_s, 8}, {u"upperPrice"_s, 12}, {u"isEnabled"_s, true}}, id},
        {"a damaged id", {{u"positionID"_s, u"7F1C2D3E-4B5A-4C6D-8E9F-0A1B2C3D4E5G"_s}, {u"lowerPrice"_s, 8}}, QUuid()},
        {"two ids, neither under its key",
         {{u"qositionID"_s, text}, {u"x"_s, Identifiers::uuidText(QUuid::createUuid())}, {u"lowerPrice"_s, 8}},
         QUuid()},
    };
    for (const auto &c : cases) {
        // The sound rule comes first in each array, which shows that a bad neighbour does not cost
        // it.
        const PriceAlertRules::Readable readable =
            PriceAlertRules::decodeReadable(QJsonDocument(QJsonArray{whole, c.rule}).toJson());
        EXPECT_EQ(readable.rules.size(), 1) << c.what;
        EXPECT_EQ(readable.unreadable, 1) << c.what;
        // An unnamed rule still adds its null entry, so the list has one element for the one
        // unreadable rule in every case here.
        EXPECT_EQ(readable.setAside, QList<QUuid>{c.named}) << c.what;
    }
}
