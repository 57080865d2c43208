/*
 * Fetches one symbol's minute line over HTTP, and runs many such fetches side by side for a list
 * of positions. fetchConcurrently() queues the positions that have a symbol and starts a few
 * lanes; these share one FanOut, taking requests from it and storing trends in it until the queue
 * is used up or the token is cancelled. That shared state has no lock, so all lanes must resume on
 * the same thread.
 */
#include "Market/Quotes/MinuteTrendClient.h"

#include "Foundation/Endpoints.h"
#include "Foundation/StrictJson.h"
#include "Market/MarketLog.h"
#include "Market/Quotes/QuoteHttp.h"

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

MinuteTrendClient::MinuteTrendClient(HttpClient http)
    : m_http(http)
{
}

QUrl MinuteTrendClient::url(const QString &symbol)
{
    return Endpoints::url(Endpoints::Service::MinuteTrend, "/appstock/app/minute/query", {{u"code"_s, symbol}});
}

QCoro::Task<FetchResult<MinuteTrend>> MinuteTrendClient::fetch(QString symbol, CancellationToken token)
{
    const QUrl url = MinuteTrendClient::url(symbol);
    // Without a symbol or an address nothing is sent, and the result is a success with an empty
    // trend, not an error.
    if (symbol.isEmpty() || !url.isValid())
        co_return MinuteTrend();
    const QList<QPair<QByteArray, QByteArray>> headers{{"User-Agent", QuoteHttp::kQuotesUserAgent.toByteArray()}};
    const HttpResponse response = co_await m_http.send(QuoteHttp::get(url, headers), token);
    if (auto failure = QuoteHttp::failureOf(response))
        co_return *failure;
    try {
        co_return MinuteTrendParser::parse(response.body, symbol);
    } catch (const Json::DecodeError &error) {
        co_return FetchError{FetchError::Kind::undecodable, QString::fromUtf8(error.what())};
    }
}

namespace MinuteTrends {

namespace {

struct FanOut {
    QList<QPair<QUuid, QString>> requests;
    qsizetype next = 0;
    QHash<QUuid, MinuteTrend> trends;
};

// Each lane takes the next request in order until none is left.
QCoro::Task<> lane(std::shared_ptr<FanOut> state, Fetch fetch, CancellationToken token)
{
    while (state->next < state->requests.size() && !token.isCancelled()) {
        // The index moves on before the await, so a lane that runs during the wait takes the
        // following request and not this one again.
        const auto [id, symbol] = state->requests[state->next++];
        const FetchResult<MinuteTrend> result = co_await fetch(symbol, token);
        if (result.ok())
            state->trends.insert(id, result.value());
        else
            qCDebug(lcMarket).noquote() << symbol << u"has no minute trend this pass:" << result.error().detail;
    }
}

} // namespace

QCoro::Task<QHash<QUuid, MinuteTrend>> fetchConcurrently(QList<Position> positions, Fetch fetch, CancellationToken token)
{
    auto state = std::make_shared<FanOut>();
    for (const Position &position : positions)
        if (position.symbol && !position.symbol->isEmpty())
            state->requests.append({position.id, *position.symbol});

    // Three requests get three lanes; ten get six, and the other four wait for a lane to come
    // free.
    const qsizetype width = std::min<qsizetype>(kMaxConcurrentFetches, state->requests.size());
    std::vector<QCoro::Task<>> lanes;
    lanes.reserve(size_t(width));
    for (qsizetype i = 0; i < width; ++i)
        lanes.push_back(lane(state, fetch, token));
    // A QCoro task starts when it is called, so the lanes are already running and awaiting them in
    // turn does not serialize them.
    for (const auto &running : lanes)
        co_await running;
    co_return state->trends;
}

} // namespace MinuteTrends
