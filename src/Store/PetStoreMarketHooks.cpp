// The store's side of market polling and the brokerage keys. The polling
// pass itself (quotes, trends, rates) is filled in with the market data work;
// until then a pass does nothing and reports no success.
#include "Store/PetStore.h"

#include "Models/CredentialStore.h"

using namespace Qt::Literals::StringLiterals;

void PetStore::loadAlpacaCredentialsIfNeeded()
{
    if (m_hasLoadedAlpacaCredentials)
        return;
    m_hasLoadedAlpacaCredentials = true;
    const auto stored = TallypupCredentialStore::load();
    if (stored && !stored->apiKey.trimmed().isEmpty() && !stored->apiSecret.trimmed().isEmpty()) {
        setAlpacaAPIKey(stored->apiKey);
        setAlpacaAPISecret(stored->apiSecret);
        setAlpacaStatus(u"Alpaca 已配置 · 夜盘/盘前/盘后自动拉取开盘至今的完整分时"_s);
        return;
    }
    setAlpacaAPIKey(QString(bundledAlpacaAPIKey));
    setAlpacaAPISecret(QString(bundledAlpacaAPISecret));
    setAlpacaStatus(hasAlpacaCredentials() ? u"个人包内置 Alpaca 已启用 · 延长时段自动获取完整分时"_s
                                           : u"未配置 Alpaca · 延长时段分时只能由本机边看边攒，App 没开的时段会缺"_s);
}

void PetStore::startMarketPolling()
{
    if (m_marketPollingTask)
        return;
    m_marketPollingTask.emplace();
    runMarketPolling(m_marketPollingTask->token());
}

void PetStore::stopMarketPolling()
{
    if (m_marketPollingTask)
        m_marketPollingTask->cancel();
    m_marketPollingTask.reset();
}

void PetStore::resumeMarketPollingAfterWake()
{
    m_consecutiveMarketRefreshFailures = 0;
    stopMarketPolling();
    startMarketPolling();
}

void PetStore::startMarketRefresh(bool includeTrend)
{
    // Nobody waits for this refresh; the task finishes on its own.
    refreshMarketData(includeTrend);
}

QCoro::Task<bool> PetStore::refreshMarketData(bool includeTrend)
{
    Q_UNUSED(includeTrend);
    co_return false;
}

QCoro::Task<> PetStore::runMarketPolling(CancellationToken token)
{
    Q_UNUSED(token);
    co_return;
}

void PetStore::clearStockSearch()
{
    setStockSearchResults({});
    setStockSearchError(std::nullopt);
    setIsSearchingStocks(false);
}

QCoro::Task<> PetStore::searchStocks(QString query)
{
    Q_UNUSED(query);
    co_return;
}
