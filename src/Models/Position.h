#pragma once

#include "Foundation/Enumerations.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <span>

// One holding. `value` (own currency) and `change` (percent) are the
// fallbacks used whenever no live quote applies.
struct Position {
    QUuid id = QUuid::createUuid();
    QString name;
    double value = 0;
    double change = 0;
    std::optional<QString> symbol;
    std::optional<double> quantity;
    std::optional<double> costPrice;

    bool operator==(const Position &other) const = default;

    // Stored JSON form. decode throws Json::DecodeError; encode throws
    // Json::EncodeError for a number that is not finite and sane.
    static Position decode(const QJsonValue &value);
    QJsonObject encode() const;
};

namespace Positions {
// The stored array: one undecodable element fails the whole array.
QList<Position> decode(const QByteArray &json);
QByteArray encode(const QList<Position> &positions);

// A holding of one of the program's own lists (the first-start holdings, the
// import example), without quantity or cost.
struct Listed {
    const char16_t *name;
    const char16_t *symbol;
    double value;
    double change;
};
// The listed holdings, each with a fresh id.
QList<Position> fromList(std::span<const Listed> list);

// A code as a holding keeps it: trimmed, its market prefix lower-cased
// ("SH600519" → "sh600519", "USAAPL" → "usAAPL"; "sh", "sz", "hk" and "bj"
// only before a digit), the rest as typed.
QString storedSymbol(const QString &symbol);

// The market prefix of a code typed without one, by the exchange whose range
// it falls in: six digits 6xxxxx, 5xxxxx, 900xxx "sh"; 0xxxxx to 3xxxxx "sz";
// 4xxxxx, 8xxxxx, 920xxx "bj"; five digits "hk". None for anything else.
std::optional<QString> exchangePrefix(const QString &digits);

// A code as a holding keeps it once its edit is over: storedSymbol, and bare
// digits given their exchange's prefix ("600519" → "sh600519", "00700" →
// "hk00700"). Not while it is typed: "60051" would become "hk60051".
QString enteredSymbol(const QString &symbol);
} // namespace Positions

enum class TrendSource { api, recorded, none };

template<>
struct EnumTraits<TrendSource> {
    static constexpr std::array<EnumCase<TrendSource>, 3> cases{{
        {TrendSource::api, QLatin1StringView("api")},
        {TrendSource::recorded, QLatin1StringView("recorded")},
        {TrendSource::none, QLatin1StringView("none")},
    }};
};

// The live view of one holding, built by each market refresh.
struct PositionMarketSnapshot {
    std::optional<double> currentPrice;
    std::optional<double> changeAmount;
    std::optional<double> changePercent;
    QList<double> trend;
    QStringList trendTimes;          // "HH:mm" per trend value, or empty
    QList<double> trendXPositions;   // recorded trends: place in the trading window, 0…1
    QString trendWindowLabel;        // recorded trends: "HH:mm–HH:mm"
    TrendSource source = TrendSource::none;

    bool isLive() const { return source != TrendSource::none; }

    bool operator==(const PositionMarketSnapshot &other) const = default;
};

using PositionMarkets = QHash<QUuid, PositionMarketSnapshot>;

// The quote of one watched index; price 0 and no changes when unquoted.
struct MarketIndexSnapshot {
    QString id;
    QString name;
    double price = 0;
    std::optional<double> change;
    std::optional<double> changePercent;

    bool operator==(const MarketIndexSnapshot &other) const = default;
};
