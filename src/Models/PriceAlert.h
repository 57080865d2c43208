#pragma once

#include "Foundation/Enumerations.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <optional>

enum class PriceAlertBoundary { lower, upper };

template<>
struct EnumTraits<PriceAlertBoundary> {
    static constexpr std::array<EnumCase<PriceAlertBoundary>, 2> cases{{
        {PriceAlertBoundary::lower, QLatin1StringView("lower")},
        {PriceAlertBoundary::upper, QLatin1StringView("upper")},
    }};
};

// A holding's price band; a crossing is reported once per side.
struct PriceAlertRule {
    QUuid positionID;
    double lowerPrice = 0;
    double upperPrice = 0;
    bool isEnabled = true;
    std::optional<PriceAlertBoundary> triggeredBoundary;

    QUuid id() const { return positionID; }
    bool operator==(const PriceAlertRule &other) const = default;

    // A new rule from the editor's two prices, in either order:
    // lower = max(0.0001, min(a, b)), upper = max(lower, max(a, b)).
    static PriceAlertRule make(const QUuid &positionID, double a, double b, bool isEnabled);

    // Throws Json::DecodeError / Json::EncodeError.
    static PriceAlertRule decode(const QJsonValue &value);
    QJsonObject encode() const;

    // A band the editor can make: 0.0001 <= lower <= upper. Any other fires
    // at the first price it sees.
    bool isValidBand() const { return lowerPrice >= kMinimumPrice && lowerPrice <= upperPrice; }
    static constexpr double kMinimumPrice = 0.0001;

    // Which side of the band a price is on, if any.
    std::optional<PriceAlertBoundary> side(double price) const;
};

using PriceAlerts = QHash<QUuid, PriceAlertRule>;

namespace PriceAlertRules {
// The stored array, sorted by the upper-case text of each position id.
QByteArray encode(const PriceAlerts &rules);
// One undecodable rule fails the whole array.
PriceAlerts decode(const QByteArray &json);

// What can be read of a stored array: every rule that decodes to a band the
// editor could have made, and how many did not. Throws Json::DecodeError
// only when the value is no JSON array.
struct Readable {
    PriceAlerts rules;
    int unreadable = 0;
    // Per rule that did not read, the holding it still names (its
    // "positionID", or the one text in it that reads as an id when that key
    // itself is damaged); a null id when it names none.
    QList<QUuid> setAside;
};
Readable decodeReadable(const QByteArray &json);
} // namespace PriceAlertRules
