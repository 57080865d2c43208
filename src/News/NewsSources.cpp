/*
 * Pairs each news source's request with its parser and hands both to NewsFetch::fetch, which
 * yields a NewsFetchResult. The provider switch picks one of the four feeds; the holdings search
 * has its own entry because it needs a stock and a query. fetchConcurrently starts a batch of such
 * fetches and gathers their lists through one shared Collected object.
 */
#include "News/NewsSources.h"

#include "Foundation/Clock.h"
#include "News/NewsLog.h"
#include "News/Sources/CLSTelegraph.h"
#include "News/Sources/EastMoneyFastNews.h"
#include "News/Sources/EastMoneyHoldingNews.h"
#include "News/Sources/Jin10FlashNews.h"
#include "News/Sources/SinaRollNews.h"

#include <memory>
#include <vector>

namespace NewsSources {

QCoro::Task<NewsFetchResult> fetchEastMoneyGlobalNews(HttpClient http, CancellationToken token)
{
    return NewsFetch::fetch(http, EastMoneyFastNews::request(), &EastMoneyFastNews::parse, std::move(token));
}

QCoro::Task<NewsFetchResult> fetchCLSTelegraphNews(HttpClient http, CancellationToken token)
{
    return NewsFetch::fetch(http, CLSTelegraph::request(), &CLSTelegraph::parse, std::move(token));
}

QCoro::Task<NewsFetchResult> fetchJin10FlashNews(HttpClient http, CancellationToken token)
{
    return NewsFetch::fetch(http, Jin10FlashNews::request(), &Jin10FlashNews::parse, std::move(token));
}

QCoro::Task<NewsFetchResult> fetchSinaRollNews(HttpClient http, CancellationToken token)
{
    return NewsFetch::fetch(http, SinaRollNews::request(), &SinaRollNews::parse, std::move(token));
}

QCoro::Task<NewsFetchResult> fetchEastMoneyHoldingNews(HttpClient http, QString stock, QString query,
                                                       CancellationToken token)
{
    // Captures stock by value because the parser runs on the answer, when this function's
    // parameters may be gone.
    const auto parse = [stock](const QByteArray &body) { return EastMoneyHoldingNews::parse(body, stock); };
    return NewsFetch::fetch(http, EastMoneyHoldingNews::request(query, Clock::current().now()), parse,
                            std::move(token));
}

QCoro::Task<NewsFetchResult> fetch(NewsProvider provider, HttpClient http, CancellationToken token)
{
    switch (provider) {
    case NewsProvider::eastMoney:
        return fetchEastMoneyGlobalNews(http, std::move(token));
    case NewsProvider::clsTelegraph:
        return fetchCLSTelegraphNews(http, std::move(token));
    case NewsProvider::jin10Flash:
        return fetchJin10FlashNews(http, std::move(token));
    // Leaves the switch for the return below, which also gives the function a result on every
    // path.
    case NewsProvider::sinaFinance:
        break;
    }
    return fetchSinaRollNews(http, std::move(token));
}

namespace {

// Shared by the collect coroutines of one batch; each appends at most one list.
struct Collected {
    QList<QList<StockNews>> lists;
};

// The parameters are taken by value so that they live in the coroutine frame across the co_await;
// a reference to the caller's loop variable would dangle.
QCoro::Task<> collect(std::shared_ptr<Collected> state, QString what, QCoro::Task<NewsFetchResult> running)
{
    const NewsFetchResult result = co_await std::move(running);
    if (!result.ok()) {
        qCDebug(lcNews).noquote() << what << u"delivered nothing:" << NewsFetchError::kindName(result.error->kind)
                                  << result.error->detail;
        // A failed fetch ends only its own child, so the other sources still deliver.
        co_return;
    }
    if (!result.items.isEmpty())
        state->lists.append(result.items);
}

} // namespace

// Taking fetches by value keeps the callables, and whatever they captured, alive in this frame
// until all children are done.
QCoro::Task<QList<QList<StockNews>>> fetchConcurrently(QList<std::pair<QString, Fetch>> fetches)
{
    auto state = std::make_shared<Collected>();
    std::vector<QCoro::Task<>> children;
    children.reserve(size_t(fetches.size()));
    // Every request is on its way before the first answer is awaited.
    for (const auto &[what, fetch] : fetches)
        children.push_back(collect(state, what, fetch()));
    // Waits for every child in start order, but the lists are already in finishing order, since
    // each child appends as soon as its own answer arrives.
    for (auto &child : children)
        co_await child;
    co_return state->lists;
}

} // namespace NewsSources
