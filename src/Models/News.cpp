/*
 * Hashes news items and maps a broadcast scope to its explanation and a market to its probe
 * symbol.
 */
#include "Models/News.h"

size_t qHash(const StockNews &news, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, news.id);
    seed = combine(seed, news.stock);
    seed = combine(seed, news.title);
    seed = combine(seed, news.source);
    seed = combine(seed, news.link ? news.link->toString(QUrl::FullyEncoded) : QString());
    // QDateTime values for one instant compare equal across time zones, so the instant is hashed;
    // equal items must give equal hashes.
    seed = combine(seed, news.publishedAt.toMSecsSinceEpoch());
    seed = combine(seed, news.isImportant);
    return seed;
}

namespace BroadcastNewsScopes {

QString detail(BroadcastNewsScope scope)
{
    return scope == BroadcastNewsScope::importantEvents
        ? QStringLiteral("只播放金十标记为重要的事件，减少普通快讯打扰。")
        : QStringLiteral("播放金十数据的每条新快讯，消息可能非常频繁。");
}

} // namespace BroadcastNewsScopes

namespace ReturnBubbleMarkets {

QString sessionProbeSymbol(ReturnBubbleMarket market)
{
    return market == ReturnBubbleMarket::mainlandChina ? QStringLiteral("sh000001") : QStringLiteral("usAAPL");
}

} // namespace ReturnBubbleMarkets
