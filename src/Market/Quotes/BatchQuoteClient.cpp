/*
 * Turns a list of symbols into one batch request and its answer into quotes keyed by the caller's
 * own symbols. codes() filters and deduplicates the symbols and notes each spelling it changed,
 * url() joins the codes into one address, and fetch() sends it, has the body parsed and renames
 * records back through the noted spellings. Failures come back as FetchError values, so ok() must
 * be checked before the quotes are read.
 */
#include "Market/Quotes/BatchQuoteClient.h"

#include "Models/Currency.h"

#include "Foundation/Endpoints.h"
#include "Market/Quotes/BatchQuoteParser.h"
#include "Market/Quotes/QuoteHttp.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace BatchQuoteRequest {

bool isValidSymbol(QStringView symbol)
{
    if (symbol.isEmpty() || symbol.size() > 32)
        return false;
    // The ranges are spelled out because Qt's own letter and digit tests also accept other
    // scripts. The comma that url() puts between codes is refused here too.
    for (QChar c : symbol) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.'
            || u == u'-';
        if (!ok)
            return false;
    }
    return true;
}

Codes codes(const QStringList &symbols)
{
    Codes out;
    QSet<QString> seen;
    for (const QString &symbol : symbols) {
        // This runs before the duplicate check, so a malformed symbol given twice is listed twice
        // in rejected.
        if (!isValidSymbol(symbol)) {
            out.rejected.append(symbol);
            continue;
        }
        if (seen.contains(symbol))
            continue;
        seen.insert(symbol);
        const bool us = Currency::hasMarketPrefix(symbol, "us"_L1);
        // usBF-B is asked as usBF.B: the codes become s_usBF.B and usBF.B, and symbolOf maps
        // usBF.B back to usBF-B. sh600519 yields s_sh600519 alone and no map entry.
        const QString asked = us ? wireSymbol(symbol) : symbol;
        if (asked != symbol)
            out.symbolOf.insert(asked, symbol);
        out.codes.append(u"s_"_s + asked);
        // The short record lacks the extended-hours fields; US symbols also get the full one.
        if (us)
            out.codes.append(asked);
    }
    return out;
}

QString wireSymbol(const QString &usSymbol)
{
    QString out = usSymbol;
    out.replace(u'-', u'.');
    return out;
}

QUrl url(const QStringList &codes)
{
    QByteArray path = "/q=";
    // Each code is encoded before the comma is added, so the comma stays a plain separator.
    for (qsizetype i = 0; i < codes.size(); ++i)
        path += (i > 0 ? "," : "") + Endpoints::encoded(codes[i]);
    return Endpoints::url(Endpoints::Service::BatchQuotes, path);
}

} // namespace BatchQuoteRequest

BatchQuoteClient::BatchQuoteClient(HttpClient http)
    : m_http(http)
{
}

QCoro::Task<FetchResult<QuoteMap>> BatchQuoteClient::fetch(QStringList symbols, CancellationToken token)
{
    if (symbols.isEmpty())
        co_return QuoteMap();
    const BatchQuoteRequest::Codes plan = BatchQuoteRequest::codes(symbols);
    if (plan.codes.isEmpty())
        co_return FetchError{FetchError::Kind::invalidRequest, u"no valid symbol: "_s + plan.rejected.join(u' ')};
    const QUrl url = BatchQuoteRequest::url(plan.codes);
    if (!url.isValid() || url.isEmpty())
        co_return FetchError{FetchError::Kind::invalidRequest, u"no batch quote endpoint"_s};

    const QList<QPair<QByteArray, QByteArray>> headers{{"User-Agent", QuoteHttp::kQuotesUserAgent.toByteArray()}};
    const HttpResponse response = co_await m_http.send(QuoteHttp::get(url, headers), token);
    if (auto failure = QuoteHttp::failureOf(response))
        co_return *failure;

    BatchQuoteParser::Answer answer = BatchQuoteParser::parse(response.body);
    for (auto it = plan.symbolOf.cbegin(); it != plan.symbolOf.cend(); ++it) {
        if (const auto quote = answer.quotes.constFind(it.key()); quote != answer.quotes.cend()) {
            // The value is copied first because removing the entry invalidates the iterator it is
            // read through.
            const QuoteValue value = *quote;
            answer.quotes.remove(it.key());
            answer.quotes.insert(it.value(), value);
        }
    }
    if (answer.recordCount == 0)
        co_return FetchError{FetchError::Kind::undecodable, u"no quote records in the answer"_s};
    // Records that price nothing (zeros, nan, text) are no answer either: the last good prices stay.
    if (answer.quotes.isEmpty())
        co_return FetchError{FetchError::Kind::undecodable, u"no usable quote in the answer"_s};
    co_return std::move(answer.quotes);
}
