/*
 * Sends a keyword to the stock-suggestion endpoint and turns the answer into published state or a
 * returned list. On the published path, m_inFlight marks the current search: starting or clearing
 * one cancels and replaces that source, and a resumed search checks its own source before it
 * changes anything. The setters store a value first and emit only when it differs, so slots read
 * the new state. The unpublished path shares the address, request and parser but touches none of
 * that state.
 */
#include "Market/Quotes/StockSearchService.h"

#include "Foundation/Endpoints.h"
#include "Market/Quotes/QuoteHttp.h"
#include "Market/Quotes/StockSearchParser.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

StockSearchService::StockSearchService(QObject *parent, HttpClient http)
    : QObject(parent)
    , m_http(http)
{
}

StockSearchService::~StockSearchService()
{
    cancelInFlight();
}

QUrl StockSearchService::url(const QString &keyword)
{
    return Endpoints::url(Endpoints::Service::StockSearch, "/s3/", {{u"q"_s, keyword}, {u"t"_s, u"all"_s}});
}

QCoro::Task<> StockSearchService::searchStocks(QString keyword, CancellationToken token, StockSearchScope scope)
{
    const QString trimmed = keyword.trimmed();
    if (trimmed.isEmpty()) {
        clearStockSearch();
        co_return;
    }
    cancelInFlight();
    const auto source = std::make_shared<CancellationSource>();
    m_inFlight = source;
    // Forwards the caller's cancellation into this search's own source, so the request watches one
    // token whether the caller, a newer search or a clear ends it.
    const auto link = token.onCancel([source] { source->cancel(); });
    setSearching(true);
    setError(std::nullopt);

    const QUrl url = StockSearchService::url(trimmed);
    if (!url.isValid() || url.isEmpty()) {
        setResults({});
        setError(kInvalidKeywordMessage);
        finish(source);
        co_return;
    }

    // The object may be destroyed during the await, so no member may be used after it until this
    // pointer is checked.
    QPointer<StockSearchService> self(this);
    const HttpResponse response = co_await m_http.send(request(url), source->token());
    if (!self)
        co_return;
    // Cancelled, or superseded while the answer was on its way: leave everything to the newer state.
    if (source->isCancelled() || response.error == HttpResponse::Error::Cancelled) {
        // After a caller's cancel this search is still current and finish() lowers the flag; once
        // superseded, finish() does nothing.
        finish(source);
        co_return;
    }

    // A failed request and an unreadable body both become nullopt, while an answer without hits is
    // an empty list and gets its own message.
    const std::optional<QList<StockSearchResult>> hits =
        QuoteHttp::failureOf(response) ? std::nullopt : StockSearchParser::parse(response.body, scope);
    if (!hits) {
        setResults({});
        setError(kUnavailableMessage);
    } else {
        setResults(*hits);
        setError(hits->isEmpty() ? std::optional<QString>(kNoMatchMessage) : std::nullopt);
    }
    finish(source);
}

QCoro::Task<std::optional<QList<StockSearchResult>>> StockSearchService::findStocks(QString keyword,
                                                                                  CancellationToken token)
{
    const QString trimmed = keyword.trimmed();
    const QUrl url = StockSearchService::url(trimmed);
    if (trimmed.isEmpty() || !url.isValid() || url.isEmpty())
        co_return std::nullopt;
    const HttpResponse response = co_await m_http.send(request(url), token);
    if (token.isCancelled() || QuoteHttp::failureOf(response))
        co_return std::nullopt;
    co_return StockSearchParser::parse(response.body);
}

HttpRequest StockSearchService::request(const QUrl &url)
{
    return QuoteHttp::get(url, {{"User-Agent", QuoteHttp::kSearchUserAgent.toByteArray()}});
}

void StockSearchService::clearStockSearch()
{
    cancelInFlight();
    setResults({});
    setError(std::nullopt);
    setSearching(false);
}

void StockSearchService::cancelInFlight()
{
    // m_inFlight is emptied before cancel(), so a search that resumes from inside that call
    // already finds itself no longer current.
    if (auto source = std::exchange(m_inFlight, nullptr))
        source->cancel();
}

void StockSearchService::finish(const std::shared_ptr<CancellationSource> &source)
{
    if (m_inFlight != source)
        return;
    m_inFlight.reset();
    setSearching(false);
}

void StockSearchService::setResults(QList<StockSearchResult> results)
{
    if (m_results == results)
        return;
    m_results = std::move(results);
    emit stockSearchResultsChanged();
}

void StockSearchService::setSearching(bool searching)
{
    if (m_searching == searching)
        return;
    m_searching = searching;
    emit isSearchingStocksChanged(searching);
}

void StockSearchService::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    emit stockSearchErrorChanged();
}
