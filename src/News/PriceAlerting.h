#pragma once

#include "Models/Position.h"
#include "Models/PriceAlert.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// When a holding's price band fires, and what the alert says. A band fires
// once when the price leaves it; it stays quiet while the price stays out
// and is armed again, silently, when the price comes back inside.
namespace PriceAlerting {

inline constexpr QLatin1StringView kThread{"price-alert"};

// One band the price has just left.
struct Crossing {
    Position position;
    double price = 0;
    // The rule as it stands after the crossing.
    PriceAlertRule rule;
    PriceAlertBoundary boundary = PriceAlertBoundary::lower;

    bool operator==(const Crossing &other) const = default;
};

struct Evaluation {
    PriceAlerts rules;
    // Some rule entered or left a zone: the rules need storing.
    bool changed = false;
    // In the order of the holdings.
    QList<Crossing> crossings;
};

// The price a band may be compared with: present, finite and above zero.
// Auction and pre-open quotes of 0 and missing prices never fire a band.
std::optional<double> comparablePrice(const PositionMarketSnapshot &snapshot);

// Compares every held position's enabled band with the price of its snapshot.
// A position without a snapshot or a comparable price, or with a disabled
// rule, keeps its rule's state. Rules of positions not held are left alone.
Evaluation evaluate(const QList<Position> &positions, const PriceAlerts &rules, const PositionMarkets &snapshots);

// "%.1f" from 1000 up, "%.2f" from 10 up, "%.3f" below: 2500.0, 12.50, 3.142.
QString formattedAlertPrice(double price);

// "最新价 12.50，已上穿目标价 12.00。宠物正在奔跑提醒你。"
QString body(double price, const PriceAlertRule &rule, PriceAlertBoundary boundary);
// "贵州茅台 · 价格监控"
QString title(const QString &positionName);
// What is spoken: "价格监控提醒。" + the name + "，" + the body.
QString spokenText(const QString &positionName, const QString &body);
// "price-alert-" + the position id + "-" + "lower" or "upper" + "-" + a fresh id,
// ids in upper-case hyphenated form.
QString identifier(const QUuid &positionID, PriceAlertBoundary boundary, const QUuid &fresh);

} // namespace PriceAlerting
