/*
 * Checks price alerts from the rule to the words the user reads. evaluate() takes holdings, rules
 * and market snapshots and returns updated rules, a changed flag and the crossings to announce. It
 * keeps no memory of its own here: the triggered boundary lives in the rule, so a caller must pass
 * the returned rules into the next call or the same crossing fires again. The last test covers the
 * number format, message texts and identifier.
 */
#include "News/PriceAlerting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using B = PriceAlertBoundary;

namespace {

// Every position gets the same symbol, so only position.id tells them apart; tests with two
// positions need the ids to differ.
Position held(const QString &name)
{
    Position position;
    position.name = name;
    position.symbol = u"sh600519"_s;
    return position;
}

// An empty price still yields a snapshot, a different case from a map with no entry for the
// position.
PositionMarkets priced(const QUuid &id, std::optional<double> price)
{
    PositionMarketSnapshot snapshot;
    snapshot.currentPrice = price;
    return {{id, snapshot}};
}

} // namespace

TEST(PriceAlerting, aBandFiresOnceWhenLeftAndReArmsSilentlyInside)
{
    const Position position = held(u"贵州茅台"_s);
    // Band 10 to 12; each step: price, the state after it, and whether it fires.
    const struct {
        // The bounds themselves count as outside: 10 is still lower and 12 is upper. Going from
        // 12.5 straight to 9.5 fires although no price inside the band was seen, because the
        // boundary differs from the stored one. 9.9 fires a second time only because 10.5 cleared
        // the state in between.
        double price;
        std::optional<B> state;
        std::optional<B> fires;
    } steps[] = {
        {11, std::nullopt, std::nullopt}, {9.9, B::lower, B::lower},     {9.8, B::lower, std::nullopt},
        {10.5, std::nullopt, std::nullopt}, {9.9, B::lower, B::lower},   {12.5, B::upper, B::upper},
        {12.5, B::upper, std::nullopt},     {9.5, B::lower, B::lower},   {10, B::lower, std::nullopt},
        {12, B::upper, B::upper},
    };
    PriceAlerts rules{{position.id, PriceAlertRule::make(position.id, 10, 12, true)}};
    for (const auto &step : steps) {
        const std::optional<B> before = rules.value(position.id).triggeredBoundary;
        const PriceAlerting::Evaluation evaluation =
            PriceAlerting::evaluate({position}, rules, priced(position.id, step.price));
        const PriceAlertRule after = evaluation.rules.value(position.id);
        EXPECT_EQ(after.triggeredBoundary, step.state) << step.price;
        // changed follows the stored state, not the firing: the step to 10.5 changes the rule
        // without a crossing.
        EXPECT_EQ(evaluation.changed, before != step.state) << step.price;
        if (step.fires) {
            ASSERT_EQ(evaluation.crossings.size(), 1) << step.price;
            // The crossing carries the rule as updated by this evaluation, with its boundary
            // already set.
            EXPECT_EQ(evaluation.crossings[0], (PriceAlerting::Crossing{position, step.price, after, *step.fires}));
        } else {
            EXPECT_TRUE(evaluation.crossings.isEmpty()) << step.price;
        }
        // Carries the state forward; without this each step would start from an armed rule.
        rules = evaluation.rules;
    }
}

TEST(PriceAlerting, noUsablePriceNoSnapshotOrDisabledRuleLeavesTheRuleAsItWas)
{
    const Position position = held(u"宁德时代"_s);
    PriceAlertRule fired = PriceAlertRule::make(position.id, 10, 12, true);
    fired.triggeredBoundary = B::upper;
    const PriceAlertRule armed = PriceAlertRule::make(position.id, 10, 12, true);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Auction and pre-open prices of 0 are the classic false alert: 0 would be "below every band".
    for (const std::optional<double> price : {std::optional(0.0), std::optional(-3.0), std::optional<double>(),
                                              std::optional(nan), std::optional(inf), std::optional(-inf)}) {
        // The fired rule matters as much as the armed one: a bad price must neither trigger an
        // alert nor clear or flip the upper boundary already stored.
        for (const PriceAlertRule &rule : {armed, fired}) {
            const auto evaluation = PriceAlerting::evaluate({position}, {{position.id, rule}}, priced(position.id, price));
            EXPECT_FALSE(evaluation.changed) << price.value_or(-99);
            EXPECT_EQ(evaluation.rules.value(position.id), rule);
        }
    }
    EXPECT_FALSE(PriceAlerting::evaluate({position}, {{position.id, armed}}, {}).changed);
    PriceAlertRule disabled = armed;
    disabled.isEnabled = false;
    // 5 is below the band of 10 to 12, so only the disabled flag keeps this rule quiet.
    EXPECT_FALSE(PriceAlerting::evaluate({position}, {{position.id, disabled}}, priced(position.id, 5)).changed);
    // A rule whose position is not held is neither evaluated nor dropped here.
    const Position other = held(u"别的"_s);
    const auto orphan = PriceAlerting::evaluate({other}, {{position.id, armed}}, priced(position.id, 5));
    EXPECT_FALSE(orphan.changed);
    EXPECT_EQ(orphan.rules.size(), 1);
}

TEST(PriceAlerting, equalBoundsCountAsLowerAndSeveralBandsFireInHoldingsOrder)
{
    const Position a = held(u"甲"_s);
    const Position b = held(u"乙"_s);
    // With both bounds at 5, a price of 5 meets upper and lower at once, and lower wins. The
    // second band, 1 to 2, is met at its top.
    const PriceAlerts rules{{a.id, PriceAlertRule::make(a.id, 5, 5, true)}, {b.id, PriceAlertRule::make(b.id, 1, 2, true)}};
    PositionMarkets snapshots = priced(a.id, 5);
    snapshots.insert(b.id, priced(b.id, 2).value(b.id));
    // Holdings are passed as b, a, the reverse of how the rules were listed, so the order of the
    // crossings shows which list decides it.
    const auto evaluation = PriceAlerting::evaluate({b, a}, rules, snapshots);
    ASSERT_EQ(evaluation.crossings.size(), 2);
    EXPECT_EQ(evaluation.crossings[0].position.name, u"乙"_s);
    EXPECT_EQ(evaluation.crossings[0].boundary, B::upper);
    EXPECT_EQ(evaluation.crossings[1].position.name, u"甲"_s);
    EXPECT_EQ(evaluation.crossings[1].boundary, B::lower);
}

TEST(PriceAlerting, theAlertSaysThePriceTheDirectionAndTheTarget)
{
    // The number of decimals is chosen from the price before rounding: three below 10, two below
    // 1000, one from there up. So 9.9999 prints as 10.000 and 999.996 as 1000.00, while 1000
    // itself prints as 1000.0.
    const struct {
        double price;
        const char16_t *text;
    } prices[] = {{12.5, u"12.50"}, {3.14159, u"3.142"}, {1000, u"1000.0"}, {999.996, u"1000.00"},
                  {9.9999, u"10.000"}, {10, u"10.00"}, {0.0001, u"0.000"}, {2500.06, u"2500.1"}};
    for (const auto &c : prices)
        EXPECT_EQ(PriceAlerting::formattedAlertPrice(c.price), QString::fromUtf16(c.text)) << c.price;

    const Position position = held(u"贵州茅台"_s);
    const PriceAlertRule rule = PriceAlertRule::make(position.id, 10, 12, true);
    EXPECT_EQ(PriceAlerting::body(12.5, rule, B::upper), u"最新价 12.50，已上穿目标价 12.00。宠物正在奔跑提醒你。"_s);
    // Price and target are formatted separately, hence 9.500 beside 10.00.
    EXPECT_EQ(PriceAlerting::body(9.5, rule, B::lower), u"最新价 9.500，已下穿目标价 10.00。宠物正在奔跑提醒你。"_s);
    EXPECT_EQ(PriceAlerting::title(u"贵州茅台"_s), u"贵州茅台 · 价格监控"_s);
    EXPECT_EQ(PriceAlerting::spokenText(u"贵州茅台"_s, u"正文"_s), u"价格监控提醒。贵州茅台，正文"_s);

    const QUuid id(u"6f9619ff-8b86-d011-b42d-00c04fc964ff"_s);
    const QUuid fresh(u"0e8b9c2a-3f1d-4b6e-9a7c-5d4e3f2a1b0c"_s);
    // Both ids appear in upper case without braces, unlike QUuid's default text. The fresh id
    // makes two alerts for the same position and boundary distinct.
    EXPECT_EQ(PriceAlerting::identifier(id, B::lower, fresh),
              u"price-alert-6F9619FF-8B86-D011-B42D-00C04FC964FF-lower-0E8B9C2A-3F1D-4B6E-9A7C-5D4E3F2A1B0C"_s);
}
