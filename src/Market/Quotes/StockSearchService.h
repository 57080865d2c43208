#pragma once

#include "Foundation/Cancellation.h"
#include "Foundation/Http.h"
#include "Market/Quotes/StockSearchParser.h"
#include "Models/WatchIndex.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

// Searches securities by name or code and publishes the hits, an in-flight
// flag and a status message for the views. One search runs at a time: a new
// one, or a clear, cancels the one in flight, whose late answer is dropped.
class StockSearchService : public QObject {
    Q_OBJECT

public:
    static inline const QString kInvalidKeywordMessage = QStringLiteral("搜索关键词无效");
    static inline const QString kUnavailableMessage = QStringLiteral("搜索暂时不可用，请稍后重试");
    static inline const QString kNoMatchMessage = QStringLiteral("没有找到匹配的股票或 ETF");

    explicit StockSearchService(QObject *parent = nullptr, HttpClient http = HttpClient());
    ~StockSearchService() override;

    const QList<StockSearchResult> &stockSearchResults() const { return m_results; }
    bool isSearchingStocks() const { return m_searching; }
    const std::optional<QString> &stockSearchError() const { return m_error; }

    // Never fails; the outcome is the published state. An empty keyword (after
    // trimming) clears. Cancelling `token` ends the search and leaves the hits
    // and message as they were; a time-out is a failure like any other. The
    // scope decides which hits are kept.
    QCoro::Task<> searchStocks(QString keyword, CancellationToken token = {},
                               StockSearchScope scope = StockSearchScope::holdings);
    void clearStockSearch();

    // The hits of one keyword (trimmed), published nowhere: the same request
    // and filters as searchStocks(), but it neither shows nor cancels anything
    // a published search holds, and several may run at once. None when the
    // keyword is empty or unusable, the service failed, or `token` was cancelled.
    QCoro::Task<std::optional<QList<StockSearchResult>>> findStocks(QString keyword, CancellationToken token = {});

    // The request address for an already trimmed keyword; invalid without an endpoint.
    static QUrl url(const QString &keyword);

signals:
    void stockSearchResultsChanged();
    void isSearchingStocksChanged(bool searching);
    void stockSearchErrorChanged();

private:
    static HttpRequest request(const QUrl &url);
    void setResults(QList<StockSearchResult> results);
    void setSearching(bool searching);
    void setError(std::optional<QString> error);
    void cancelInFlight();
    // Ends the search that `source` belongs to, unless a newer one took over.
    void finish(const std::shared_ptr<CancellationSource> &source);

    HttpClient m_http;
    QList<StockSearchResult> m_results;
    bool m_searching = false;
    std::optional<QString> m_error;
    std::shared_ptr<CancellationSource> m_inFlight;
};
