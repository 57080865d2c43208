// The news side of the store in motion: the polling loop, one refresh from
// the sources to the published list, and the holdings search it may add.
#include "Store/NewsAndAlerts.h"

#include "Foundation/Settings.h"
#include "News/NewsMerge.h"
#include "News/NewsPolling.h"
#include "News/NewsSources.h"
#include "Store/AppSession.h"
#include "Store/Holdings.h"
#include "Store/Preferences.h"
#include "Store/StoreStorage.h"

using namespace std::chrono_literals;
namespace Keys = SettingsKeys;

// ---- Polling ----

void NewsAndAlerts::startNewsPolling()
{
    // Nothing is asked while the system sleeps; waking starts the loop again.
    if (m_newsPollingTask || m_session.isSystemAsleep())
        return;
    m_newsPollingTask.emplace();
    runNewsPolling(m_newsPollingTask->token());
}

void NewsAndAlerts::stopNewsPolling()
{
    if (m_newsPollingTask)
        m_newsPollingTask->cancel();
    m_newsPollingTask.reset();
    cancelRefreshInFlight();
}

void NewsAndAlerts::restartNewsPolling()
{
    // The refresh in flight belongs to the old selection: it is dropped, so
    // the new loop's first refresh can start at once.
    stopNewsPolling();
    startNewsPolling();
}

std::chrono::minutes NewsAndAlerts::nextNewsPollWait() const
{
    return NewsPolling::wait(m_preferences.newsPushIntervalMinutes(), m_consecutiveNewsRefreshFailures);
}

QCoro::Task<> NewsAndAlerts::runNewsPolling(CancellationToken token)
{
    // The first pass waits until the caller has given the event loop back.
    // Each wait's result goes into a variable: with the co_awaits inside if
    // conditions, GCC 12 laid this frame out with flags in front of its
    // resume pointer and the loop crashed on its first wake.
    bool elapsed = co_await sleepFor(0ms, token);
    while (elapsed) {
        co_await refreshNews();
        // The store may be gone by now; only the token may be read.
        if (token.isCancelled())
            co_return;
        elapsed = co_await sleepFor(nextNewsPollWait(), token);
    }
}

void NewsAndAlerts::cancelRefreshInFlight()
{
    if (auto source = std::exchange(m_refreshInFlight, nullptr)) {
        source->cancel();
        setIsLoadingNews(false);
    }
}

bool NewsAndAlerts::noteSavedNewsSelection()
{
    const bool holdingsOnlyChanged = m_preferences.newsHoldingsOnly() != m_lastSavedNewsHoldingsOnly;
    const bool providersChanged = m_preferences.newsProviders() != m_lastSavedNewsProviders;
    const bool intervalChanged = m_preferences.newsPushIntervalMinutes() != m_lastSavedNewsPushInterval;
    m_lastSavedNewsHoldingsOnly = m_preferences.newsHoldingsOnly();
    m_lastSavedNewsProviders = m_preferences.newsProviders();
    m_lastSavedNewsPushInterval = m_preferences.newsPushIntervalMinutes();
    if (holdingsOnlyChanged || providersChanged) {
        // The first refresh of the new selection is a silent baseline.
        m_hasEstablishedNewsBaseline = false;
        m_storage.settings().setBool(Keys::newsBaselineEstablished, false);
    }
    if (providersChanged) {
        setNewsItems({});
        if (!m_preferences.newsProviders().contains(NewsProvider::jin10Flash)) {
            m_latestJin10News.clear();
            m_hasEstablishedJin10BroadcastBaseline = false;
        }
    }
    return holdingsOnlyChanged || providersChanged || intervalChanged;
}

// ---- Refresh ----

QCoro::Task<> NewsAndAlerts::refreshNews()
{
    if (m_isLoadingNews)
        co_return;
    setIsLoadingNews(true);
    setNewsError(std::nullopt);
    const auto source = std::make_shared<CancellationSource>();
    m_refreshInFlight = source;
    // Cancelled by a restart, by sleep or when the store goes; the refresh
    // then ends at its next step without touching anything.
    const CancellationToken token = source->token();

    // The selection this refresh serves, as it stands now.
    const QList<NewsProvider> providers = NewsMerge::orderedProviders(m_preferences.newsProviders());
    const bool jin10Enabled = providers.contains(NewsProvider::jin10Flash);
    const bool holdingsOnly = m_preferences.newsHoldingsOnly();

    QList<std::pair<QString, NewsSources::Fetch>> fetches;
    for (const NewsProvider provider : providers)
        fetches.append({Enum::rawValue(provider), [http = m_http, provider, token] {
                            return NewsSources::fetch(provider, http, token);
                        }});
    const QList<QList<StockNews>> lists = co_await NewsSources::fetchConcurrently(std::move(fetches));
    if (token.isCancelled())
        co_return;

    const bool hasDeliveringSource = !lists.isEmpty();
    QList<StockNews> working = NewsMerge::concatenated(lists);
    const QList<StockNews> jin10 = NewsMerge::jin10Items(working);

    if (holdingsOnly) {
        const QStringList keywords = holdingKeywords();
        if (keywords.isEmpty()) {
            working.clear();
        } else {
            working = NewsMerge::matchingHoldings(working, keywords);
            if (providers.contains(NewsProvider::eastMoney)) {
                working.append(co_await fetchCurrentHoldingNews(token));
                if (token.isCancelled())
                    co_return;
            }
        }
    }

    applyJin10Split(jin10, jin10Enabled);
    if (hasDeliveringSource || !working.isEmpty())
        applyRefreshSuccess(working);
    else
        applyRefreshFailure();
    m_refreshInFlight.reset();
    setIsLoadingNews(false);
}

void NewsAndAlerts::applyJin10Split(const QList<StockNews> &jin10, bool jin10Enabled)
{
    if (jin10.isEmpty()) {
        // A failing Jin10 keeps what it gave last; a switched-off one forgets it.
        if (!jin10Enabled) {
            m_latestJin10News.clear();
            m_hasEstablishedJin10BroadcastBaseline = false;
        }
        return;
    }
    m_latestJin10News = jin10;
    if (!m_hasEstablishedJin10BroadcastBaseline) {
        // What is there when Jin10 first answers is old news: never spoken.
        QStringList ids;
        for (const StockNews &item : jin10)
            ids.append(item.id);
        markNewsAsBroadcasted(ids);
        m_hasEstablishedJin10BroadcastBaseline = true;
    }
}

void NewsAndAlerts::applyRefreshSuccess(const QList<StockNews> &working)
{
    m_consecutiveNewsRefreshFailures = 0;
    setNewsItems(NewsMerge::published(working));
    if (m_hasEstablishedNewsBaseline) {
        const QList<StockNews> fresh = NewsMerge::freshItems(
            m_newsItems, m_hiddenNewsIDs, [this](const StockNews &item) { return isNewsNotified(item); });
        if (m_preferences.notificationsEnabled())
            sendNewsNotification(fresh);
        else
            markNewsAsNotified(fresh);
        broadcastLatestNewsIfNeeded();
        return;
    }
    // The first list after a new selection is what the user already knows.
    markNewsAsNotified(m_newsItems);
    QStringList jin10Ids;
    for (const StockNews &item : std::as_const(m_latestJin10News))
        jin10Ids.append(item.id);
    markNewsAsBroadcasted(jin10Ids);
    m_hasEstablishedNewsBaseline = true;
    m_storage.settings().setBool(Keys::newsBaselineEstablished, true);
    m_storage.commitSettings();
}

void NewsAndAlerts::applyRefreshFailure()
{
    m_consecutiveNewsRefreshFailures =
        std::min(m_consecutiveNewsRefreshFailures + 1, NewsPolling::kLargestFailureCount);
    setNewsError(kNewsUnavailableMessage);
}

QList<StockNews> NewsAndAlerts::visibleNews() const
{
    return NewsMerge::visibleNews(m_newsItems, m_hiddenNewsIDs);
}

QList<Position> NewsAndAlerts::topPositions() const
{
    return NewsMerge::topPositions(m_holdings.positions());
}

// ---- Holdings search ----

QStringList NewsAndAlerts::holdingKeywords() const
{
    return HoldingNews::holdingKeywords(m_holdings.positions());
}

QList<HoldingNews::HoldingNewsQuery> NewsAndAlerts::nextHoldingNewsQueries(int limit)
{
    const HoldingNews::Window window = HoldingNews::nextHoldingNewsQueries(
        HoldingNews::candidates(m_holdings.positions()), m_holdingNewsCursor, limit);
    m_holdingNewsCursor = window.nextCursor;
    return window.queries;
}

QCoro::Task<QList<StockNews>> NewsAndAlerts::fetchCurrentHoldingNews(CancellationToken token)
{
    const QList<HoldingNews::HoldingNewsQuery> queries = nextHoldingNewsQueries();
    if (queries.isEmpty())
        co_return QList<StockNews>();
    QList<std::pair<QString, NewsSources::Fetch>> fetches;
    for (const HoldingNews::HoldingNewsQuery &query : queries)
        fetches.append({u"search " + query.query, [http = m_http, query, token] {
                            return NewsSources::fetchEastMoneyHoldingNews(http, query.stock, query.query, token);
                        }});
    co_return NewsMerge::concatenated(co_await NewsSources::fetchConcurrently(std::move(fetches)));
}
