/*
 * Turns fetched news lists into what the user sees, working only on the arguments passed in. Lists
 * are joined first; published then normalises the times, sorts and drops repeated titles, and
 * freshItems and visibleNews filter by item id. The filters copy matching items in their existing
 * order, while published and topPositions sort their own copy, so the caller's lists stay as they
 * were.
 */
#include "News/NewsMerge.h"

#include "News/NewsText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NewsMerge {

// Walks Enum::allCases rather than the set, so the set's own ordering has no effect on the result.
QList<NewsProvider> orderedProviders(const std::set<NewsProvider> &enabled)
{
    QList<NewsProvider> out;
    for (const NewsProvider provider : Enum::allCases<NewsProvider>())
        if (enabled.contains(provider))
            out.append(provider);
    return out;
}

QList<StockNews> concatenated(const QList<QList<StockNews>> &lists)
{
    QList<StockNews> out;
    for (const auto &list : lists)
        out.append(list);
    return out;
}

QList<StockNews> jin10Items(const QList<StockNews> &items)
{
    QList<StockNews> out;
    for (const StockNews &item : items)
        if (item.id.startsWith(kJin10Prefix))
            out.append(item);
    return out;
}

// With no keywords any_of is false for every item, so nothing is kept rather than everything.
QList<StockNews> matchingHoldings(const QList<StockNews> &items, const QStringList &keywords)
{
    QList<StockNews> out;
    for (const StockNews &item : items) {
        const bool matches = std::any_of(keywords.cbegin(), keywords.cend(), [&](const QString &keyword) {
            return NewsText::containsFolded(item.title, keyword) || NewsText::containsFolded(item.source, keyword);
        });
        if (matches)
            out.append(item);
    }
    return out;
}

QList<StockNews> published(QList<StockNews> items)
{
    // Every time is a valid instant in the accepted range or the distant
    // past, so the order is total; whatever a source sent, nothing invalid
    // reaches the comparison.
    for (StockNews &item : items)
        item.publishedAt = NewsText::isDistantPast(item.publishedAt) ? NewsText::distantPast()
                                                                     : NewsText::saneInstant(item.publishedAt);
    std::stable_sort(items.begin(), items.end(), [](const StockNews &a, const StockNews &b) {
        return a.publishedAt.toMSecsSinceEpoch() > b.publishedAt.toMSecsSinceEpoch();
    });
    // Duplicates are dropped after the sort, so the newest one survives: "Rates Up!" and "rates
    // up" both give the key "title-ratesup", and the later-dated item stays.
    QList<StockNews> out;
    QSet<QString> seen;
    for (StockNews &item : items) {
        // Counts kept items, so a duplicate does not use up one of the nine places.
        if (out.size() == kPublishedItems)
            break;
        const QString key = NewsText::newsTitleFingerprint(item.title);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append(std::move(item));
    }
    return out;
}

QList<StockNews> freshItems(const QList<StockNews> &items, const QSet<QString> &hidden,
                            const std::function<bool(const StockNews &)> &isNotified)
{
    QList<StockNews> out;
    // The hidden test comes first, so isNotified is not called for a hidden item.
    for (const StockNews &item : items)
        if (!hidden.contains(item.id) && !isNotified(item))
            out.append(item);
    return out;
}

QList<StockNews> visibleNews(const QList<StockNews> &items, const QSet<QString> &hidden)
{
    QList<StockNews> out;
    for (const StockNews &item : items)
        if (!hidden.contains(item.id))
            out.append(item);
    return out;
}

QList<Position> topPositions(const QList<Position> &positions)
{
    QList<Position> sorted = positions;
    // A value that is not a number sorts last instead of breaking the order.
    const auto key = [](const Position &position) {
        // NaN compares false with everything, which would violate the strict weak ordering
        // std::stable_sort requires.
        return std::isnan(position.value) ? -std::numeric_limits<double>::infinity() : position.value;
    };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&key](const Position &a, const Position &b) { return key(a) > key(b); });
    // Values 5, NaN, 8, 6 give 8, 6, 5; a list of two gives both, as mid stops at the end.
    return sorted.mid(0, 3);
}

} // namespace NewsMerge
