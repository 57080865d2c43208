/*
 * Supports the store's news tests by faking the news services and driving refreshes by hand. The
 * builders turn one list of entries into each service's own answer format, and a test registers
 * the result on the fake service under the matching path. The fixture sends all endpoints there
 * but analytics, seeds the settings, starts the store and stops both loops. After that a test
 * calls refresh(), or lets a loop run and waits with settle(), and then looks at the store. The
 * fake service and the stopped clock are shared by everything in a test.
 */
#pragma once

#include "StoreTestSupport.h"

#include "Foundation/Endpoints.h"
#include "News/NewsText.h"

#include "fakes/FakeHttpService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <QCoroTask>

// The answers of the news services as a refresh receives them, built from a
// few entries each.
namespace NewsBodies {

struct Entry {
    QString id;
    QString title;
    QDateTime at;
    // Jin10 marks some flashes important.
    bool important = false;
};

// The text carries no offset, so the shift to UTC+8 has to happen here: 07:01Z is written as
// 15:01:00. Used for the services that send local time as text; the others send epoch seconds.
inline QString beijing(const QDateTime &at)
{
    return at.toOffsetFromUtc(8 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

inline QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

inline QByteArray jin10(const QList<Entry> &entries)
{
    QJsonArray data;
    for (const Entry &e : entries)
        data.append(QJsonObject{{QStringLiteral("id"), e.id},
                                {QStringLiteral("time"), beijing(e.at)},
                                {QStringLiteral("important"), e.important ? 1 : 0},
                                {QStringLiteral("data"), QJsonObject{{QStringLiteral("content"), e.title}}}});
    return json({{QStringLiteral("data"), data}});
}

// The list sits inside a web page, as JSON in a script element, so a reader must find the element
// before it can parse. Ids are sent as numbers here, and one that is not numeric would turn into
// 0.
inline QByteArray cls(const QList<Entry> &entries)
{
    QJsonArray roll;
    for (const Entry &e : entries)
        roll.append(QJsonObject{{QStringLiteral("id"), e.id.toLongLong()},
                                {QStringLiteral("ctime"), e.at.toSecsSinceEpoch()},
                                {QStringLiteral("title"), e.title}});
    const QJsonObject page{{QStringLiteral("props"),
                            QJsonObject{{QStringLiteral("initialState"), QJsonObject{{QStringLiteral("roll_data"), roll}}}}}};
    return "<html><body><script id=\"__NEXT_DATA__\" type=\"application/json\">" + json(page) + "</script></body></html>";
}

// Unlike the telegraph page, the epoch seconds go out as a string, not a number.
inline QByteArray sina(const QList<Entry> &entries)
{
    QJsonArray data;
    for (const Entry &e : entries)
        data.append(QJsonObject{{QStringLiteral("docid"), e.id},
                                {QStringLiteral("title"), e.title},
                                {QStringLiteral("url"), QString(QStringLiteral("https://finance.sina.com.cn/") + e.id)},
                                {QStringLiteral("ctime"), QString::number(e.at.toSecsSinceEpoch())}});
    return json({{QStringLiteral("result"), QJsonObject{{QStringLiteral("data"), data}}}});
}

inline QByteArray eastMoney(const QList<Entry> &entries)
{
    QJsonArray list;
    for (const Entry &e : entries)
        list.append(QJsonObject{{QStringLiteral("code"), e.id}, {QStringLiteral("title"), e.title},
                                {QStringLiteral("showTime"), beijing(e.at)}});
    return json({{QStringLiteral("data"), QJsonObject{{QStringLiteral("fastNewsList"), list}}}});
}

// The answer is JSONP: the JSON is wrapped in a callback call, which has to be stripped before
// parsing.
inline QByteArray search(const QList<Entry> &entries)
{
    QJsonArray list;
    for (const Entry &e : entries)
        list.append(QJsonObject{{QStringLiteral("code"), e.id}, {QStringLiteral("title"), e.title},
                                {QStringLiteral("date"), beijing(e.at)}, {QStringLiteral("mediaName"), QStringLiteral("东方财富网")}});
    return "tallypupCallback(" + json({{QStringLiteral("result"), QJsonObject{{QStringLiteral("cmsArticleWebOld"), list}}}}) + ");";
}

} // namespace NewsBodies

// A store whose news services are one fake on 127.0.0.1, its market loop
// stopped and its news loop stopped until a test drives it.
class NewsStoreTest : public StoreTest {
protected:
    using Reply = FakeHttpService::Reply;
    using Entry = NewsBodies::Entry;

    static inline const QString kJin10 = QStringLiteral("/get_flash_list");
    static inline const QString kCls = QStringLiteral("/telegraph");
    static inline const QString kSina = QStringLiteral("/api/roll/get");
    static inline const QString kEastMoney = QStringLiteral("/comm/web/getFastNewsList");
    static inline const QString kSearch = QStringLiteral("/search/jsonp");

    void SetUp() override
    {
        // The wildcard sends each service to the fake, while analytics gets an empty URL of its
        // own.
        Endpoints::setOverrides({{QStringLiteral("*"), service.baseUrl()}, {QString(Endpoints::Service::Analytics), QUrl()}});
        // One hour after the 07:00 that minute() counts from, so entries at minute(1) to
        // minute(59) already lie in the past.
        m_clock.setNow(QDateTime::fromString(QStringLiteral("2024-03-13T08:00:00Z"), Qt::ISODate));
    }

    // Starts the store with these providers (and whatever `seedMore` leaves),
    // its loops stopped.
    PetStore &startNews(const std::set<NewsProvider> &providers, const std::function<void(Settings &)> &seedMore = {},
                        PetStoreServices services = {})
    {
        // Settings are written before the store starts, so that it starts out with them.
        // `seedMore` runs last and can therefore replace what was set above it, such as the empty
        // list of positions.
        seed([&](Settings &s) {
            QStringList raw;
            for (NewsProvider provider : providers)
                raw.append(Enum::rawValue(provider));
            s.setStringList(SettingsKeys::newsProviders, raw);
            s.setData(SettingsKeys::positions, "[]");
            if (seedMore)
                seedMore(s);
        });
        PetStore &store = start(std::move(services));
        // Both loops are stopped before the store is handed over, so from here on a refresh runs
        // only when a test asks for it.
        store.market().stopMarketPolling();
        store.news().stopNewsPolling();
        return store;
    }

    // Minutes after the test's start.
    QDateTime minute(int n) const { return QDateTime::fromString(QStringLiteral("2024-03-13T07:00:00Z"), Qt::ISODate).addSecs(n * 60); }

    // Blocks until the refresh is done while the event loop keeps turning, which the fake service
    // needs in order to answer.
    void refresh() { QCoro::waitFor(m_store->news().refreshNews()); }

    // Waits, in real time, for the refresh in flight to end.
    void settle()
    {
        // The flag is read again after each signal, so a change that leaves it up just waits on.
        // Five seconds without a signal fail the test.
        QSignalSpy changes(&m_store->news(), &NewsAndAlerts::isLoadingNewsChanged);
        while (m_store->news().isLoadingNews())
            ASSERT_TRUE(changes.wait(5000)) << "the refresh never finished";
    }

    QStringList newsIds() const
    {
        QStringList ids;
        for (const StockNews &news : m_store->news().newsItems())
            ids.append(news.id);
        return ids;
    }

    FakeHttpService service;
};
