/*
 * Pairs each folder of recorded answers with the parser that reads it, and builds small news items
 * for comparisons. A caller can walk sources() and pass every body to parse, getting a
 * NewsFetchResult whichever source it came from. item() and ids() then keep expected values and
 * order checks short.
 */
#pragma once

#include "Market/Quotes/QuoteTestSupport.h"
#include "News/NewsFetch.h"
#include "News/NewsItemJson.h"
#include "News/Sources/CLSTelegraph.h"
#include "News/Sources/EastMoneyFastNews.h"
#include "News/Sources/EastMoneyHoldingNews.h"
#include "News/Sources/Jin10FlashNews.h"
#include "News/Sources/SinaRollNews.h"
#include "News/StockNewsRSSParser.h"

#include <functional>

namespace NewsTest {

// One parser per recorded-answer folder under tests/data/.
struct Source {
    QString folder;
    std::function<NewsFetchResult(const QByteArray &)> parse;
};

// Built on the first call and shared afterwards. The last two parsers need a second argument, a
// stock name or a category, so lambdas fix one here.
inline const QList<Source> &sources()
{
    static const QList<Source> all{
        {QStringLiteral("eastMoneyFastNews"), &EastMoneyFastNews::parse},
        {QStringLiteral("sinaRollNews"), &SinaRollNews::parse},
        {QStringLiteral("clsTelegraph"), &CLSTelegraph::parse},
        {QStringLiteral("jin10Flash"), &Jin10FlashNews::parse},
        {QStringLiteral("eastMoneyHoldingNews"),
         [](const QByteArray &body) { return EastMoneyHoldingNews::parse(body, QStringLiteral("贵州茅台")); }},
        {QStringLiteral("rssNews"),
         [](const QByteArray &body) { return NewsFetchResult(StockNewsRSSParser::parse(body, QStringLiteral("财经"))); }},
    };
    return all;
}

inline StockNews item(const QString &id, const QString &title, const QDateTime &at = {}, const QString &source = {})
{
    // Without a time the item carries an invalid QDateTime.
    return StockNews{id, QStringLiteral("快讯"), title, source, std::nullopt, at, false};
}

inline QStringList ids(const QList<StockNews> &items)
{
    QStringList out;
    for (const StockNews &news : items)
        out.append(news.id);
    return out;
}

} // namespace NewsTest
