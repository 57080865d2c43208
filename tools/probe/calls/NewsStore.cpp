// Probe calls for the store's news memory: what a delivering refresh
// publishes, notifies and records, and the hidden, notified and spoken ids
// with the limits the store itself keeps when it writes them.
#include "ProbeRegistry.h"
#include "StoreParts.h"

#include "Foundation/SettingsKeys.h"
#include "News/NewsItemJson.h"
#include "News/NewsMerge.h"

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

namespace Keys = SettingsKeys;

// An absent or null value counts as an empty list, so a caller can leave an optional argument out.
// Anything else that is not an array, or an array with one entry that is not a string, throws, and
// no partial list comes back. The name in `what` starts the message, as in "batch must be an array
// of strings".
QStringList strings(const QJsonValue &value, const QString &what)
{
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throw Error(what + u" must be an array of strings"_s);
    QStringList out;
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isString())
            throw Error(what + u" must be an array of strings"_s);
        out.append(entry.toString());
    }
    return out;
}

// There is no case here for an absent value as there is in strings(): the input goes straight to
// the decoder. Callers with an optional argument therefore test contains() first, and "merged" is
// fetched through required().
QList<StockNews> items(const QJsonValue &value, const QString &what)
{
    return decoded(what, [&] { return NewsItemJson::decodeList(value); });
}

// Reduces the list to its ids, keeping order and duplicates, so an answer also shows how the store
// sorted its items.
QJsonArray ids(const QList<StockNews> &list)
{
    QJsonArray out;
    for (const StockNews &item : list)
        out.append(item.id);
    return out;
}

// Keeps "nothing stored" apart from "an empty list stored": the first answers null, the second an
// empty array.
QJsonValue storedList(const Settings &settings, const SettingKey &key)
{
    const auto list = settings.readStringList(key);
    return list ? QJsonValue(QJsonArray::fromStringList(*list)) : QJsonValue();
}

// A news part of the store over a settings file holding `stored`:
// "hiddenNews", "notifiedNews", "broadcastedNews" (arrays of strings, as
// stored), "baselineEstablished" and "notificationsEnabled" (booleans).
class NewsStore {
public:
    // The seeding function goes to m_parts, which is initialised before m_news, so the news part
    // is made from parts that have already been given the stored values. Seeding afterwards would
    // test a start on empty settings instead.
    explicit NewsStore(const QJsonObject &stored)
        : m_parts([&](Settings &settings) {
            // A name missing from `stored` leaves its key unset, while a null writes an empty
            // list, because strings() turns null into one. A wrong type throws with the full name,
            // for example "stored.hiddenNews must be an array of strings".
            const auto seedList = [&](QLatin1StringView name, const SettingKey &key) {
                if (stored.contains(name))
                    settings.setStringList(key, strings(stored.value(name), u"stored."_s + QString(name)));
            };
            seedList("hiddenNews"_L1, Keys::hiddenNews);
            seedList("notifiedNews"_L1, Keys::notifiedNews);
            seedList("broadcastedNews"_L1, Keys::broadcastedNews);
            // Unlike the lists, a flag of the wrong type is skipped without an error:
            // "baselineEstablished":1 leaves the setting unset, just as if it had not been given.
            if (const QJsonValue v = stored.value("baselineEstablished"_L1); v.isBool())
                settings.setBool(Keys::newsBaselineEstablished, v.toBool());
            if (const QJsonValue v = stored.value("notificationsEnabled"_L1); v.isBool())
                settings.setBool(Keys::notificationsEnabled, v.toBool());
        })
        , m_news(m_parts.makeNews())
    {
    }

    NewsAndAlerts &news() { return *m_news; }
    // The settings that were seeded. Handlers read them after acting on news() to report what the
    // store wrote.
    Settings &settings() { return m_parts.settings(); }

    // A second start over what the first one stored.
    std::unique_ptr<NewsAndAlerts> restarted()
    {
        // Commits pending writes before the second news part is made from the same m_parts. The
        // first part stays alive, so a handler can compare what it holds in memory with what the
        // second one restored.
        m_parts.storage().commitSettings();
        return m_parts.makeNews();
    }

private:
    // Must stay declared before m_news: members are initialised in declaration order and destroyed
    // in reverse, so the parts exist before the news part is made from them and outlast it.
    StoreParts m_parts;
    std::unique_ptr<NewsAndAlerts> m_news;
};

// A missing or null "stored" means a start with nothing seeded. Another type throws, so a misspelt
// structure is not mistaken for an empty one.
QJsonObject storedOptions(const QJsonObject &arguments)
{
    const QJsonValue value = arguments.value("stored"_L1);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isObject())
        throw Error(u"argument \"stored\" must be an object"_s);
    return value.toObject();
}

// Gives one boolean per item of "check", in the order given, judged against the state the store
// has at this moment. Without "check" the answer is an empty array, so a call that depends on it
// has to insist on it first.
QJsonArray notifiedAnswers(const NewsAndAlerts &news, const QJsonObject &arguments)
{
    QJsonArray out;
    if (arguments.contains("check"_L1))
        for (const StockNews &item : items(arguments.value("check"_L1), u"check"_s))
            out.append(news.isNewsNotified(item));
    return out;
}

// The example sets three cases side by side: jin10-2 has a title that differs from a stored title
// key by its final exclamation mark, cls-9 is already hidden, and cls-10 is in neither stored
// list. The literal is narrow, so registration converts it with fromUtf8.
const char *kRefreshExample = R"({"stored":{"baselineEstablished":true,"notifiedNews":["cls-1","title-央行开展逆回购"],"hiddenNews":["cls-9"]},"refreshes":[{"jin10Enabled":true,"merged":[{"id":"jin10-2","stock":"金十快讯","title":"央行开展逆回购!","source":"金十数据","publishedAt":"2024-03-13T02:01:00.000Z","isImportant":true},{"id":"cls-9","stock":"财联社","title":"已隐藏","source":"财联社","publishedAt":"2024-03-13T02:03:00.000Z"},{"id":"cls-10","stock":"财联社","title":"新消息","source":"财联社","publishedAt":"2024-03-13T02:02:00.000Z"}]}]})";

// The constructor of this static object hands over the table while the program initialises its
// statics. An entry is a name, a description, example arguments as JSON text and the handler; a
// handler reports bad arguments by throwing Error.
const Registrar registrar{{
    {u"NewsAndAlerts.applyRefresh"_s,
     u"Delivering refreshes one after another over stored bookkeeping: each splits off the merged list's Jin10 items "
     u"(\"jin10Enabled\": whether Jin10 is selected), then publishes \"working\" (default: the merged list). Answers, per "
     u"refresh, the published ids, the ids a notification was asked for (null: none; \"desktopShows\" false leaves them "
     u"unmarked), the latest Jin10 ids and what is stored after it"_s,
     QString::fromUtf8(kRefreshExample),
     [](const QJsonObject &arguments) -> QJsonValue {
         // One store serves the whole call, so a later refresh meets the ids that an earlier one
         // recorded.
         NewsStore store(storedOptions(arguments));
         NewsAndAlerts &news = store.news();
         const bool desktopShows = !arguments.contains("desktopShows"_L1) || boolean(arguments, "desktopShows"_L1);
         std::optional<QList<StockNews>> requested;
         // Sender and receiver are the same object, so on its own thread the connection is direct
         // and the function runs inside the emit. A request raised during applyRefreshSuccess()
         // has then been captured, and confirmed if wanted, before the settings are read below.
         QObject::connect(&news, &NewsAndAlerts::newsNotificationRequested, &news,
                          [&](const QList<StockNews> &list) {
                              // Kept before the desktopShows test, so the ids asked for are
                              // reported even when the notification is not confirmed as shown.
                              requested = list;
                              if (desktopShows)
                                  news.newsNotificationShown(list);
                          });
         QJsonArray answers;
         for (const QJsonValue &step : array(arguments, "refreshes"_L1)) {
             if (!step.isObject())
                 throw Error(u"each refresh is an object"_s);
             const QJsonObject refresh = step.toObject();
             const QList<StockNews> merged = items(required(refresh, "merged"_L1), u"merged"_s);
             // The Jin10 items are taken from the merged list in either case; "working" changes
             // just what is handed over for publishing.
             const QList<StockNews> working =
                 refresh.contains("working"_L1) ? items(refresh.value("working"_L1), u"working"_s) : merged;
             // Without the reset, a refresh that asks for no notification would repeat the ids of
             // the one before it instead of answering null.
             requested.reset();
             // The split comes first, so the store already has this refresh's Jin10 items and
             // switch when the working list is applied.
             news.applyJin10Split(NewsMerge::jin10Items(merged), boolean(refresh, "jin10Enabled"_L1));
             news.applyRefreshSuccess(working);
             // Read inside the loop, so an answer shows the settings as its own refresh left them.
             // For the baseline, the condition asks whether a value is stored and not whether it
             // is true: a stored false is answered as false, an unset one as null.
             const Settings &settings = store.settings();
             answers.append(QJsonObject{
                 {u"newsItems"_s, ids(news.newsItems())},
                 {u"notificationRequested"_s, requested ? QJsonValue(ids(*requested)) : QJsonValue()},
                 {u"latestJin10News"_s, ids(news.latestJin10News())},
                 {u"storedNotified"_s, storedList(settings, Keys::notifiedNews)},
                 {u"storedBroadcasted"_s, storedList(settings, Keys::broadcastedNews)},
                 {u"storedBaselineEstablished"_s,
                  settings.readBool(Keys::newsBaselineEstablished) ? QJsonValue(*settings.readBool(Keys::newsBaselineEstablished))
                                                                   : QJsonValue()},
             });
         }
         return answers;
     }},
    {u"NewsAndAlerts.markNewsAsNotified"_s,
     u"Marks each batch of items as notified in turn over the stored keys; answers the keys stored after each batch and, "
     u"for the items of \"check\", whether each now counts as notified"_s,
     uR"({"stored":{"notifiedNews":["cls-1","title-旧闻"]},"batches":[[{"id":"jin10-5","stock":"金十快讯","title":"Fed Holds Rates, Again!","source":"财经","publishedAt":"distantPast"}],[{"id":"jin10-5","stock":"金十快讯","title":"Fed Holds Rates, Again!","source":"财经","publishedAt":"distantPast"}]],"check":[{"id":"sina-8","stock":"新浪财经","title":"fed holds rates again","source":"财经","publishedAt":"distantPast"},{"id":"cls-2","stock":"财联社","title":"另一条","source":"财经","publishedAt":"distantPast"}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         NewsStore store(storedOptions(arguments));
         QJsonArray stored;
         for (const QJsonValue &batch : array(arguments, "batches"_L1)) {
             // The keys are read back after every batch, so sending the same batch twice, as the
             // example does, shows whether the repeat changes what is stored.
             store.news().markNewsAsNotified(items(batch, u"batch"_s));
             stored.append(storedList(store.settings(), Keys::notifiedNews));
         }
         return QJsonObject{{u"stored"_s, stored}, {u"notified"_s, notifiedAnswers(store.news(), arguments)}};
     }},
    {u"NewsAndAlerts.isNewsNotified"_s,
     u"Whether each item counts as notified against the stored keys (its id or its title fingerprint)"_s,
     uR"({"stored":{"notifiedNews":["title-fedholdsratesagain"]},"check":[{"id":"cls-3","stock":"财联社","title":"Fed holds rates — again","source":"财经","publishedAt":"distantPast"},{"id":"cls-4","stock":"财联社","title":"Fed cuts","source":"财经","publishedAt":"distantPast"}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         NewsStore store(storedOptions(arguments));
         // The result is not used. The call is there to insist on "check", which notifiedAnswers()
         // would otherwise take as nothing to ask and answer with an empty array.
         required(arguments, "check"_L1);
         return notifiedAnswers(store.news(), arguments);
     }},
    {u"NewsAndAlerts.persistHiddenNews"_s,
     u"Hides the ids one by one (each hide stores the hidden ids), or every published item with \"hideAll\" after "
     u"\"newsItems\"; answers what is stored, how many ids are hidden now and how many a restart restores"_s,
     uR"({"stored":{"hiddenNews":["cls-1"]},"hide":["cls-2","cls-3"]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         NewsStore store(storedOptions(arguments));
         NewsAndAlerts &news = store.news();
         for (const QString &id : strings(arguments.value("hide"_L1), u"hide"_s)) {
             // Only the id is filled in, so this step depends on hiding by id alone.
             StockNews item;
             item.id = id;
             news.hideNews(item);
         }
         // Publishing comes after the single hides and before hideAllNews(), which needs published
         // items to work on.
         if (arguments.contains("newsItems"_L1))
             news.setNewsItems(items(arguments.value("newsItems"_L1), u"newsItems"_s));
         if (arguments.contains("hideAll"_L1) && boolean(arguments, "hideAll"_L1))
             news.hideAllNews();
         // Taken before restarted(), so the list is what the hides wrote and cannot include
         // anything the second start changes. If nothing is stored, toArray() on the null gives an
         // empty array and storedCount is 0.
         const QJsonValue stored = storedList(store.settings(), Keys::hiddenNews);
         const auto restarted = store.restarted();
         return QJsonObject{{u"stored"_s, stored},
                            {u"storedCount"_s, stored.toArray().size()},
                            {u"hiddenCount"_s, news.hiddenNewsIDs().size()},
                            {u"visibleNews"_s, ids(news.visibleNews())},
                            {u"hiddenAfterRestart"_s, restarted->hiddenNewsIDs().size()}};
     }},
    {u"NewsAndAlerts.markNewsAsBroadcasted"_s,
     u"Records each batch of flash ids as spoken in turn (empty ids are dropped); answers what is stored, how many ids "
     u"are held now and how many a restart restores"_s,
     uR"({"stored":{"broadcastedNews":["jin10-1"]},"batches":[["jin10-2",""],["jin10-2","jin10-3"]]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         NewsStore store(storedOptions(arguments));
         NewsAndAlerts &news = store.news();
         // An empty id is still a string, so strings() lets it through and dropping it is left to
         // the store. The example sends one and also repeats jin10-2 across two batches.
         for (const QJsonValue &batch : array(arguments, "batches"_L1))
             news.markNewsAsBroadcasted(strings(batch, u"batch"_s));
         const QJsonValue stored = storedList(store.settings(), Keys::broadcastedNews);
         const auto restarted = store.restarted();
         return QJsonObject{{u"stored"_s, stored},
                            {u"storedCount"_s, stored.toArray().size()},
                            {u"heldCount"_s, news.broadcastedNewsIDs().size()},
                            {u"heldAfterRestart"_s, restarted->broadcastedNewsIDs().size()}};
     }},
}};

} // namespace
