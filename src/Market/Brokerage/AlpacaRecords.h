#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The brokerage market-data service's two answers, decoded strictly: a
// required field that is missing, null or of the wrong type fails the whole
// answer (Json::DecodeError). Unknown keys are ignored.

// One bar: its close ("c") and, when given, its ISO 8601 time ("t").
struct AlpacaBar {
    double close = 0;
    std::optional<QString> timestamp;
};

// The latest trade ("p").
struct AlpacaTrade {
    double price = 0;
};

// The latest quote ("ap", "bp").
struct AlpacaQuote {
    std::optional<double> askPrice;
    std::optional<double> bidPrice;

    // The middle of ask and bid when both are above zero.
    std::optional<double> midpoint() const;
};

struct AlpacaSnapshot {
    std::optional<AlpacaTrade> latestTrade;  // "latestTrade"
    std::optional<AlpacaQuote> latestQuote;  // "latestQuote"
    std::optional<AlpacaBar> minuteBar;      // "minuteBar"
    std::optional<AlpacaBar> dailyBar;       // "dailyBar": the latest session's, finished or not
    std::optional<AlpacaBar> previousDailyBar; // "prevDailyBar": the session before that
};

// Ticker -> snapshot: the snapshot answer is one JSON object of them.
using AlpacaSnapshots = QHash<QString, AlpacaSnapshot>;

// The bars answer: "bars", ticker -> bars in answer order, when present.
struct AlpacaBarsResponse {
    std::optional<QHash<QString, QList<AlpacaBar>>> bars;
};

namespace AlpacaRecords {

AlpacaSnapshots decodeSnapshots(const QByteArray &body);
AlpacaBarsResponse decodeBars(const QByteArray &body);

} // namespace AlpacaRecords
