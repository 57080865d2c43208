#pragma once

#include "Foundation/Cancellation.h"
#include "Foundation/Http.h"
#include "Models/News.h"
#include "News/NewsFetch.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>

// The four news feeds and the holdings search as one request each: the
// fetchers take no store state and return plain items.
namespace NewsSources {

QCoro::Task<NewsFetchResult> fetchEastMoneyGlobalNews(HttpClient http, CancellationToken token = {});
QCoro::Task<NewsFetchResult> fetchCLSTelegraphNews(HttpClient http, CancellationToken token = {});
QCoro::Task<NewsFetchResult> fetchJin10FlashNews(HttpClient http, CancellationToken token = {});
QCoro::Task<NewsFetchResult> fetchSinaRollNews(HttpClient http, CancellationToken token = {});
// One holding's search: items labelled `stock`, found by `query`.
QCoro::Task<NewsFetchResult> fetchEastMoneyHoldingNews(HttpClient http, QString stock, QString query,
                                                       CancellationToken token = {});

// The fetcher of a provider.
QCoro::Task<NewsFetchResult> fetch(NewsProvider provider, HttpClient http, CancellationToken token = {});

// Runs every fetch at once and gives the non-empty lists of those that
// succeeded, in the order they finished. Failures are dropped (and logged).
using Fetch = std::function<QCoro::Task<NewsFetchResult>()>;
QCoro::Task<QList<QList<StockNews>>> fetchConcurrently(QList<std::pair<QString, Fetch>> fetches);

} // namespace NewsSources
