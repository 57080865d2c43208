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

// Whether a price, its change and its percent describe one move. Sources round
// each on its own (a cent, a hundredth of a percent, a tick of a penny stock)
// and may measure against slightly different closes, so a quarter of the move
// is allowed besides rounding; a percent of the wrong sign or size belongs to
// another record or a broken previous close.
bool agree(double price, double change, double percent)
{
    const double previous = price - change;
    if (!(previous > 0))
        return false;
    const double implied = change / previous * 100;
    const double slack = 0.05 + 0.25 * std::abs(implied) + 0.06 / previous;
    return std::abs(implied - percent) <= slack;
}
} // namespace

std::optional<QuoteValue> QuoteValue::checked(std::optional<double> price, std::optional<double> change,
                                              std::optional<double> percent)
{
    if (!MarketBounds::price(price))
        return std::nullopt;
    QuoteValue quote{*price, change && isChange(*change) ? change : std::nullopt, MarketBounds::changePercent(percent)};
    if (quote.change && quote.percent && !agree(quote.price, *quote.change, *quote.percent))
        return std::nullopt;
    return quote;
}

bool QuoteValue::isPlausible() const
{
    return MarketBounds::isPrice(price) && (!change || isChange(*change))
        && (!percent || MarketBounds::isChangePercent(*percent)) && (!change || !percent || agree(price, *change, *percent));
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
