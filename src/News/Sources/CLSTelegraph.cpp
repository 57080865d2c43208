/*
 * Reads news out of the JSON state embedded in an HTML page. parse checks the encoding, pageData
 * cuts the JSON object out of the page, CLSTelegraphPageResponse::decode reads its entries, and
 * item turns each one into a StockNews. Problems with the page come back as a failed result,
 * whereas badly typed fields throw Json::DecodeError inside the callback given to
 * NewsItemBuilding::decoded.
 */
#include "News/Sources/CLSTelegraph.h"

#include "Foundation/Endpoints.h"
#include "News/NewsText.h"
#include "News/Sources/NewsItemBuilding.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// A 64-bit whole number as the page writes ids and times; a fraction, text or
// a number beyond 64 bits fails the page.
std::optional<qint64> wholeNumber(const Json::ObjectReader &reader, QLatin1StringView key)
{
    if (!reader.has(key))
        return std::nullopt;
    const QJsonValue value = reader.object().value(key);
    const double number = value.toDouble();
    if (!value.isDouble() || !std::isfinite(number) || std::trunc(number) != number || std::fabs(number) >= 9.2e18)
        throw Json::DecodeError(QString(key) + u": expected a 64-bit whole number"_s);
    // Reads the integer itself, as a double cannot hold every whole number above 2^53;
    // 9007199254740993 would become 9007199254740992.
    return value.toInteger(qint64(number));
}

} // namespace

CLSTelegraphPageResponse CLSTelegraphPageResponse::decode(const QByteArray &json)
{
    const Json::ObjectReader root(Json::parseObject(json));
    const Json::ObjectReader props(root.objectAt("props"_L1));
    const Json::ObjectReader state(props.objectAt("initialState"_L1));
    const QJsonArray list = state.array("roll_data"_L1);
    CLSTelegraphPageResponse response;
    response.rollData.reserve(list.size());
    for (const QJsonValue &element : list) {
        const Json::ObjectReader entry(element);
        response.rollData.append({wholeNumber(entry, "id"_L1), wholeNumber(entry, "ctime"_L1),
                                  entry.optionalString("title"_L1), entry.optionalString("brief"_L1),
                                  entry.optionalString("content"_L1), entry.optionalString("shareurl"_L1)});
    }
    return response;
}

namespace CLSTelegraph {

QUrl pageUrl()
{
    return Endpoints::url(Endpoints::Service::ClsMobile, "/telegraph");
}

HttpRequest request()
{
    return NewsFetch::get(pageUrl(), {{"User-Agent", NewsFetch::kBrowserUserAgent.toByteArray()},
                                      {"Accept", "text/html,application/xhtml+xml"}});
}

Cut pageData(const QString &page)
{
    const auto fail = [](NewsFetchError::Kind kind, const QString &why) {
        return Cut{std::nullopt, NewsFetchError{kind, why}};
    };
    const qsizetype marker = page.indexOf(u"__NEXT_DATA__"_s);
    if (marker < 0)
        return fail(NewsFetchError::Kind::invalidResponse, u"no page data marker"_s);
    // 13 is the length of "__NEXT_DATA__", so the search starts right after the marker.
    const qsizetype open = page.indexOf(u'{', marker + 13);
    if (open < 0)
        return fail(NewsFetchError::Kind::invalidResponse, u"no page data"_s);
    const qsizetype scriptEnd = page.indexOf(u"</script>"_s, open);
    if (scriptEnd < 0)
        return fail(NewsFetchError::Kind::invalidResponse, u"page data never ends"_s);
    // The last brace before the end tag closes the outermost object: from {"a":{}}</script> the
    // cut is {"a":{}}. If there is none, lastIndexOf gives -1, which the next test also catches.
    const qsizetype close = QStringView(page).first(scriptEnd).lastIndexOf(u'}');
    if (close < open)
        return fail(NewsFetchError::Kind::invalidPayload, u"page data without a closing brace"_s);
    return Cut{page.mid(open, close - open + 1), std::nullopt};
}

std::optional<StockNews> item(const CLSTelegraphPageResponse::Item &entry)
{
    const QString title = NewsText::cleanedNewsText(entry.title);
    const QString brief = NewsText::cleanedNewsText(entry.brief);
    // The first non-empty text after cleaning wins, so a title made only of tags or spaces gives
    // way to the brief, then the content.
    const QString headline = !title.isEmpty() ? title : !brief.isEmpty() ? brief : NewsText::cleanedNewsText(entry.content);
    if (headline.isEmpty())
        return std::nullopt;
    const qint64 ctime = entry.ctime.value_or(0);
    // Without an id, the time and headline stand in, as in "cls-1700000000-title-...", so the same
    // entry gets the same id on the next fetch. A missing time counts as 0.
    const QString id = entry.id
        ? QString(u"cls-"_s + QString::number(*entry.id))
        : QString(u"cls-"_s + QString::number(ctime) + u'-' + NewsText::newsTitleFingerprint(headline));
    std::optional<QUrl> link = entry.shareurl ? NewsText::webLink(*entry.shareurl) : std::nullopt;
    if (!link) {
        const QUrl page = pageUrl();
        if (page.isValid() && !page.isEmpty())
            link = page;
    }
    // Zero must be caught here, since instantFromUnixSeconds accepts it and would date the item
    // 1970.
    const QDateTime publishedAt = ctime > 0 ? NewsText::instantFromUnixSeconds(double(ctime)) : NewsText::distantPast();
    return StockNews{id, u"财联社电报"_s, headline, u"财联社"_s, link, publishedAt, false};
}

NewsFetchResult parse(const QByteArray &body)
{
    const std::optional<QString> page = NewsFetch::utf8Text(body);
    if (!page)
        return NewsFetchResult::failure(NewsFetchError::Kind::invalidResponse, u"page is not UTF-8"_s);
    const Cut cut = pageData(*page);
    // pageData sets exactly one of json and error, so the error can be dereferenced when json is
    // absent.
    if (!cut.json)
        return *cut.error;
    return NewsItemBuilding::decoded("clsTelegraph"_L1, [&]() -> NewsFetchResult {
        QList<StockNews> items;
        // An entry without any text is skipped, while one with a malformed id or time makes decode
        // throw and fails the whole page.
        for (const auto &entry : CLSTelegraphPageResponse::decode(cut.json->toUtf8()).rollData)
            if (auto news = item(entry))
                items.append(std::move(*news));
        return NewsItemBuilding::nonEmpty(std::move(items));
    });
}

} // namespace CLSTelegraph
