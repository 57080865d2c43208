#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

// One quote: the last price and its change against the previous close. Every
// source hands out only finite prices above zero; anything else is no quote.
struct QuoteValue {
    double price = 0;
    std::optional<double> change;  // price units
    std::optional<double> percent; // 1.5 means +1.5 %

    bool operator==(const QuoteValue &other) const = default;

    // {"price", "change", "percent"}, absent values as null.
    QJsonObject encode() const;
};

// Quotes by security symbol.
using QuoteMap = QHash<QString, QuoteValue>;

namespace Quotes {
QJsonObject encode(const QuoteMap &quotes);
} // namespace Quotes
