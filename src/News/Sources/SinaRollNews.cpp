/*
 * Reads one page of a rolling news feed and turns it into StockNews items. parse() decodes the
 * answer and lets item() judge each entry: a title and an accepted web link are required, while
 * time, medium and document id have substitutes. An answer from which no entry survives is a
 * failure.
 */
#include "News/Sources/SinaRollNews.h"

#include "Foundation/Endpoints.h"
#include "Foundation/Numbers.h"
#include "News/NewsText.h"
#include "News/Sources/NewsItemBuilding.h"

using namespace Qt::Literals::StringLiterals;

SinaRollResponse SinaRollResponse::decode(const QByteArray &body)
{
    const Json::ObjectReader root(Json::parseObject(body));
    const QJsonArray list = Json::ObjectReader(root.objectAt("result"_L1)).array("data"_L1);
    SinaRollResponse response;
    response.result.data.reserve(list.size());
    for (const QJsonValue &element : list) {
        const Json::ObjectReader entry(element);
        // Filled by position: docid, title, url, media_name, ctime. The types are all alike, so
        // the order must follow the struct by hand.
        response.result.data.append({entry.optionalString("docid"_L1), entry.optionalString("title"_L1),
                                     entry.optionalString("url"_L1), entry.optionalString("media_name"_L1),
                                     entry.optionalString("ctime"_L1)});
    }
    return response;
}

namespace SinaRollNews {

HttpRequest request()
{
    QUrl url = Endpoints::url(Endpoints::Service::SinaRollNews, "/api/roll/get");
    // Guards an empty address, which would stop being empty once it had a query.
    if (!url.isEmpty())
        url.setQuery(u"pageid=153&lid=2509&num=20&page=1"_s, QUrl::StrictMode);
    return NewsFetch::get(url, {{"User-Agent", NewsFetch::kUserAgent.toByteArray()}});
}

std::optional<StockNews> item(const SinaRollResponse::Item &entry)
{
    const QString title = NewsText::cleanedNewsText(entry.title);
    // The url must be known to be present before the next step dereferences it.
    if (title.isEmpty() || !entry.url)
        return std::nullopt;
    const std::optional<QUrl> link = NewsText::webLink(*entry.url);
    if (!link)
        return std::nullopt;
    // Not a finite number in range ("nan", "inf", "1e300", empty): no readable time.
    const std::optional<double> seconds = Numbers::parseDouble(entry.ctime.value_or(QString()));
    // An unreadable time does not cost the entry; it gets the distant past as its date.
    // "1709598600" is read as 2024-03-05 00:30:00 UTC.
    const QDateTime publishedAt = seconds ? NewsText::instantFromUnixSeconds(*seconds) : NewsText::distantPast();
    const QString source = entry.media_name && !entry.media_name->isEmpty() ? *entry.media_name : u"新浪财经"_s;
    // An empty document id would make every such entry the same item.
    const QString key = entry.docid && !entry.docid->isEmpty() ? *entry.docid : *entry.url;
    // The prefix keeps these ids apart from those of the other sources, which start with
    // "eastmoney-" or "jin10-". When the url serves as key, it is the text as received, not the
    // parsed link.
    return StockNews{u"sina-"_s + key, u"财经热点"_s, title, source, link, publishedAt, false};
}

NewsFetchResult parse(const QByteArray &body)
{
    return NewsItemBuilding::decoded("sinaRollNews"_L1, [&]() -> NewsFetchResult {
        QList<StockNews> items;
        // The loop names the member of the returned object directly, which keeps that temporary
        // alive until the loop ends. Going through a function that returns a reference to the list
        // would not.
        for (const auto &entry : SinaRollResponse::decode(body).result.data)
            if (auto news = item(entry))
                items.append(std::move(*news));
        return NewsItemBuilding::nonEmpty(std::move(items));
    });
}

} // namespace SinaRollNews
