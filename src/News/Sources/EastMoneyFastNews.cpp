/*
 * Builds the request for a market-wide news list and turns the answer into StockNews items.
 * parse() hands the bytes to decode(), which copies the JSON into optional members, then passes
 * each entry to item(), which either drops it or builds the news. No state is kept between calls,
 * so the result of parse() depends on the given bytes alone.
 */
#include "News/Sources/EastMoneyFastNews.h"

#include "Foundation/Endpoints.h"
#include "News/NewsText.h"
#include "News/Sources/NewsItemBuilding.h"

using namespace Qt::Literals::StringLiterals;

EastMoneyFastNewsResponse EastMoneyFastNewsResponse::decode(const QByteArray &body)
{
    const Json::ObjectReader root(Json::parseObject(body));
    EastMoneyFastNewsResponse response;
    if (const auto data = root.optionalObject("data"_L1)) {
        Payload payload;
        const QJsonArray list = Json::ObjectReader(*data).array("fastNewsList"_L1);
        payload.fastNewsList.reserve(list.size());
        for (const QJsonValue &element : list) {
            const Json::ObjectReader entry(element);
            // The values fill Item by position: code, title, summary, showTime, url. All five
            // share one type, so reordering the struct members would still compile but mix up the
            // fields.
            payload.fastNewsList.append({entry.optionalString("code"_L1), entry.optionalString("title"_L1),
                                         entry.optionalString("summary"_L1), entry.optionalString("showTime"_L1),
                                         entry.optionalString("url"_L1)});
        }
        response.data = std::move(payload);
    }
    return response;
}

namespace EastMoneyFastNews {

HttpRequest request()
{
    const QUrl url = Endpoints::url(Endpoints::Service::EastMoneyFastNews, "/comm/web/getFastNewsList",
                                    {{u"client"_s, u"web"_s},
                                     {u"biz"_s, u"web_724"_s},
                                     {u"fastColumn"_s, u"102"_s},
                                     {u"sortEnd"_s, QString()},
                                     {u"pageSize"_s, u"200"_s},
                                     // A fixed trace value: the service wants one, not the time.
                                     {u"req_trace"_s, u"1710315450384"_s}});
    return NewsFetch::get(url, {{"User-Agent", NewsFetch::kUserAgent.toByteArray()},
                                {"Referer", NewsText::eastMoneyFastNewsPage().toEncoded()}});
}

std::optional<StockNews> item(const EastMoneyFastNewsResponse::Item &entry)
{
    const QString title = NewsText::cleanedNewsText(entry.title);
    if (title.isEmpty())
        return std::nullopt;
    const QString code = entry.code.value_or(QString()).trimmed();
    // EastMoneyHoldingNews::item() forms its ids the same way, so an article with the same code
    // has one id in both sources. Without a code, time and title stand in: "2024-03-05 08:30:00"
    // and "A" give "eastmoney-2024-03-05 08:30:00-A".
    const QString id = code.isEmpty() ? QString(u"eastmoney-"_s + entry.showTime.value_or(QString()) + u'-' + title)
                                      : QString(u"eastmoney-"_s + code);
    return StockNews{id,
                     u"财经热点"_s,
                     title,
                     u"东方财富"_s,
                     NewsText::eastMoneyNewsLink(entry.url, code),
                     NewsText::parsedNewsDate(entry.showTime),
                     false};
}

NewsFetchResult parse(const QByteArray &body)
{
    // Decoding has to happen inside the lambda, because decoded() catches a Json::DecodeError only
    // while it runs it. One entry with a member of the wrong type therefore fails the whole
    // answer.
    return NewsItemBuilding::decoded("eastMoneyFastNews"_L1, [&]() -> NewsFetchResult {
        const EastMoneyFastNewsResponse response = EastMoneyFastNewsResponse::decode(body);
        // Tests the list as received, before item() filters it.
        if (!response.data || response.data->fastNewsList.isEmpty())
            return NewsFetchResult::failure(NewsFetchError::Kind::invalidPayload, u"no fast-news list"_s);
        QList<StockNews> items;
        for (const auto &entry : response.data->fastNewsList)
            if (auto news = item(entry))
                items.append(std::move(*news));
        return items;
    });
}

} // namespace EastMoneyFastNews
