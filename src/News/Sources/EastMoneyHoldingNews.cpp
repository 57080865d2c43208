/*
 * Searches news for one holding and keeps only the articles that belong to EastMoney. request()
 * wraps the JSON from searchParameter() into a JSONP call; parse() undoes the wrapping in steps:
 * bytes to text, text to the JSON inside it through jsonpPayload(), JSON to a response through
 * decode(), and each entry to news through item(). The first step that fails decides which error
 * the caller gets.
 */
#include "News/Sources/EastMoneyHoldingNews.h"

#include "Foundation/Endpoints.h"
#include "News/NewsText.h"
#include "News/Sources/NewsItemBuilding.h"

using namespace Qt::Literals::StringLiterals;

EastMoneyHoldingNewsResponse EastMoneyHoldingNewsResponse::decode(const QByteArray &json)
{
    const Json::ObjectReader root(Json::parseObject(json));
    EastMoneyHoldingNewsResponse response;
    if (const auto result = root.optionalObject("result"_L1)) {
        Result decoded;
        const QJsonArray list = Json::ObjectReader(*result).array("cmsArticleWebOld"_L1);
        decoded.cmsArticleWebOld.reserve(list.size());
        for (const QJsonValue &element : list) {
            const Json::ObjectReader entry(element);
            // Filled by position in the order of Item's members, which all have the same type; a
            // changed order in the struct would not be caught by the compiler.
            decoded.cmsArticleWebOld.append({entry.optionalString("date"_L1), entry.optionalString("code"_L1),
                                             entry.optionalString("title"_L1), entry.optionalString("content"_L1),
                                             entry.optionalString("mediaName"_L1), entry.optionalString("url"_L1)});
        }
        response.result = std::move(decoded);
    }
    return response;
}

namespace EastMoneyHoldingNews {

QByteArray searchParameter(const QString &query)
{
    // Asks for the first page only, so one query brings at most kArticlesPerQuery articles if the
    // service keeps to the page size.
    const QJsonObject articles{{"searchScope"_L1, u"default"_s}, {"sort"_L1, u"default"_s},
                               {"pageIndex"_L1, 1},             {"pageSize"_L1, kArticlesPerQuery},
                               {"preTag"_L1, QString()},        {"postTag"_L1, QString()}};
    // The name cmsArticleWebOld stands here both as the requested type and as the key of its
    // settings, and decode() reads the answer's list under that name too. Change all of them
    // together.
    const QJsonObject parameter{{"uid"_L1, QString()},
                                {"keyword"_L1, query},
                                {"type"_L1, QJsonArray{u"cmsArticleWebOld"_s}},
                                {"client"_L1, u"web"_s},
                                {"clientType"_L1, u"web"_s},
                                {"clientVersion"_L1, u"curr"_s},
                                {"param"_L1, QJsonObject{{"cmsArticleWebOld"_L1, articles}}}};
    return Json::compact(parameter);
}

// The time comes in as a parameter instead of being read from the clock here, so the same
// arguments give the same query.
HttpRequest request(const QString &query, const QDateTime &now)
{
    const QUrl url = Endpoints::url(Endpoints::Service::EastMoneySearch, "/search/jsonp",
                                    {{u"cb"_s, QString(kCallback)},
                                     {u"param"_s, QString::fromUtf8(searchParameter(query))},
                                     {u"_"_s, QString::number(now.toMSecsSinceEpoch())}});
    // The referring page is the search page for the same keyword, so both addresses have to be
    // built from the same query.
    const QUrl page = Endpoints::url(Endpoints::Service::EastMoneySearchPage, "/news/s", {{u"keyword"_s, query}});
    return NewsFetch::get(url, {{"Referer", page.toEncoded()}, {"User-Agent", "Mozilla/5.0 Tallypup/0.6"}},
                          kRequestTimeout);
}

std::optional<QString> jsonpPayload(const QString &text)
{
    const qsizetype first = text.indexOf(u'{');
    const qsizetype last = text.lastIndexOf(u'}');
    // The second test also covers a missing closing brace, since lastIndexOf() then gives -1,
    // which is below any valid first.
    if (first < 0 || last < first)
        return std::nullopt;
    // Both braces belong to the result, hence the + 1. In tallypupCallback({"a":1}); first is 17
    // and last is 23, so 7 characters are taken: {"a":1}. The callback name itself is not checked.
    return text.mid(first, last - first + 1);
}

std::optional<StockNews> item(const EastMoneyHoldingNewsResponse::Result::Item &entry, const QString &stock)
{
    const QString title = NewsText::cleanedNewsText(entry.title);
    if (title.isEmpty())
        return std::nullopt;
    const QString code = entry.code.value_or(QString()).trimmed();
    const QString medium = NewsText::cleanedNewsText(entry.mediaName);
    const std::optional<QUrl> given = entry.url ? NewsText::webLink(*entry.url) : std::nullopt;
    // Judged by the link the entry brought, not by the one eastMoneyNewsLink() returns below. An
    // entry whose link is missing or not accepted by webLink() can pass only through its medium.
    const bool onEastMoney = given && NewsText::isHostWithin(given->host(), QString(NewsText::kEastMoneyDomain));
    if (!NewsText::containsFolded(medium, u"东方财富") && !onEastMoney)
        return std::nullopt;
    const QString id = code.isEmpty() ? QString(u"eastmoney-"_s + entry.date.value_or(QString()) + u'-' + title)
                                      : QString(u"eastmoney-"_s + code);
    // The holding's name takes the place that holds a fixed category in the market-wide sources.
    // The shown source is fixed as well, even when the article passed by its host and names
    // another medium.
    return StockNews{id,
                     stock,
                     title,
                     u"东方财富"_s,
                     NewsText::eastMoneyNewsLink(entry.url, code),
                     NewsText::parsedNewsDate(entry.date),
                     false};
}

NewsFetchResult parse(const QByteArray &body, const QString &stock)
{
    const std::optional<QString> text = NewsFetch::utf8Text(body);
    if (!text)
        return NewsFetchResult::failure(NewsFetchError::Kind::invalidResponse, u"answer is not UTF-8"_s);
    const std::optional<QString> json = jsonpPayload(*text);
    if (!json)
        return NewsFetchResult::failure(NewsFetchError::Kind::invalidResponse, u"no JSON in the answer"_s);
    // The lambda may capture json and stock by reference because decoded() runs it before
    // returning. The text goes back to UTF-8 since decode() takes bytes.
    return NewsItemBuilding::decoded("eastMoneyHoldingNews"_L1, [&]() -> NewsFetchResult {
        const EastMoneyHoldingNewsResponse response = EastMoneyHoldingNewsResponse::decode(json->toUtf8());
        if (!response.result)
            return NewsFetchResult::failure(NewsFetchError::Kind::invalidPayload, u"no result"_s);
        QList<StockNews> items;
        for (const auto &entry : response.result->cmsArticleWebOld)
            if (auto news = item(entry, stock))
                items.append(std::move(*news));
        return items;
    });
}

} // namespace EastMoneyHoldingNews
