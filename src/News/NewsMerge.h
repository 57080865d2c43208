#pragma once

#include "Models/News.h"
#include "Models/Position.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <set>

// The pure rules of one news refresh: which sources to ask, what the
// holdings filter keeps, how the gathered items become the published list,
// and which published items are new to the user.
namespace NewsMerge {

inline constexpr qsizetype kPublishedItems = 9;
inline constexpr QLatin1StringView kJin10Prefix{"jin10-"};

// The enabled providers in their fixed order.
QList<NewsProvider> orderedProviders(const std::set<NewsProvider> &enabled);

// The gathered lists joined in the order they were collected.
QList<StockNews> concatenated(const QList<QList<StockNews>> &lists);

// The Jin10 items, in order.
QList<StockNews> jin10Items(const QList<StockNews> &items);

// The items whose title, else source, contains a non-empty keyword (Unicode
// case folding), in order.
QList<StockNews> matchingHoldings(const QList<StockNews> &items, const QStringList &keywords);

// Newest first (equal times keep their order; undated items last), one item
// per title fingerprint (the first met survives), at most kPublishedItems.
QList<StockNews> published(QList<StockNews> items);

// The published items the user has not hidden and has not been told about, in order.
QList<StockNews> freshItems(const QList<StockNews> &items, const QSet<QString> &hidden,
                            const std::function<bool(const StockNews &)> &isNotified);

// The items whose id is not hidden, in order.
QList<StockNews> visibleNews(const QList<StockNews> &items, const QSet<QString> &hidden);

// The three holdings with the largest stored value, ties in list order.
QList<Position> topPositions(const QList<Position> &positions);

} // namespace NewsMerge
