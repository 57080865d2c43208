/*
 * Builds, tests and stores the price bands that trigger alerts. A rule comes from make, which
 * forces the prices into a valid band, or from decode, which takes the stored numbers as they are.
 * Of the two array readers, PriceAlertRules::decode fails as a whole on one bad rule, while
 * decodeReadable keeps the good ones and notes which holdings the bad ones belong to.
 */
#include "Models/PriceAlert.h"

#include "Foundation/Identifiers.h"
#include "Foundation/StrictJson.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

PriceAlertRule PriceAlertRule::make(const QUuid &positionID, double a, double b, bool isEnabled)
{
    PriceAlertRule rule;
    rule.positionID = positionID;
    // The prices 12 and 10 give the band 10 to 12. The prices 0 and 0 give 0.0001 for both ends,
    // because the upper price is raised to the lower one.
    rule.lowerPrice = std::max(kMinimumPrice, std::min(a, b));
    rule.upperPrice = std::max(rule.lowerPrice, std::max(a, b));
    rule.isEnabled = isEnabled;
    return rule;
}

PriceAlertRule PriceAlertRule::decode(const QJsonValue &value)
{
    const Json::ObjectReader reader(value);
    PriceAlertRule rule;
    rule.positionID = reader.uuid("positionID"_L1);
    rule.lowerPrice = reader.number("lowerPrice"_L1);
    rule.upperPrice = reader.number("upperPrice"_L1);
    rule.isEnabled = reader.boolean("isEnabled"_L1);
    // A missing key means that no side has been reported; text that is present but unknown fails
    // the rule instead of passing as untriggered.
    if (const auto boundary = reader.optionalString("triggeredBoundary"_L1)) {
        rule.triggeredBoundary = Enum::fromRawValue<PriceAlertBoundary>(*boundary);
        if (!rule.triggeredBoundary)
            throw Json::DecodeError(u"triggeredBoundary: unknown value"_s);
    }
    return rule;
}

QJsonObject PriceAlertRule::encode() const
{
    QJsonObject object;
    object.insert("positionID"_L1, Json::uuid(positionID));
    object.insert("lowerPrice"_L1, Json::number(lowerPrice));
    object.insert("upperPrice"_L1, Json::number(upperPrice));
    object.insert("isEnabled"_L1, isEnabled);
    if (triggeredBoundary)
        object.insert("triggeredBoundary"_L1, Enum::rawValue(*triggeredBoundary));
    return object;
}

std::optional<PriceAlertBoundary> PriceAlertRule::side(double price) const
{
    // Both ends belong to their side, so a price equal to a bound counts as reached. In a band
    // whose ends are equal, that price reports lower, as it is tested first.
    if (price <= lowerPrice)
        return PriceAlertBoundary::lower;
    if (price >= upperPrice)
        return PriceAlertBoundary::upper;
    return std::nullopt;
}

namespace {

QUuid namedHolding(const QJsonValue &element)
{
    // An element that is no object becomes an empty one here, finds no id and ends as a null id.
    const QJsonObject object = element.toObject();
    if (const auto id = Identifiers::parseUuid(object.value("positionID"_L1).toString()))
        return *id;
    std::optional<QUuid> named;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const auto id = Identifiers::parseUuid(it.value().toString());
        if (!id)
            continue;
        // Two ids: which one is the holding's cannot be told.
        if (named)
            return {};
        named = id;
    }
    return named.value_or(QUuid());
}

} // namespace

namespace PriceAlertRules {

QByteArray encode(const PriceAlerts &rules)
{
    QList<PriceAlertRule> ordered = rules.values();
    // QHash has no fixed order, so sorting is what makes equal rule sets produce the same stored
    // bytes.
    std::sort(ordered.begin(), ordered.end(), [](const PriceAlertRule &a, const PriceAlertRule &b) {
        return Identifiers::uuidText(a.positionID) < Identifiers::uuidText(b.positionID);
    });
    QJsonArray array;
    for (const PriceAlertRule &rule : ordered)
        array.append(rule.encode());
    return Json::compact(array);
}

PriceAlerts decode(const QByteArray &json)
{
    PriceAlerts rules;
    for (const QJsonValue &element : Json::parseArray(json)) {
        const PriceAlertRule rule = PriceAlertRule::decode(element);
        // When two rules name the same position, the later one in the array replaces the earlier.
        rules.insert(rule.positionID, rule);
    }
    return rules;
}

Readable decodeReadable(const QByteArray &json)
{
    Readable readable;
    for (const QJsonValue &element : Json::parseArray(json)) {
        const auto rule = Json::attempt([&] { return PriceAlertRule::decode(element); });
        // Decoding does not check the prices, so a rule with lower 5 and upper 3 gets this far and
        // is set aside here.
        if (rule && rule->isValidBand()) {
            readable.rules.insert(rule->positionID, *rule);
        } else {
            ++readable.unreadable;
            // A null id is appended as well, which keeps setAside as long as the unreadable count.
            readable.setAside.append(namedHolding(element));
        }
    }
    return readable;
}

} // namespace PriceAlertRules
