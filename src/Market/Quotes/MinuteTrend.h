#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// One intraday line: prices and their "HH:mm" labels, parallel lists (a label
// is empty where the row's time gave none).
struct MinuteTrend {
    QList<double> values;
    QStringList times;

    bool operator==(const MinuteTrend &other) const = default;

    // {"values": [...], "times": [...]}
    QJsonObject encode() const;
};

// The minute-trend answer: root.data.<symbol>.data.data is the row list.
struct MinuteQueryResponse {
    QMap<QString, QStringList> rowsBySymbol;

    // Throws Json::DecodeError when any level lacks its "data" of the right shape.
    static MinuteQueryResponse decode(const QByteArray &json);
};

namespace MinuteTrendParser {

// "HH:mm" from a row's time field (0930, 093000, 202403080930, 20240308093000,
// 09:30); nullopt when it holds no valid hour and minute.
std::optional<QString> minuteLabel(QStringView field);

// The rows of `symbol` (matched exactly) in the minute-trend service's JSON.
// Throws Json::DecodeError when any level of the answer has the wrong shape; a
// symbol missing from the answer gives an empty trend. Rows without a price
// above zero are skipped.
MinuteTrend parse(const QByteArray &body, const QString &symbol);

} // namespace MinuteTrendParser
