/*
 * Takes a snapshot of the market feed for the index sheet and drives the feed's stock search from
 * the sheet's text field. The two halves meet only in the feed: IndexSearch starts or clears
 * searches there, and sections() reads the searching flag and the hits from it.
 */
#include "ViewModels/Preferences/IndexSettingsSheet.h"

#include "Store/MarketFeed.h"

using namespace Qt::Literals::StringLiterals;

namespace IndexSettingsSheet {

namespace {

QList<Row> rows(const MarketFeed &market, const QList<WatchIndex> &indices)
{
    QList<Row> out;
    out.reserve(indices.size());
    for (const WatchIndex &index : indices)
        out.append({index, market.isWatchingIndex(index.symbol)});
    return out;
}

} // namespace

QString selectedHeader(qsizetype count)
{
    return u"已选 · "_s + QString::number(count) + u"（点勾去除）"_s;
}

QString emptyNote()
{
    return u"暂无，勾选下方指数或搜索添加"_s;
}

WatchIndex watchIndex(const StockSearchResult &hit)
{
    return {hit.symbol(), hit.name};
}

Sections sections(const MarketFeed &market)
{
    Sections out;
    out.selectedHeader = selectedHeader(market.watchIndices().size());
    out.selected = rows(market, market.watchIndices());
    out.isSearching = market.isSearchingStocks();
    // Hits are turned into watch entries first so that the same rows() call can mark them as
    // watched.
    QList<WatchIndex> hits;
    for (const StockSearchResult &hit : market.stockSearchResults())
        hits.append(watchIndex(hit));
    out.searchHits = rows(market, hits);
    for (const IndexGroup &group : IndexCatalog::groups())
        out.catalogue.append({group.title, rows(market, group.items)});
    return out;
}

} // namespace IndexSettingsSheet

namespace {

// The parameters are held by value because the coroutine outlives the runSearch() call that starts
// it.
QCoro::Task<> searchAfterPause(QPointer<MarketFeed> market, QString query, CancellationToken token)
{
    // Two statements, not `if (!co_await …) co_return;`: GCC 12 frees the
    // awaited task twice on that path once the sleep is cancelled.
    const bool paused = co_await sleepFor(IndexSettingsSheet::searchDelay, token);
    // The feed may have been destroyed during the pause, and the token may have been cancelled
    // after the sleep completed, so both are checked again.
    if (!paused || !market || token.isCancelled())
        co_return;
    co_await market->searchStocks(std::move(query), StockSearchScope::indexBar, token);
}

} // namespace

IndexSearch::IndexSearch(MarketFeed &market, QObject *parent)
    : QObject(parent)
    , m_market(&market)
{
}

IndexSearch::~IndexSearch()
{
    if (m_pending)
        m_pending->cancel();
}

void IndexSearch::runSearch(const QString &text)
{
    // Cancelling comes before the blank check; otherwise a search still waiting could run after
    // the results were cleared.
    if (m_pending)
        m_pending->cancel();
    m_pending.reset();
    const QString trimmed = text.trimmed();
    if (!m_market)
        return;
    if (trimmed.isEmpty()) {
        m_market->clearStockSearch();
        return;
    }
    m_pending = std::make_unique<CancellationSource>();
    // The returned task is dropped and the coroutine runs on, so the token is the only way to stop
    // it. Typing "sp" and then "spx" 100 ms later searches only "spx".
    searchAfterPause(m_market, trimmed, m_pending->token());
}
