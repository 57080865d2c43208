#pragma once

#include "Foundation/StrictJson.h"
#include "News/NewsFetch.h"
#include "News/NewsLog.h"

#include <QString>

// What the source parsers share: running a decoder whose failure is the
// answer's failure, and the empty-result rule.
namespace NewsItemBuilding {

// Runs decode(); a Json::DecodeError becomes an undecodable answer.
template<typename Decode>
NewsFetchResult decoded(QLatin1StringView source, Decode decode)
{
    try {
        return decode();
    } catch (const Json::DecodeError &error) {
        qCDebug(lcNews).noquote() << source << u"answer unreadable:" << error.what();
        return NewsFetchResult::failure(NewsFetchError::Kind::undecodable, QString::fromUtf8(error.what()));
    }
}

// A fetch with nothing to offer fails instead of returning an empty list.
inline NewsFetchResult nonEmpty(QList<StockNews> items)
{
    if (items.isEmpty())
        return NewsFetchResult::failure(NewsFetchError::Kind::invalidPayload, QStringLiteral("no news item"));
    return items;
}

} // namespace NewsItemBuilding
