// News: parsing each source's 50-item answer, and merging 500 gathered items
// into the published list.
#include "News/NewsMerge.h"
#include "News/Sources/CLSTelegraph.h"
#include "News/Sources/EastMoneyFastNews.h"
#include "News/Sources/EastMoneyHoldingNews.h"
#include "News/Sources/Jin10FlashNews.h"
#include "News/Sources/SinaRollNews.h"
#include "News/StockNewsRSSParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Shared by all the answer builders, so the parsers are compared on equal item counts.
constexpr int kItems = 50;

// The tags and the &nbsp; give the parsers markup to deal with, and the amount (1000 for item 0,
// 1049 for item 49) keeps every headline distinct.
QString headline(int i)
{
    return u"<b>财联社3月13日电</b>，央行今日开展%1亿元7天期逆回购操作&nbsp;中标利率1.8%，与此前持平。"_s.arg(1000 + i);
}

// Beijing wall-clock text without an offset, one minute earlier per item: item 0 is 2024-03-13
// 15:37:30, item 1 is 15:36:30.
QString beijing(int i)
{
    return QDateTime::fromSecsSinceEpoch(1710315450 - i * 60, Qt::OffsetFromUTC, 8 * 3600)
        .toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The headline serves as both title and summary, so each item carries the marked-up text twice.
// The codes exceed 32 bits, hence the LL.
QByteArray eastMoneyAnswer()
{
    QJsonArray list;
    for (int i = 0; i < kItems; ++i)
        list.append(QJsonObject{{"code"_L1, QString::number(202403133000LL + i)}, {"title"_L1, headline(i)},
                                {"summary"_L1, headline(i)}, {"showTime"_L1, beijing(i)},
                                {"url"_L1, u"https://finance.eastmoney.com/a/%1.html"_s.arg(202403133000LL + i)}});
    return compact({{"code"_L1, u"1"_s}, {"data"_L1, QJsonObject{{"fastNewsList"_L1, list}}}});
}

// Here ctime is a string of decimal seconds, while clsPage gives the same moments as JSON numbers.
QByteArray sinaAnswer()
{
    QJsonArray data;
    for (int i = 0; i < kItems; ++i)
        data.append(QJsonObject{{"docid"_L1, u"comos:%1"_s.arg(i)}, {"title"_L1, headline(i)},
                                {"url"_L1, u"https://finance.sina.com.cn/roll/%1.shtml"_s.arg(i)},
                                {"media_name"_L1, u"新浪财经综合"_s}, {"ctime"_L1, QString::number(1710315450 - i * 60)}});
    return compact({{"result"_L1, QJsonObject{{"data"_L1, data}}}});
}

// A whole web page with the data in a script element. Titles are empty, so the text is found only
// in brief and, wrapped in a paragraph, in content.
QByteArray clsPage()
{
    QJsonArray roll;
    for (int i = 0; i < kItems; ++i)
        roll.append(QJsonObject{{"id"_L1, 1650000 + i}, {"ctime"_L1, 1710315450 - i * 60}, {"title"_L1, QString()},
                                {"brief"_L1, headline(i)}, {"content"_L1, QString(u"<p>"_s + headline(i) + u"</p>"_s)},
                                {"shareurl"_L1, u"https://api3.cls.cn/share/article/%1"_s.arg(1650000 + i)}});
    const QByteArray data = compact({{"props"_L1, QJsonObject{{"initialState"_L1, QJsonObject{{"roll_data"_L1, roll}}}}}});
    // The page around the data: markup of the same order of size.
    const QByteArray markup = QByteArray("<div class=\"telegraph-item\"><span>15:30</span><p>央行开展逆回购</p></div>").repeated(kItems);
    // The data comes after the markup, so a parser has to get past all of it to reach the script.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + markup
        + "<script id=\"__NEXT_DATA__\" type=\"application/json\">" + data + "</script></body></html>";
}

// Titles are empty and the headline sits in content, one object deeper than the id and time. Every
// fifth item is marked important, 10 of the 50.
QByteArray jin10Answer()
{
    QJsonArray data;
    for (int i = 0; i < kItems; ++i)
        data.append(QJsonObject{{"id"_L1, u"2024031315300%1"_s.arg(i)}, {"time"_L1, beijing(i)},
                                {"important"_L1, i % 5 == 0 ? 1 : 0},
                                {"data"_L1, QJsonObject{{"title"_L1, QString()}, {"content"_L1, headline(i)}}}});
    return compact({{"status"_L1, 200}, {"data"_L1, data}});
}

// The JSON is wrapped in a callback call, which has to come off before it can be read as JSON. The
// name inside the em tags is the one BM_EastMoneyHoldingNews50 passes as its holding.
QByteArray searchAnswer()
{
    QJsonArray list;
    for (int i = 0; i < kItems; ++i)
        list.append(QJsonObject{{"date"_L1, beijing(i)}, {"code"_L1, QString::number(202403130000LL + i)},
                                {"title"_L1, QString(u"<em>贵州茅台</em>"_s + headline(i))}, {"content"_L1, headline(i)},
                                {"mediaName"_L1, u"东方财富网"_s},
                                {"url"_L1, u"https://finance.eastmoney.com/a/%1.html"_s.arg(202403130000LL + i)}});
    return "tallypupCallback(" + compact({{"result"_L1, QJsonObject{{"cmsArticleWebOld"_L1, list}}}}) + ");";
}

// Each title ends with the name that its source element repeats. The minutes run from 10 to 59,
// always two digits, so the dates stay well formed; unlike in the other answers, later items are
// newer.
QByteArray rssFeed()
{
    QByteArray feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>财经</title>";
    for (int i = 0; i < kItems; ++i)
        feed += "<item><title>" + QString(u"央行开展逆回购 %1 - 新华社"_s.arg(i)).toUtf8() + "</title><source>"
            + QString(u"新华社"_s).toUtf8() + "</source><link>https://example.com/n/" + QByteArray::number(i)
            + "</link><guid>n-" + QByteArray::number(i) + "</guid><pubDate>Wed, 13 Mar 2024 07:"
            + QByteArray::number(10 + i % 50) + ":30 GMT</pubDate></item>";
    return feed + "</channel></rss>";
}

// Takes any callable that turns the body into a result with items. The caller builds the body
// before the loop starts, so only parsing is timed, along with freeing the result at the end of
// each pass.
template<typename Parse>
void parseLoop(benchmark::State &state, const QByteArray &body, Parse parse)
{
    qsizetype items = 0;
    for (auto _ : state) {
        auto result = parse(body);
        items = result.items.size();
        benchmark::DoNotOptimize(result);
    }
    // Turns the time into bytes per second, which lets answers of different sizes be compared.
    state.SetBytesProcessed(state.iterations() * body.size());
    state.counters["items"] = double(items);
}

void BM_EastMoneyFastNews50(benchmark::State &state) { parseLoop(state, eastMoneyAnswer(), &EastMoneyFastNews::parse); }
void BM_SinaRollNews50(benchmark::State &state) { parseLoop(state, sinaAnswer(), &SinaRollNews::parse); }
void BM_CLSTelegraphPage50(benchmark::State &state) { parseLoop(state, clsPage(), &CLSTelegraph::parse); }
void BM_Jin10FlashNews50(benchmark::State &state) { parseLoop(state, jin10Answer(), &Jin10FlashNews::parse); }

void BM_EastMoneyHoldingNews50(benchmark::State &state)
{
    // parseLoop passes nothing but the body, so the lambda supplies the holding's name.
    parseLoop(state, searchAnswer(), [](const QByteArray &body) { return EastMoneyHoldingNews::parse(body, u"贵州茅台"_s); });
}

void BM_RSSFeed50(benchmark::State &state)
{
    parseLoop(state, rssFeed(), [](const QByteArray &body) {
        // The feed parser's return value is wrapped so that it has the items member parseLoop
        // counts.
        return NewsFetchResult(StockNewsRSSParser::parse(body, u"财经"_s));
    });
}

// 500 items as four sources and the holdings search might gather them: one
// in five repeats an earlier story with other punctuation, one in ten undated.
void BM_MergeAndDeduplicate500(benchmark::State &state)
{
    QList<StockNews> gathered;
    for (int i = 0; i < 500; ++i) {
        // Every fifth item retells the story three places back: item 4 repeats story 1, item 9
        // story 6. The 500 items therefore hold 400 distinct stories and 100 repeats, whose titles
        // differ only by the brackets and the exclamation mark.
        const int story = i % 5 == 4 ? i - 3 : i;
        const QString title = i % 5 == 4 ? u"【"_s + u"央行开展%1亿元逆回购"_s.arg(story) + u"】！"_s
                                         : u"央行开展%1亿元逆回购"_s.arg(story);
        // The undated items (9, 19, 29) are all repeats, and the stories they repeat are dated.
        // The other times lie within two and a half hours and are not in order: item 243 is 8,991
        // seconds back, item 244 only 28, so the merge does not get a sorted list.
        const QDateTime at = i % 10 == 9 ? QDateTime() : QDateTime::fromSecsSinceEpoch(1710315450 - (i * 37) % 9000, Qt::UTC);
        gathered.append(StockNews{u"src-%1"_s.arg(i), u"快讯"_s, title, u"来源"_s, std::nullopt, at, false});
    }
    qsizetype published = 0;
    for (auto _ : state) {
        const QList<StockNews> list = NewsMerge::published(gathered);
        published = list.size();
        benchmark::DoNotOptimize(list);
    }
    // The size of the last merged list, to be read against the 500 items that went in.
    state.counters["published"] = double(published);
    state.counters["items"] = 500;
}

BENCHMARK(BM_EastMoneyFastNews50);
BENCHMARK(BM_SinaRollNews50);
BENCHMARK(BM_CLSTelegraphPage50);
BENCHMARK(BM_Jin10FlashNews50);
BENCHMARK(BM_EastMoneyHoldingNews50);
BENCHMARK(BM_RSSFeed50);
BENCHMARK(BM_MergeAndDeduplicate500);

} // namespace
