// Probe calls for the news: the text rules, each source's parser, the RSS
// reader, the merge and holdings rules, the loop's cadence, the bookkeeping
// and the news card's relative time.
#include "ProbeRegistry.h"

#include "ViewModels/Compact/NewsCard.h"
#include "News/HoldingNews.h"
#include "News/NewsBookkeeping.h"
#include "News/NewsItemJson.h"
#include "News/NewsMerge.h"
#include "News/NewsPolling.h"
#include "News/NewsText.h"
#include "News/Sources/CLSTelegraph.h"
#include "News/Sources/EastMoneyFastNews.h"
#include "News/Sources/EastMoneyHoldingNews.h"
#include "News/Sources/Jin10FlashNews.h"
#include "News/Sources/SinaRollNews.h"
#include "News/StockNewsRSSParser.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// The answer body: "body" as UTF-8 text, or the exact bytes in "bodyBase64".
QByteArray body(const QJsonObject &arguments)
{
    // "bodyBase64" wins when both are given, and "body" is then not read. It is there for answers
    // that JSON text cannot carry, such as bytes that are not valid UTF-8.
    if (const auto base64 = optionalString(arguments, "bodyBase64"_L1)) {
        // By default Qt skips characters outside the Base64 alphabet, and a typo would then yield
        // a different body. The abort option makes it an error. `toLatin1` turns characters it
        // cannot represent into "?", which is outside the alphabet too and is refused in the same
        // way.
        const auto decoded = QByteArray::fromBase64Encoding(base64->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw Error(u"argument \"bodyBase64\" is not Base64"_s);
        return *decoded;
    }
    return string(arguments, "body"_L1).toUtf8();
}

// The default key suits the calls whose document has one "items" list. Both the array check and
// the decoding run inside `decoded`, so either failure is tied to that key.
QList<StockNews> items(const QJsonObject &arguments, QLatin1StringView key = "items"_L1)
{
    return decoded(QString(key), [&] { return NewsItemJson::decodeList(array(arguments, key)); });
}

// Takes the strings as they are: nothing is trimmed, reordered or removed, so repeats reach the
// code under test, which has to deal with them itself.
QStringList strings(const QJsonObject &arguments, QLatin1StringView key)
{
    QStringList out;
    for (const QJsonValue &value : array(arguments, key)) {
        // `QJsonValue::toString` returns an empty string for a number or an object, so without
        // this test a mistyped element would pass as blank text.
        if (!value.isString())
            throw Error(u"argument \""_s + QString(key) + u"\" must hold strings"_s);
        out.append(value.toString());
    }
    return out;
}

// JSON has a single number type, so a whole number has to be recognised by value. 3 and 3.0 both
// pass, while 2.5 becomes 2 when converted, no longer equals the original and is refused instead
// of being rounded.
int integer(const QJsonObject &arguments, QLatin1StringView key)
{
    const double value = number(arguments, key);
    if (value != double(int(value)))
        throw Error(u"argument \""_s + QString(key) + u"\" must be a whole number"_s);
    return int(value);
}

// An item without a usable date carries a special instant, printed as the word "distantPast" so
// that it cannot be taken for a real date. Other instants are shown in UTC with milliseconds:
// 09:30 in Beijing on 2024-03-13 gives 2024-03-13T01:30:00.000Z.
QJsonValue instantText(const QDateTime &instant)
{
    return NewsText::isDistantPast(instant) ? QJsonValue(u"distantPast"_s)
                                            : QJsonValue(instant.toUTC().toString(Qt::ISODateWithMs));
}

// Describes a request without sending it, so the probe can show what a source would ask for with
// no network access.
QJsonValue request(const HttpRequest &request)
{
    // Headers are written as [name, value] pairs because a JSON object would sort them and merge
    // repeated names; the array keeps both the order and the repeats.
    QJsonArray headers;
    for (const auto &[name, value] : request.headers)
        headers.append(QJsonArray{QString::fromLatin1(name), QString::fromUtf8(value)});
    // The timeout's count is taken as milliseconds. It is converted to double before the division,
    // so 2500 shows as 2.5 and not 2.
    return QJsonObject{{"url"_L1, request.url.toString(QUrl::FullyEncoded)},
                       {"headers"_L1, headers},
                       {"timeoutSeconds"_L1, double(request.transferTimeout.count()) / 1000.0}};
}

// Keeps the order of the window, since that is the order in which the searches come up. "stock"
// labels the articles that are found, and "query" is the text searched for.
QJsonArray queries(const QList<HoldingNews::HoldingNewsQuery> &list)
{
    QJsonArray out;
    for (const auto &query : list)
        out.append(QJsonObject{{"stock"_L1, query.stock}, {"query"_L1, query.query}});
    return out;
}

// The body is a JSON document inside a JSON string, hence the doubled escaping. The first item has
// a padded code, markup and an entity in its title but no link; the second has a link on another
// host and no code. Together they reach both sides of the link rule.
const char *kEastMoneyExample =
    R"({"body":"{\"data\":{\"fastNewsList\":[{\"code\":\" 202403133010 \",\"title\":\"<b>A股</b>&nbsp;收盘\",\"showTime\":\"2024-03-13 15:30:00\"},{\"title\":\"美元指数走强\",\"showTime\":\"2024-03-13 15:31:00\",\"url\":\"https://news.example.com/x\"}]}}"})";
// The times are strings here, one with a fraction of a second and one that reads "nan", and the
// second item has no link, so the parser is shown input it cannot take at face value.
const char *kSinaExample =
    R"({"body":"{\"result\":{\"data\":[{\"docid\":\"\",\"title\":\"央行开展逆回购\",\"url\":\"https://finance.sina.com.cn/roll/1.shtml\",\"media_name\":\"\",\"ctime\":\"1710315450.5\"},{\"docid\":\"x1\",\"title\":\"无链接\",\"ctime\":\"nan\"}]}}"})";
// The data sits in a script element of an HTML page, so the parser must find the element before it
// can read JSON. The id is a number rather than a string, the text has markup, and the share link
// uses a scheme that `NewsText.webLink` does not accept.
const char *kClsExample =
    R"({"body":"<script id=\"__NEXT_DATA__\" type=\"application/json\">{\"props\":{\"initialState\":{\"roll_data\":[{\"id\":1650001,\"ctime\":1710315450,\"title\":\"\",\"brief\":\"\",\"content\":\"<p>央行宣布降准</p>\",\"shareurl\":\"javascript:alert(1)\"}]}}}\n</script>"})";
// Each item keeps its text in a nested "data" object, while its id and time sit one level up. The
// first item's content mixes markup with plain text.
const char *kJin10Example =
    R"({"body":"{\"data\":[{\"id\":\"20240313153000123\",\"time\":\"2024-03-13 15:30:00\",\"important\":1,\"data\":{\"title\":\"\",\"content\":\"<b>美国2月CPI</b>同比 3.2%\"}},{\"id\":\"\",\"time\":\"2024-03-13 15:31:00\",\"data\":{\"content\":\"无编号快讯\"}}]}"})";
// The JSON is wrapped in a callback call, which has to be removed before parsing. The second
// article's host begins with "eastmoney.com" but belongs to another domain, so a test on the start
// of the host would wrongly accept it.
const char *kHoldingExample =
    R"({"stock":"贵州茅台","body":"tallypupCallback({\"result\":{\"cmsArticleWebOld\":[{\"date\":\"2024-03-13 09:30:00\",\"code\":\"202403133000\",\"title\":\"<em>贵州茅台</em>公告\",\"mediaName\":\"东方财富网\",\"url\":\"https://finance.eastmoney.com/a/202403133000.html\"},{\"title\":\"他处文章\",\"mediaName\":\"其他\",\"url\":\"https://eastmoney.com.example.net/a.html\"}]}});"})";
// The first title ends with the name also given in its source element. The second item has only a
// CDATA title, with no link, source or date, and so covers the missing fields.
const char *kRssExample =
    R"({"stock":"财经","body":"<rss><channel><title>频道</title><item><title>Rates hold - Reuters</title><source>Reuters</source><link>https://example.com/a</link><pubDate>Wed, 13 Mar 2024 07:37:30 GMT</pubDate></item><item><title><![CDATA[只有 CDATA]]></title></item></channel></rss>"})";
// The first two titles differ only in punctuation and spacing, so they count as one headline, and
// the third item has no date. By the summary of `NewsMerge.published`, the example shrinks from
// three items to two, with the undated one last.
const char *kItemsExample =
    R"({"items":[{"id":"cls-1","stock":"财联社电报","title":"央行：降准0.5个百分点","source":"财联社","publishedAt":"2024-03-13T01:30:00.000Z"},{"id":"jin10-9","stock":"金十快讯","title":"央行降准 0.5 个百分点!","source":"金十数据","publishedAt":"2024-03-13T01:31:00.000Z"},{"id":"sina-2","stock":"财经热点","title":"无时间","source":"新浪财经","publishedAt":"distantPast"}]})";
// A complete document shared by three calls; only nextHoldingNewsQueries reads "cursor" and
// "limit". The first name has white space around it, and the first and third holdings have the
// same digits under different exchange prefixes, so trimming and repeated numbers both come up.
const char *kPositionsExample =
    R"({"positions":[{"id":"8D0F6C8E-4B0B-4E8F-9F4B-1D7C6A1B2C3D","name":" 贵州茅台\t","value":300000,"change":1.2,"symbol":"sh600519"},{"id":"2F9E2C4A-5B6D-4C7E-8F90-A1B2C3D4E5F6","name":"苹果","value":120000,"change":-0.4,"symbol":"usAAPL"},{"id":"3A8B7C6D-5E4F-4A3B-9C2D-1E0F9A8B7C6D","name":"茅台二号","value":1000,"change":0,"symbol":"sz600519"}],"cursor":1,"limit":6})";

// Builds the table entry for a source parser, so each one supplies only the parsing step and the
// encoding of its result is the same for all. It is a template because every lambda has its own
// type.
template<typename Parse>
Call parserCall(const QString &name, const QString &summary, const char *example, Parse parse)
{
    // `parse` is captured by value: the handler is stored in the registry and runs long after this
    // function's parameter is gone.
    return {name, summary, QString::fromUtf8(example),
            [parse](const QJsonObject &a) { return QJsonValue(NewsItemJson::encode(parse(a))); }};
}

// Constructing this object registers the calls during static initialisation. Plain entries and
// those built by `parserCall` have the same four parts: name, summary, example and handler. The
// example strings above are plain pointers to literals, so they are ready by then.
Registrar registrar{
    {u"NewsText.cleanedNewsText"_s,
     u"One clean line of a feed's text: tags removed, &nbsp; &quot; &amp; decoded, white space collapsed and trimmed (null text gives \"\")."_s,
     uR"({"text":"  <p>A&amp;B</p>\n\n"})"_s,
     [](const QJsonObject &a) { return QJsonValue(NewsText::cleanedNewsText(optionalString(a, "text"_L1))); }},
    {u"NewsText.parsedNewsDate"_s, u"A \"yyyy-MM-dd HH:mm:ss\" Beijing time as UTC, or \"distantPast\"."_s,
     uR"({"text":"2024-03-13 09:30:00"})"_s,
     [](const QJsonObject &a) { return instantText(NewsText::parsedNewsDate(optionalString(a, "text"_L1))); }},
    {u"NewsText.newsTitleFingerprint"_s, u"The de-duplication key of a headline."_s,
     uR"({"title":"Fed Holds Rates, Again!"})"_s,
     [](const QJsonObject &a) { return QJsonValue(NewsText::newsTitleFingerprint(string(a, "title"_L1))); }},
    {u"NewsText.eastMoneyNewsLink"_s,
     u"An EastMoney item's link: its own on an EastMoney host, else its code's article page, else the 7x24 page."_s,
     uR"({"link":"https://eastmoney.com.example.net/a/1.html","code":"202403133010"})"_s,
     [](const QJsonObject &a) {
         // The link may be absent but the code is required. In the example the host only begins
         // with "eastmoney.com", so the given link is passed over and the result is built from the
         // code.
         const auto url = NewsText::eastMoneyNewsLink(optionalString(a, "link"_L1), string(a, "code"_L1));
         return url ? QJsonValue(url->toString(QUrl::FullyEncoded)) : QJsonValue(QJsonValue::Null);
     }},
    {u"NewsText.webLink"_s, u"The text as a link that may be shown and opened (http or https with a host), or null."_s,
     uR"x({"text":"javascript:alert(1)"})x"_s,
     [](const QJsonObject &a) {
         // No link is shown as null rather than as an empty string. The example is null because
         // its scheme is neither http nor https.
         const auto url = NewsText::webLink(string(a, "text"_L1));
         return url ? QJsonValue(url->toString(QUrl::FullyEncoded)) : QJsonValue(QJsonValue::Null);
     }},
    {u"NewsSources.request"_s,
     u"The request a source sends: \"source\" is eastMoney, clsTelegraph, jin10Flash, sinaFinance or holdings (with \"query\" and \"now\")."_s,
     uR"({"source":"holdings","query":"600519","now":"2024-03-13T01:30:00Z"})"_s,
     [](const QJsonObject &a) {
         const QString source = string(a, "source"_L1);
         // Holdings are handled before the provider lookup because their request depends on a
         // query and an instant. The other sources take no input, so "query" and "now" are not
         // read for them.
         if (source == u"holdings")
             return request(EastMoneyHoldingNews::request(string(a, "query"_L1), instant(a, "now"_L1)));
         const auto provider = Enum::fromRawValue<NewsProvider>(source);
         if (!provider)
             throw Error(u"unknown source: "_s + source);
         switch (*provider) {
         case NewsProvider::eastMoney:
             return request(EastMoneyFastNews::request());
         case NewsProvider::clsTelegraph:
             return request(CLSTelegraph::request());
         case NewsProvider::jin10Flash:
             return request(Jin10FlashNews::request());
         // Breaks out to the final return, which gives the handler a value on every path without a
         // `default`. A provider added to the enum without its own case would also end there and
         // be shown the Sina request, so add the case along with the enumerator.
         case NewsProvider::sinaFinance:
             break;
         }
         return request(SinaRollNews::request());
     }},
    parserCall(u"EastMoneyFastNews.parse"_s, u"The items of a fast-news answer, or the error kind."_s, kEastMoneyExample,
               [](const QJsonObject &a) { return EastMoneyFastNews::parse(body(a)); }),
    parserCall(u"SinaRollNews.parse"_s, u"The items of a roll-news answer, or the error kind."_s, kSinaExample,
               [](const QJsonObject &a) { return SinaRollNews::parse(body(a)); }),
    parserCall(u"CLSTelegraph.parse"_s, u"The items of a telegraph page, or the error kind."_s, kClsExample,
               [](const QJsonObject &a) { return CLSTelegraph::parse(body(a)); }),
    parserCall(u"Jin10FlashNews.parse"_s, u"The items of a flash-news answer, or the error kind."_s, kJin10Example,
               [](const QJsonObject &a) { return Jin10FlashNews::parse(body(a)); }),
    parserCall(u"EastMoneyHoldingNews.parse"_s,
               u"The articles of a holdings-search answer (JSONP) found for \"stock\", or the error kind."_s,
               kHoldingExample,
               [](const QJsonObject &a) { return EastMoneyHoldingNews::parse(body(a), string(a, "stock"_L1)); }),
    {u"StockNewsRSSParser.parse"_s, u"The items of an RSS feed, all labelled \"stock\"."_s, QString::fromUtf8(kRssExample),
     [](const QJsonObject &a) {
         // The feed does not say which holding or topic it was fetched for, so the caller gives
         // the label, and it is put on every item.
         return QJsonValue(NewsItemJson::encode(StockNewsRSSParser::parse(body(a), string(a, "stock"_L1))));
     }},
    {u"StockNewsRSSParser.parsedPublicationDate"_s, u"An RFC 822 date as UTC, or \"distantPast\"."_s,
     uR"({"text":"Wed, 13 Mar 2024 15:37:30 +0800"})"_s,
     [](const QJsonObject &a) { return instantText(StockNewsRSSParser::parsedPublicationDate(string(a, "text"_L1))); }},
    {u"NewsMerge.published"_s,
     u"The published list: newest first (undated last), one item per title fingerprint, at most nine."_s,
     QString::fromUtf8(kItemsExample),
     [](const QJsonObject &a) { return QJsonValue(NewsItemJson::encode(NewsMerge::published(items(a)))); }},
    {u"NewsMerge.matchingHoldings"_s, u"The items whose title or source contains one of \"keywords\" (any case)."_s,
     uR"({"keywords":["降准","",""],"items":[{"id":"cls-1","stock":"s","title":"央行降准","source":"财联社","publishedAt":"distantPast"},{"id":"cls-2","stock":"s","title":"无关","source":"财联社","publishedAt":"distantPast"}]})"_s,
     [](const QJsonObject &a) {
         return QJsonValue(NewsItemJson::encode(NewsMerge::matchingHoldings(items(a), strings(a, "keywords"_L1))));
     }},
    {u"NewsMerge.freshItems"_s,
     u"The items neither hidden (\"hidden\" ids) nor notified (\"notifiedKeys\": ids and title fingerprints)."_s,
     uR"({"hidden":["cls-1"],"notifiedKeys":["title-央行降准05个百分点"],"items":[{"id":"cls-1","stock":"s","title":"甲","source":"","publishedAt":"distantPast"},{"id":"jin10-2","stock":"s","title":"央行：降准0.5个百分点","source":"","publishedAt":"distantPast"},{"id":"sina-3","stock":"s","title":"乙","source":"","publishedAt":"distantPast"}]})"_s,
     [](const QJsonObject &a) {
         // "hidden" holds item ids only, while "notifiedKeys" mixes ids with title fingerprints.
         // They must stay separate, since hiding works on the id alone.
         const QStringList hidden = strings(a, "hidden"_L1);
         const QStringList notified = strings(a, "notifiedKeys"_L1);
         const QSet<QString> notifiedSet(notified.cbegin(), notified.cend());
         // One matching key is enough, so a headline already notified from one source stays quiet
         // when another source carries it under a new id. In the example cls-1 is hidden, jin10-2
         // matches by its fingerprint, and only sina-3 is left.
         const auto isNotified = [&notifiedSet](const StockNews &item) {
             const QStringList keys = NewsBookkeeping::notificationKeys(item);
             return std::any_of(keys.cbegin(), keys.cend(), [&](const QString &k) { return notifiedSet.contains(k); });
         };
         return QJsonValue(NewsItemJson::encode(
             NewsMerge::freshItems(items(a), QSet<QString>(hidden.cbegin(), hidden.cend()), isNotified)));
     }},
    {u"NewsMerge.topPositions"_s, u"The three holdings with the largest stored value (their names)."_s,
     QString::fromUtf8(kPositionsExample),
     [](const QJsonObject &a) {
         QJsonArray names;
         // The order of the result is kept, so the names also show the ranking and not just which
         // holdings were chosen.
         for (const Position &position : NewsMerge::topPositions(positions(a, "positions"_L1)))
             names.append(position.name);
         return QJsonValue(names);
     }},
    {u"NewsPolling.waitMinutes"_s, u"Minutes the news loop waits after a refresh: min(60, max(1, interval) × 2^min(failures, 4))."_s,
     uR"({"interval":5,"failures":3})"_s,
     [](const QJsonObject &a) {
         // The example gives 5 × 2^3 = 40 minutes. With an interval of 10 the same three failures
         // would reach 80 and be held at 60.
         return QJsonValue(NewsPolling::waitMinutes(integer(a, "interval"_L1), integer(a, "failures"_L1)));
     }},
    {u"HoldingNews.holdingKeywords"_s, u"The holdings filter's keywords: trimmed names longer than one character, symbol digits longer than three."_s,
     QString::fromUtf8(kPositionsExample),
     [](const QJsonObject &a) {
         // In the example the first name loses its space and tab, and sh600519 adds the keyword
         // 600519. usAAPL has no digits, so that holding is matched by name alone.
         return QJsonValue(QJsonArray::fromStringList(HoldingNews::holdingKeywords(positions(a, "positions"_L1))));
     }},
    {u"HoldingNews.nextHoldingNewsQueries"_s, u"The searches of one refresh from \"cursor\" (at most \"limit\") and the next cursor."_s,
     QString::fromUtf8(kPositionsExample),
     [](const QJsonObject &a) {
         // The candidates are worked out afresh from the holdings on each call, and the cursor is
         // the only state carried between refreshes. Pass the printed "nextCursor" back as
         // "cursor" to see the next window.
         const HoldingNews::Window window = HoldingNews::nextHoldingNewsQueries(
             HoldingNews::candidates(positions(a, "positions"_L1)), integer(a, "cursor"_L1), integer(a, "limit"_L1));
         return QJsonValue(QJsonObject{{"queries"_L1, queries(window.queries)}, {"nextCursor"_L1, window.nextCursor}});
     }},
    {u"NewsBookkeeping.notificationKeys"_s, u"An item's notification keys: its id and its title fingerprint."_s,
     uR"({"item":{"id":"jin10-1","stock":"金十快讯","title":"Fed Holds Rates, Again!","source":"金十数据","publishedAt":"distantPast"}})"_s,
     [](const QJsonObject &a) {
         const StockNews item = decoded(u"item"_s, [&] { return NewsItemJson::decode(object(a, "item"_L1)); });
         // These are the keys that freshItems compares with "notifiedKeys", so the output can be
         // pasted there to check that the item is no longer fresh.
         return QJsonValue(QJsonArray::fromStringList(NewsBookkeeping::notificationKeys(item)));
     }},
    {u"NewsBookkeeping.record"_s,
     u"A stored id list with \"added\" ids recorded (first insertion order, no repeats), and what is stored with \"limit\"."_s,
     uR"({"stored":["a","b"],"added":["b","c","","d"],"limit":3})"_s,
     [](const QJsonObject &a) {
         // The stored list goes in first, so its ids keep their places and additions follow. In
         // the example b is already recorded and stays ahead of c and d.
         NewsBookkeeping::OrderedIDs ids(strings(a, "stored"_L1));
         ids.insert(strings(a, "added"_L1));
         // "order" is the whole list in memory, and "stored" is only the most recent ids up to
         // "limit". Showing both makes visible which old ids would be forgotten after a save.
         return QJsonValue(QJsonObject{{"order"_L1, QJsonArray::fromStringList(ids.order())},
                                       {"stored"_L1, QJsonArray::fromStringList(ids.mostRecent(integer(a, "limit"_L1)))}});
     }},
    {u"NewsCard.relativeTime"_s, u"How long ago an item was published, as the news card says it (\"distantPast\" gives 刚刚)."_s,
     uR"({"date":"2024-03-13T01:30:00Z","now":"2024-03-13T03:35:10Z"})"_s,
     [](const QJsonObject &a) {
         const QString date = string(a, "date"_L1);
         // The word is tested first because `instant` expects a real time. The current time is an
         // argument as well, so the answer can be repeated; the example spans 2 h 5 min 10 s.
         const QDateTime when = date == u"distantPast" ? NewsText::distantPast() : instant(a, "date"_L1);
         return QJsonValue(NewsCard::relativeTime(when, instant(a, "now"_L1)));
     }},
};

} // namespace
