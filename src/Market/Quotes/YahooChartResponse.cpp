/*
 * Turns the chart service's JSON into plain structs and then into one checked quote. decode()
 * descends from the root object through decodeResult() and decodeQuote(), each of which maps one
 * JSON level to its struct. quote() works on those structs alone: it picks a price, checks its
 * bounds, then looks for a previous close to measure the change against.
 */
#include "Market/Quotes/YahooChartResponse.h"

#include "Foundation/Numbers.h"
#include "Foundation/StrictJson.h"
#include "Models/MarketBounds.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {

YahooChartQuote decodeQuote(const QJsonValue &value)
{
    const Json::ObjectReader reader(value);
    YahooChartQuote quote;
    if (const auto closes = reader.optionalArray("close"_L1)) {
        QList<std::optional<double>> list;
        list.reserve(closes->size());
        // A null keeps its place as an empty entry, so the list stays as long as the array and
        // quote() has to skip the gaps itself.
        for (const QJsonValue &close : *closes)
            list.append(close.isNull() ? std::nullopt : std::optional<double>(Json::toNumber(close, u"close")));
        quote.close = std::move(list);
    }
    return quote;
}

YahooChartResult decodeResult(const QJsonValue &value)
{
    const Json::ObjectReader reader(value);
    const Json::ObjectReader meta(reader.objectAt("meta"_L1));
    const Json::ObjectReader indicators(reader.objectAt("indicators"_L1));
    YahooChartResult result;
    result.meta.regularMarketPrice = meta.optionalNumber("regularMarketPrice"_L1);
    result.meta.chartPreviousClose = meta.optionalNumber("chartPreviousClose"_L1);
    result.meta.previousClose = meta.optionalNumber("previousClose"_L1);
    for (auto &quote : Json::decodeArray(indicators.array("quote"_L1), decodeQuote))
        result.indicators.quote.append(std::move(quote));
    return result;
}

} // namespace

YahooChartResponse YahooChartResponse::decode(const QByteArray &body)
{
    const Json::ObjectReader root(Json::parseObject(body));
    const Json::ObjectReader chart(root.objectAt("chart"_L1));
    YahooChartResponse response;
    if (const auto results = chart.optionalArray("result"_L1)) {
        QList<YahooChartResult> list;
        for (auto &result : Json::decodeArray(*results, decodeResult))
            list.append(std::move(result));
        response.chart.result = std::move(list);
    }
    return response;
}

std::optional<QuoteValue> YahooChartResponse::quote() const
{
    if (!chart.result || chart.result->isEmpty())
        return std::nullopt;
    const YahooChartResult &first = chart.result->first();

    std::optional<double> price;
    if (!first.indicators.quote.isEmpty() && first.indicators.quote.first().close) {
        const auto &closes = *first.indicators.quote.first().close;
        // Walks back from the newest close to the first one present: 10, 11, null gives 11. The
        // test is for presence, not value, so a zero close ends the search too, and the market
        // price is then not consulted.
        for (auto it = closes.crbegin(); it != closes.crend() && !price; ++it)
            price = *it;
    }
    if (!price)
        price = first.meta.regularMarketPrice;
    // A zero or negative price is a gap in the data, not a quote.
    if (!MarketBounds::price(price))
        return std::nullopt;

    // Without a previous close that is a price there is nothing to measure a change against.
    std::optional<double> previous = MarketBounds::price(first.meta.chartPreviousClose);
    if (!previous)
        previous = MarketBounds::price(first.meta.previousClose);
    if (!previous)
        return QuoteValue::checked(price, std::nullopt, std::nullopt);
    // A price of 110 against a previous close of 100 gives a change of 10 and a percentage of 10.
    // The bounds check on the previous close comes first because it is the divisor here.
    std::optional<QuoteValue> quote = QuoteValue::checked(price, Numbers::sane(*price - *previous),
                                                          Numbers::sane((*price - *previous) / *previous * 100));
    // A change measured against an absurd close says nothing; neither half of it is kept.
    if (quote && !quote->percent)
        quote->change.reset();
    return quote;
}
