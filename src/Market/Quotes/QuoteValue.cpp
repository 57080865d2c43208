#include "Market/Quotes/QuoteValue.h"

#include "Foundation/StrictJson.h"
#include "Models/MarketBounds.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
QJsonValue optionalNumber(const std::optional<double> &value)
{
    return value ? Json::number(*value) : QJsonValue(QJsonValue::Null);
}

bool isChange(double value)
{
    return std::isfinite(value) && std::abs(value) <= MarketBounds::kMaxPrice;
}
} // namespace

std::optional<QuoteValue> QuoteValue::checked(std::optional<double> price, std::optional<double> change,
                                              std::optional<double> percent)
{
    if (!MarketBounds::price(price))
        return std::nullopt;
    return QuoteValue{*price, change && isChange(*change) ? change : std::nullopt, MarketBounds::changePercent(percent)};
}

bool QuoteValue::isPlausible() const
{
    return MarketBounds::isPrice(price) && (!change || isChange(*change))
        && (!percent || MarketBounds::isChangePercent(*percent));
}

QJsonObject QuoteValue::encode() const
{
    return {
        {"price"_L1, Json::number(price)},
        {"change"_L1, optionalNumber(change)},
        {"percent"_L1, optionalNumber(percent)},
    };
}

QJsonObject Quotes::encode(const QuoteMap &quotes)
{
    QJsonObject out;
    for (auto it = quotes.cbegin(); it != quotes.cend(); ++it)
        out.insert(it.key(), it.value().encode());
    return out;
}
