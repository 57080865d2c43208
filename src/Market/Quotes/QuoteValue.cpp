#include "Market/Quotes/QuoteValue.h"

#include "Foundation/StrictJson.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QJsonValue optionalNumber(const std::optional<double> &value)
{
    return value ? Json::number(*value) : QJsonValue(QJsonValue::Null);
}
} // namespace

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
