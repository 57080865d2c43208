/*
 * Reads short market flashes and turns them into StockNews items that carry an importance mark.
 * parse() runs decode() over the answer and gives each entry to item(), which chooses the
 * headline, the id and the detail link. A fault in the JSON fails the whole answer, while an entry
 * without usable text is merely left out.
 */
#include "News/Sources/Jin10FlashNews.h"

#include "Foundation/Endpoints.h"
#include "News/NewsText.h"
#include "News/Sources/NewsItemBuilding.h"

using namespace Qt::Literals::StringLiterals;

Jin10FlashResponse Jin10FlashResponse::decode(const QByteArray &body)
{
    const Json::ObjectReader root(Json::parseObject(body));
    const QJsonArray list = root.array("data"_L1);
    Jin10FlashResponse response;
    response.data.reserve(list.size());
    for (const QJsonValue &element : list) {
        const Json::ObjectReader entry(element);
        const Json::ObjectReader texts(entry.objectAt("data"_L1));
        // The id is required to be present but may be an empty text; item() deals with that case.
        // The other members may be missing.
        response.data.append({entry.string("id"_L1),
                              {texts.optionalString("title"_L1), texts.optionalString("content"_L1)},
                              entry.optionalInteger("important"_L1),
                              entry.optionalString("time"_L1)});
    }
    return response;
}

namespace Jin10FlashNews {

HttpRequest request()
{
    QUrl url = Endpoints::url(Endpoints::Service::Jin10Api, "/get_flash_list");
    // An empty address has to stay empty: setting a query on it would make it a URL that consists
    // of a query alone and no longer passes for empty.
    if (!url.isEmpty())
        url.setQuery(u"channel=-8200&vip=1"_s, QUrl::StrictMode);
    const QUrl home = Endpoints::url(Endpoints::Service::Jin10Home, "/");
    return NewsFetch::get(url, {{"User-Agent", NewsFetch::kBrowserUserAgent.toByteArray()},
                                {"Accept", "application/json, text/plain, */*"},
                                {"x-app-id", kAppId.toByteArray()},
                                {"x-version", "1.0.0"},
                                {"Referer", home.toEncoded()}});
}

std::optional<StockNews> item(const Jin10FlashResponse::Item &entry)
{
    const QString title = NewsText::cleanedNewsText(entry.data.title);
    // The title is tested after cleaning, so one that cleans down to nothing gives way to the
    // content just as a missing one does.
    const QString headline = !title.isEmpty() ? title : NewsText::cleanedNewsText(entry.data.content);
    if (headline.isEmpty())
        return std::nullopt;
    std::optional<QUrl> link;
    QString key = entry.id;
    if (key.isEmpty()) {
        // An empty id would make every such flash one item; its time and text
        // tell it apart and keep it the same on the next poll. It has no page.
        key = entry.time.value_or(QString()) + u'-' + NewsText::newsTitleFingerprint(headline);
    } else {
        // Only the path uses the encoded id; the item's own id below keeps it as received. If no
        // usable address results, the flash is still kept, without a link.
        const QUrl page = Endpoints::url(Endpoints::Service::Jin10Flash, "/detail/" + Endpoints::encoded(entry.id));
        if (page.isValid() && !page.isEmpty())
            link = page;
    }
    // A missing important compares unequal to 1, so it counts as not important, as does any other
    // number.
    return StockNews{u"jin10-"_s + key,
                     u"金十快讯"_s,
                     headline,
                     u"金十数据"_s,
                     link,
                     NewsText::parsedNewsDate(entry.time),
                     entry.important == 1};
}

NewsFetchResult parse(const QByteArray &body)
{
    return NewsItemBuilding::decoded("jin10Flash"_L1, [&]() -> NewsFetchResult {
        QList<StockNews> items;
        for (const auto &entry : Jin10FlashResponse::decode(body).data)
            if (auto news = item(entry))
                items.append(std::move(*news));
        // Flashes that were all dropped by item() count as a failure here, unlike in the EastMoney
        // sources, which return the empty list.
        return NewsItemBuilding::nonEmpty(std::move(items));
    });
}

} // namespace Jin10FlashNews
