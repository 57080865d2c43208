/*
 * Decodes the quote-info JSON and turns its price texts into a checked quote. decode() keeps the
 * texts as they came; only quote() reads them as numbers, so an unreadable text does not make
 * decoding fail but reaches the quote check as a missing number.
 */
#include "Market/Quotes/NasdaqQuoteInfoResponse.h"

#include "Foundation/Numbers.h"
#include "Foundation/StrictJson.h"

using namespace Qt::Literals::StringLiterals;

NasdaqQuoteInfoResponse NasdaqQuoteInfoResponse::decode(const QByteArray &body)
{
    const Json::ObjectReader root(Json::parseObject(body));
    NasdaqQuoteInfoResponse response;
    if (const auto data = root.optionalObject("data"_L1)) {
        const Json::ObjectReader dataReader(*data);
        NasdaqQuoteData quoteData;
        if (const auto primary = dataReader.optionalObject("primaryData"_L1)) {
            const Json::ObjectReader reader(*primary);
            quoteData.primaryData = NasdaqQuotePriceData{
                reader.optionalString("lastSalePrice"_L1),
                reader.optionalString("netChange"_L1),
                reader.optionalString("percentageChange"_L1),
            };
        }
        // Set even when primaryData is absent; quote() tests both levels and gives nothing in
        // either case.
        response.data = quoteData;
    }
    return response;
}

std::optional<QuoteValue> NasdaqQuoteInfoResponse::quote() const
{
    if (!data || !data->primaryData)
        return std::nullopt;
    const NasdaqQuotePriceData &primary = *data->primaryData;
    return QuoteValue::checked(parseMarketNumber(primary.lastSalePrice), parseMarketNumber(primary.netChange),
                               parseMarketNumber(primary.percentageChange));
}

std::optional<double> parseMarketNumber(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString cleaned = text->trimmed();
    // "$1,034.50" loses its sign here and its comma below, and reads as 1034.5; "+0.43%" becomes
    // 0.43. A minus is left in place, so a fall stays negative.
    cleaned.remove(u'$');
    cleaned.remove(u'%');
    cleaned.remove(u'+');
    if (cleaned.isEmpty() || cleaned.compare(u"n/a"_s, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    const std::optional<QString> plain = Numbers::withoutGrouping(cleaned);
    return plain ? Numbers::parseDouble(*plain) : std::nullopt;
}
