// Probe calls for the quote services' parsers: answer body in, records out.
#include "ProbeRegistry.h"

#include "Foundation/StrictJson.h"
#include "Market/Quotes/BatchQuoteClient.h"
#include "Market/Quotes/BatchQuoteParser.h"
#include "Market/Quotes/MinuteTrend.h"
#include "Market/Quotes/NasdaqQuoteInfoResponse.h"
#include "Market/Quotes/SinaUsQuoteParser.h"
#include "Market/Quotes/StockSearchParser.h"
#include "Market/Quotes/UsQuoteFallbacks.h"
#include "Market/Quotes/YahooChartResponse.h"
#include "Models/MarketBounds.h"

#include <QStringEncoder>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// The answer body: "bodyBase64" holds the exact bytes; "body" is text, sent as
// the service would encode it.
QByteArray body(const QJsonObject &arguments, QStringConverter::Encoding encoding = QStringConverter::Utf8)
{
    // The bytes in "bodyBase64" win over "body" when both are given, and the encoding argument
    // then plays no part. This is the way to hand a parser a body that no text could produce, such
    // as one cut in the middle of a multi-byte character.
    if (const auto base64 = optionalString(arguments, "bodyBase64"_L1)) {
        // The abort option matters: by default Qt skips characters outside the Base64 alphabet and
        // decodes the rest, so a typing slip would silently become a different body. Characters
        // beyond Latin-1 turn into "?" in toLatin1, which is no Base64 character either, so they
        // end in the error below too.
        const auto decoded = QByteArray::fromBase64Encoding(base64->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw Error(u"argument \"bodyBase64\" is not Base64"_s);
        return *decoded;
    }
    QStringEncoder encoder(encoding);
    return encoder.encode(string(arguments, "body"_L1));
}

// Text goes out as GB18030 here, while Base64 input is passed on to body() untouched, since its
// bytes already are the answer.
QByteArray gbkBody(const QJsonObject &arguments)
{
    // Checked before the encoder is created, so a Base64 body still works in a build that has no
    // GB18030 codec.
    if (arguments.contains("bodyBase64"_L1))
        return body(arguments);
    // GB18030 is not among the values of QStringConverter::Encoding, so body() cannot be asked for
    // it and the codec is looked up by name. Whether one is found depends on how Qt was built,
    // hence the validity check before use.
    QStringEncoder encoder("GB18030");
    if (!encoder.isValid())
        throw Error(u"this build cannot encode GB18030"_s);
    return encoder.encode(string(arguments, "body"_L1));
}

// The text must be a raw value of the enum, such as "afterHours" or "overnight". Anything else
// raises an error that repeats the text given, so a misspelt phase cannot pass as some default.
MarketSessionPhase phaseArgument(const QJsonObject &arguments)
{
    const QString raw = string(arguments, "phase"_L1);
    const auto phase = Enum::fromRawValue<MarketSessionPhase>(raw);
    if (!phase)
        throw Error(u"unknown phase: "_s + raw);
    return *phase;
}

// An absent quote becomes an explicit JSON null, which keeps "nothing to quote" apart from a
// failure, reported as an Error.
QJsonValue quoteJson(const std::optional<QuoteValue> &quote)
{
    return quote ? QJsonValue(quote->encode()) : QJsonValue(QJsonValue::Null);
}

// Works for a Response with a static decode(bytes) that reports bad input as Json::DecodeError and
// a quote() returning an optional QuoteValue. An answer that decodes but holds no quote gives
// null; one that does not decode gives an Error.
template<typename Response>
QJsonValue decodedQuote(const QByteArray &bytes)
{
    try {
        return quoteJson(Response::decode(bytes).quote());
    } catch (const Json::DecodeError &error) {
        throw Error(u"undecodable answer: "_s + QString::fromUtf8(error.what()));
    }
}

// These examples are raw string literals, so each backslash belongs to the JSON and not to C++.
// Reading the arguments turns \" into a quote mark and \n into the line break between the two
// records.
const char *kBatchExample =
    R"({"body":"v_s_sh600519=\"1~贵州茅台~600519~1688.00~-12.00~-0.71~23456~395000~~21205.32~GP-A~~\";\nv_s_sz300999=\"51~崀山文旅~300999~23.45~0.56~2.45~123456~28900~~88.12~GP-A~~\";"})";
// Two of the four rows are not a plain time and price: "x 1690" has no digits for its time, and
// "0932 nan" has no usable number.
const char *kTrendExample =
    R"({"symbol":"sh600519","body":"{\"data\":{\"sh600519\":{\"data\":{\"data\":[\"0930 1688.00 120\",\"0931 1689.50 260\",\"x 1690\",\"0932 nan\"]}}}}"})";
const char *kSearchExample =
    R"({"body":"v_hint=\"sh~600519~\\u8d35\\u5dde\\u8305\\u53f0~gzmt~GP-A^sh~000001~\\u4e0a\\u8bc1\\u6307\\u6570~szzs~ZS^us~aapl.oq~\\u82f9\\u679c~pg~GP\";"})";
const char *kFeedExample =
    R"({"phase":"afterHours","body":"var hq_str_gb_aapl=\"苹果,189.8400,-0.63,2026-03-07 08:00:00,-1.2000,190.5,191.05,188.61,199.62,164.08,45678901,52345678,2934567890123,6.43,29.52,0,0,0.96,0,15441881000,64,190.5000,1.2,,Mar 06 07:59PM EST,Mar 06 04:00PM EST,191.04,1234567,1,2026\";"})";
// The example has a chartPreviousClose of 0 beside a previousClose of 189.5, and a list of closes
// that ends in null.
const char *kChartExample =
    R"({"body":"{\"chart\":{\"result\":[{\"meta\":{\"regularMarketPrice\":189.84,\"chartPreviousClose\":0,\"previousClose\":189.5},\"indicators\":{\"quote\":[{\"close\":[190.1,190.3,null]}]}}],\"error\":null}}"})";
const char *kInfoExample =
    R"({"body":"{\"data\":{\"symbol\":\"AAPL\",\"primaryData\":{\"lastSalePrice\":\"$1,034.50\",\"netChange\":\"+5.25\",\"percentageChange\":\"+0.43%\"}},\"status\":{\"rCode\":200}}"})";

// Each entry is a call's name, its description, example arguments and the handler. The object sits
// at namespace scope, so its constructor runs during static initialisation; the example pointers
// above are constant-initialised and are therefore ready by then.
Registrar registrar{
    {u"MarketBounds.check"_s,
     u"Whether \"value\" (a number, or \"nan\", \"inf\", \"-inf\") may stand as a price, a change in percent and a rate to yuan."_s,
     uR"({"value":4.9e-324})"_s,
     [](const QJsonObject &a) {
         // JSON has no number for NaN or infinity, hence the words the description allows. The
         // example, 4.9e-324, is the smallest positive double: above zero, yet far below any real
         // price.
         const double value = number(a, "value"_L1);
         return QJsonValue(QJsonObject{{"isPrice"_L1, MarketBounds::isPrice(value)},
                                       {"isChangePercent"_L1, MarketBounds::isChangePercent(value)},
                                       {"isCnyRate"_L1, MarketBounds::isCnyRate(value)}});
     }},
    {u"BatchQuoteRequest.codes"_s,
     u"The codes of one batch request for these symbols (malformed ones are left out) and its path."_s,
     uR"({"symbols":["usAAPL","sh600519","us AAPL","sh600519"]})"_s,
     [](const QJsonObject &a) {
         QStringList symbols;
         // An element that is not a string becomes an empty symbol through toString, so it reaches
         // codes() as an entry instead of stopping the call.
         for (const QJsonValue &value : array(a, "symbols"_L1))
             symbols.append(value.toString());
         const BatchQuoteRequest::Codes codes = BatchQuoteRequest::codes(symbols);
         // The path is put together here from the accepted codes, joined by commas; with none
         // accepted it is just "/q=".
         return QJsonValue(QJsonObject{{"codes"_L1, QJsonArray::fromStringList(codes.codes)},
                                       {"rejected"_L1, QJsonArray::fromStringList(codes.rejected)},
                                       {"path"_L1, QString(u"/q="_s + codes.codes.join(u','))}});
     }},
    {u"BatchQuoteParser.parse"_s,
     u"Quotes in a batch answer (\"body\" is sent in GB18030 as the service does, or give \"bodyBase64\")."_s,
     QString::fromUtf8(kBatchExample),
     [](const QJsonObject &a) {
         const BatchQuoteParser::Answer answer = BatchQuoteParser::parse(gbkBody(a));
         return QJsonValue(QJsonObject{{"recordCount"_L1, answer.recordCount}, {"quotes"_L1, Quotes::encode(answer.quotes)}});
     }},
    {u"MinuteTrendParser.parse"_s, u"The minute line of \"symbol\" in a minute-trend answer, or an error when it does not decode."_s,
     QString::fromUtf8(kTrendExample),
     [](const QJsonObject &a) {
         // The same translation as in decodedQuote, written out because this parser also needs the
         // symbol and returns a value to encode, not an optional quote.
         try {
             return QJsonValue(MinuteTrendParser::parse(body(a), string(a, "symbol"_L1)).encode());
         } catch (const Json::DecodeError &error) {
             throw Error(u"undecodable answer: "_s + QString::fromUtf8(error.what()));
         }
     }},
    {u"MinuteTrendParser.minuteLabel"_s, u"The \"HH:mm\" label of a row's time field, or null."_s,
     uR"({"field":"20260309093015"})"_s,
     [](const QJsonObject &a) { return optional(MinuteTrendParser::minuteLabel(string(a, "field"_L1))); }},
    {u"StockSearchParser.parse"_s,
     u"The hits of a search answer a holding may be (at most 8), or with \"scope\" \"indexBar\" also the indices; null when the body is no answer at all."_s,
     QString::fromUtf8(kSearchExample),
     [](const QJsonObject &a) {
         const auto scope = optionalString(a, "scope"_L1).value_or(u"holdings"_s);
         // Without this check the choice below would treat every unknown scope, such as a misspelt
         // "indexbar", as holdings.
         if (scope != u"holdings"_s && scope != u"indexBar"_s)
             throw Error(u"unknown value for \"scope\": "_s + scope);
         const auto hits = StockSearchParser::parse(
             body(a), scope == u"indexBar"_s ? StockSearchScope::indexBar : StockSearchScope::holdings);
         // No list at all means the body was no answer and gives null; an answer without hits
         // gives an empty array.
         if (!hits)
             return QJsonValue(QJsonValue::Null);
         QJsonArray out;
         for (const StockSearchResult &hit : *hits)
             out.append(QJsonObject{{"market"_L1, hit.market}, {"code"_L1, hit.code}, {"name"_L1, hit.name},
                                    {"category"_L1, hit.category}, {"symbol"_L1, hit.symbol()}});
         return QJsonValue(out);
     }},
    {u"SinaUsQuoteParser.parse"_s,
     u"The quote in a US quote-feed answer for a symbol in \"phase\" (extended fields outside the regular session), or null."_s,
     QString::fromUtf8(kFeedExample),
     [](const QJsonObject &a) {
         const MarketSessionPhase phase = phaseArgument(a);
         // Only these three phases ask for the extended fields; any other valid phase reads the
         // regular ones. The example's "afterHours" therefore passes true.
         const bool extended = phase == MarketSessionPhase::preMarket || phase == MarketSessionPhase::afterHours
             || phase == MarketSessionPhase::overnight;
         return quoteJson(SinaUsQuoteParser::parse(body(a), extended));
     }},
    {u"YahooChartResponse.quote"_s, u"The quote in a pre/post-market chart answer, null for none, an error when it does not decode."_s,
     QString::fromUtf8(kChartExample), [](const QJsonObject &a) { return decodedQuote<YahooChartResponse>(body(a)); }},
    {u"NasdaqQuoteInfoResponse.quote"_s, u"The quote in a quote-info answer, null for none, an error when it does not decode."_s,
     QString::fromUtf8(kInfoExample), [](const QJsonObject &a) { return decodedQuote<NasdaqQuoteInfoResponse>(body(a)); }},
    {u"Quotes.parseMarketNumber"_s, u"A number written for people (\"$1,034.50\", \"+0.43%\"), or null."_s,
     uR"({"text":" $1,034.50 "})"_s, [](const QJsonObject &a) { return optional(parseMarketNumber(optionalString(a, "text"_L1))); }},
    {u"UsQuoteFallbacks.shouldFetchUSPrePostQuote"_s, u"Whether the US fallbacks re-price this symbol in this phase."_s,
     uR"({"symbol":"usAAPL","phase":"overnight"})"_s,
     [](const QJsonObject &a) {
         return QJsonValue(UsQuoteFallbacks::shouldFetchUSPrePostQuote(string(a, "symbol"_L1), phaseArgument(a)));
     }},
    {u"UsQuoteFallbacks.feedCode"_s, u"The code the comma-separated US feed is asked for (after \"gb_\"): lower case, a class share's \".\" or \"-\" as \"$\"; empty for a malformed symbol."_s,
     uR"({"symbol":"usBRK-B"})"_s,
     [](const QJsonObject &a) { return QJsonValue(UsQuoteFallbacks::feedCode(string(a, "symbol"_L1))); }},
};

} // namespace
