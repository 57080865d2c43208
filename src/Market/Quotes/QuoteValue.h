#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

// One quote: the last price and its change against the previous close. Every
// source hands out only prices within MarketBounds; anything else is no quote.
struct QuoteValue {
    double price = 0;
    std::optional<double> change;  // price units
    std::optional<double> percent; // 1.5 means +1.5 %

    bool operator==(const QuoteValue &other) const = default;

    // The one way a source makes a quote: nullopt unless the price is a price;
    // a percent outside its bounds, or a change larger than any price, is left out.
    // A change and a percent that contradict each other (sign, size) make
    // no quote at all: one of the three numbers is wrong, and which is unknown.
    static std::optional<QuoteValue> checked(std::optional<double> price, std::optional<double> change,
                                             std::optional<double> percent);
    // Whether every number in it is one that checked() lets through.
    bool isPlausible() const;

    // {"price", "change", "percent"}, absent values as null.
    QJsonObject encode() const;
};

// Quotes by security symbol.
using QuoteMap = QHash<QString, QuoteValue>;

namespace Quotes {
QJsonObject encode(const QuoteMap &quotes);
} // namespace Quotes
