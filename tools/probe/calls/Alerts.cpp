// Probe calls for what the program tells the user outside its windows:
// notification texts and kinds, price alerts, the spoken broadcast, the
// headphone rule, the speech voice and pace.
#include "ProbeRegistry.h"

#include "Foundation/Identifiers.h"
#include "News/LiveBroadcast.h"
#include "News/NewsItemJson.h"
#include "News/PriceAlerting.h"
#include "Store/NotificationContent.h"
#include "Store/Services/AudioRouteRules.h"
#include "Store/Services/SpeechVoiceRules.h"

#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Shared by the news and make calls below. Urgency is written as one of two words: low gives "low"
// and any other value gives "normal", so a further urgency level would show as "normal" until it
// gets its own word here.
QJsonObject notificationValue(const SystemNotification &notification)
{
    return {
        {u"identifier"_s, notification.identifier},
        {u"title"_s, notification.title},
        {u"body"_s, notification.body},
        {u"threadIdentifier"_s, notification.threadIdentifier},
        {u"userInfo"_s, QJsonObject::fromVariantMap(notification.userInfo)},
        {u"urgency"_s, notification.urgency == NotificationUrgency::low ? u"low"_s : u"normal"_s},
        {u"category"_s, notification.category},
    };
}

// Builds the items for NotificationContent.news by hand from four fields; the others keep the
// defaults of StockNews. The order of the argument is kept and not sorted here, so the caller must
// put the newest item first.
QList<StockNews> newsItems(const QJsonObject &arguments)
{
    QList<StockNews> items;
    for (const QJsonValue &value : array(arguments, "items"_L1)) {
        // toObject() turns a non-object into an empty object, which would hide the real mistake,
        // so the type is checked first.
        if (!value.isObject())
            throw Error(u"each item is an object"_s);
        const QJsonObject item = value.toObject();
        StockNews news;
        news.id = string(item, "id"_L1);
        news.stock = string(item, "stock"_L1);
        news.title = string(item, "title"_L1);
        // The link may be left out, and the item then keeps its default link.
        if (const auto link = optionalString(item, "link"_L1))
            news.link = QUrl(*link);
        items.append(news);
    }
    // The notification takes its link from the first item, so an empty list is refused before it
    // gets that far.
    if (items.isEmpty())
        throw Error(u"items is empty"_s);
    return items;
}

// Files the rules under the position id each one carries, which is how evaluate can bring together
// a rule, a position and a price. The place of a rule in the list has no meaning.
PriceAlerts rules(const QJsonObject &arguments)
{
    PriceAlerts out;
    for (const QJsonValue &value : array(arguments, "rules"_L1)) {
        // The raw value goes to the decoder without a check for an object, so judging its shape is
        // left to decode.
        const PriceAlertRule rule = decoded(u"rule"_s, [&] { return PriceAlertRule::decode(value); });
        out.insert(rule.positionID, rule);
    }
    return out;
}

// {"<position id>": price or null}: a snapshot per id, null for one without a price.
PositionMarkets snapshots(const QJsonObject &arguments)
{
    PositionMarkets out;
    const QJsonObject prices = object(arguments, "prices"_L1);
    for (auto it = prices.constBegin(); it != prices.constEnd(); ++it) {
        // JSON keys are text, so the id has to be parsed back. A key that is no id stops the call
        // instead of being skipped, since a skipped price would look like a position without one.
        const auto id = Identifiers::parseUuid(it.key());
        if (!id)
            throw Error(u"prices: \""_s + it.key() + u"\" is not a position id"_s);
        const auto price = numberValue(it.value());
        // An empty result from numberValue can mean null or a wrong type, so null is asked for
        // separately. Null is let through as a missing price; a value of the wrong type throws.
        if (!it.value().isNull() && !price)
            throw Error(u"prices: each price is a number or null"_s);
        // Only the price is filled in; the rest of the snapshot keeps its defaults. An id with
        // null still gets an entry here, which is not the same as an id left out of "prices".
        PositionMarketSnapshot snapshot;
        snapshot.currentPrice = price;
        out.insert(*id, snapshot);
    }
    return out;
}

// Encodes the rules with PriceAlertRules::encode and parses the text again, so the result shows
// the encoded form and not a second one written for the probe. Text that does not parse to an
// array comes out as an empty array.
QJsonArray encodedRules(const PriceAlerts &rules)
{
    return QJsonDocument::fromJson(PriceAlertRules::encode(rules)).array();
}

// Uses the full news decoder, unlike newsItems, because the broadcast calls work on fields that
// newsItems does not read, such as the source, the time and the importance.
QList<StockNews> broadcastItems(const QJsonObject &arguments)
{
    return decoded(u"items"_s, [&] { return NewsItemJson::decodeList(array(arguments, "items"_L1)); });
}

// Keeps the order of the list, so the ids also show in which order the items would be read.
QJsonArray itemIDs(const QList<StockNews> &items)
{
    QJsonArray ids;
    for (const StockNews &item : items)
        ids.append(item.id);
    return ids;
}

// Lets "hidden" and "broadcast" be left out, which means the same as an empty list. Duplicates
// fall together in the set, and an element that is not text enters it as the empty string.
QSet<QString> stringSet(const QJsonObject &arguments, QLatin1StringView key)
{
    QSet<QString> out;
    if (!arguments.contains(key))
        return out;
    for (const QJsonValue &value : array(arguments, key))
        out.insert(value.toString());
    return out;
}

// A plain UTF-8 literal, joined into the sample arguments below through QString::fromUtf8 because
// it holds Chinese text.
const char *kAlertPosition = R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"贵州茅台","value":168800,"change":0,"symbol":"sh600519"})";
// The items are deliberately not in time order here: they run 02:02, 02:00, 02:01, and only the
// middle one is not important. A sample can so show both the filtering and the sorting.
const char *kFlashItems = R"([{"id":"jin10-3","stock":"金十快讯","title":"美联储维持利率不变","source":"金十数据","publishedAt":"2024-03-13T02:02:00.000Z","isImportant":true},{"id":"jin10-1","stock":"金十快讯","title":"普通快讯","source":"金十数据","publishedAt":"2024-03-13T02:00:00.000Z","isImportant":false},{"id":"jin10-2","stock":"金十快讯","title":"央行开展逆回购","source":"金十数据","publishedAt":"2024-03-13T02:01:00.000Z","isImportant":true}])";

// The samples that share a position or the flash items are joined from the constants above, so a
// change to either constant changes the arguments of each sample that uses it. The joined text
// must remain one valid JSON object.
const Registrar registrar{{
    {u"PriceAlerting.evaluate"_s,
     u"One evaluation of the price bands against a refresh's prices: the rules after it, whether they need storing, and each band left (with its notification texts)"_s,
     u"{\"positions\":["_s + QString::fromUtf8(kAlertPosition) +
         uR"(],"rules":[{"positionID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","lowerPrice":1600,"upperPrice":1700,"isEnabled":true}],"prices":{"6F9619FF-8B86-D011-B42D-00C04FC964FF":1712.5}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Positions, rules and prices are three separate arguments that belong together by
         // position id, so the ids must agree. In the sample all three use one id, and the price
         // of 1712.5 lies 12.5 above the upper bound of 1700.
         const PriceAlerting::Evaluation evaluation =
             PriceAlerting::evaluate(positions(arguments, "positions"_L1), rules(arguments), snapshots(arguments));
         QJsonArray crossings;
         // The texts are made from the rule held in the crossing, not from evaluation.rules, which
         // are the rules after the evaluation. The spoken text wraps the same body as the
         // notification, built from the same three values, so the two name the same price and
         // bound.
         for (const PriceAlerting::Crossing &crossing : evaluation.crossings)
             crossings.append(QJsonObject{
                 {u"positionID"_s, Identifiers::uuidText(crossing.position.id)},
                 {u"price"_s, crossing.price},
                 {u"boundary"_s, Enum::rawValue(crossing.boundary)},
                 {u"title"_s, PriceAlerting::title(crossing.position.name)},
                 {u"body"_s, PriceAlerting::body(crossing.price, crossing.rule, crossing.boundary)},
                 {u"spoken"_s, PriceAlerting::spokenText(crossing.position.name,
                                                         PriceAlerting::body(crossing.price, crossing.rule, crossing.boundary))},
             });
         // "changed" is passed on as evaluate reports it; it is not found by comparing the rules
         // given with the rules returned.
         return QJsonObject{{u"rules"_s, encodedRules(evaluation.rules)},
                            {u"changed"_s, evaluation.changed},
                            {u"crossings"_s, crossings}};
     }},
    {u"PriceAlerting.formattedAlertPrice"_s, u"A price as an alert says it: one decimal from 1000, two from 10, three below"_s,
     uR"({"price":3.14159})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return PriceAlerting::formattedAlertPrice(number(arguments, "price"_L1)); }},
    {u"LiveBroadcast.pending"_s,
     u"The flash items the broadcast would read now: Jin10, not hidden, of the scope, not yet spoken, oldest first"_s,
     u"{\"items\":"_s + QString::fromUtf8(kFlashItems) + uR"(,"scope":"importantEvents","hidden":[],"broadcast":["jin10-3"]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The choice is made in two steps: this one applies the hidden ids and the scope, and
         // pending then leaves out what was already spoken. The two id sets are not
         // interchangeable.
         const QList<StockNews> eligible = LiveBroadcast::eligible(broadcastItems(arguments), stringSet(arguments, "hidden"_L1),
                                                                   enumeration<BroadcastNewsScope>(arguments, "scope"_L1));
         // In the sample jin10-3 is listed under "broadcast", so it is left out as already spoken
         // even though it is the newest item.
         return itemIDs(LiveBroadcast::pending(eligible, stringSet(arguments, "broadcast"_L1)));
     }},
    {u"LiveBroadcast.message"_s,
     u"What the broadcast says for these items, with the returns sentences when dayProfit, profitDrawdown and returnDrawdown are given"_s,
     u"{\"items\":"_s + QString::fromUtf8(kFlashItems) + uR"(,"dayProfit":356.4,"profitDrawdown":1280,"returnDrawdown":0.42})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         std::optional<LiveBroadcast::Returns> returns;
         // dayProfit alone decides whether there are returns at all; a drawdown given without it
         // is ignored. The test is for presence, not for value, so a dayProfit of 0 still counts.
         // A drawdown left out counts as 0.
         if (const auto profit = optionalNumber(arguments, "dayProfit"_L1))
             returns = LiveBroadcast::Returns{*profit, optionalNumber(arguments, "profitDrawdown"_L1).value_or(0),
                                              optionalNumber(arguments, "returnDrawdown"_L1).value_or(0)};
         // The items go straight to message without the eligible and pending steps, so a caller
         // who wants the real selection must pass only the items that LiveBroadcast.pending named.
         return LiveBroadcast::message(broadcastItems(arguments), returns);
     }},
    {u"LiveBroadcast.spokenMoney"_s, u"An amount as the broadcast says it, without its sign: 元, 万元 or 亿元"_s,
     uR"({"amount":-25000})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return LiveBroadcast::spokenMoney(number(arguments, "amount"_L1)); }},
    {u"NotificationContent.news"_s,
     u"The one notification for fresh news (newest first): title, body, identifier, thread, the first item's web link"_s,
     uR"({"items":[{"id":"jin10-42","stock":"金十快讯","title":"央行宣布降准","link":"https://flash.jin10.com/detail/42"},{"id":"cls-7","stock":"财联社","title":"第二条"}],"holdingsOnly":true})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return notificationValue(NotificationContent::news(newsItems(arguments), boolean(arguments, "holdingsOnly"_L1)));
     }},
    {u"NotificationContent.make"_s,
     u"A notification with what its thread implies: urgency, category and the key of what it replaces"_s,
     uR"({"identifier":"price-alert-6F9619FF-8B86-D011-B42D-00C04FC964FF-upper-0E8B9C2A-3F1D-4B6E-9A7C-5D4E3F2A1B0C","title":"贵州茅台 · 价格监控","body":"最新价 12.50，已上穿目标价 12.00。宠物正在奔跑提醒你。","threadIdentifier":"price-alert"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The caller gives only these four texts. Urgency and category cannot be set from
         // outside; they show in the result what make derived.
         return notificationValue(NotificationContent::make(string(arguments, "identifier"_L1), string(arguments, "title"_L1),
                                                            string(arguments, "body"_L1),
                                                            string(arguments, "threadIdentifier"_L1)));
     }},
    {u"NotificationContent.testAlertSentence"_s, u"The test alert's sentence for a return in percent"_s,
     uR"({"returnRate":-1.234})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return NotificationContent::testAlertSentence(number(arguments, "returnRate"_L1));
     }},
    {u"AudioRouteRules.route"_s,
     u"The route of the default output: its name and whether it counts as headphones (port, then form factor, then names)"_s,
     uR"({"sinkName":"alsa_output.pci-0000_00_1f.3.analog-stereo","description":"Built-in Audio Analog Stereo","portName":"analog-output-headphones","portDescription":"Headphones","portKind":"headphones","portAvailability":"plugged","formFactor":"internal"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         AudioRouteRules::OutputFacts facts;
         // A text left out becomes an empty string, so facts about an output can be given in part.
         facts.sinkName = optionalString(arguments, "sinkName"_L1).value_or(QString());
         facts.description = optionalString(arguments, "description"_L1).value_or(QString());
         facts.portName = optionalString(arguments, "portName"_L1).value_or(QString());
         facts.portDescription = optionalString(arguments, "portDescription"_L1).value_or(QString());
         // The two enumerations have no empty text to fall back on, so when one is left out the
         // default in OutputFacts has to stand.
         if (arguments.contains("portKind"_L1))
             facts.portKind = enumeration<AudioRouteRules::PortKind>(arguments, "portKind"_L1);
         if (arguments.contains("portAvailability"_L1))
             facts.portAvailability = enumeration<AudioRouteRules::PortAvailability>(arguments, "portAvailability"_L1);
         facts.formFactor = optionalString(arguments, "formFactor"_L1).value_or(QString());
         const AudioOutputRoute route = AudioRouteRules::route(facts);
         return QJsonObject{{u"name"_s, route.name}, {u"isHeadphones"_s, route.isHeadphones}};
     }},
    {u"AudioRouteRules.namesHeadphones"_s, u"The keyword test on a device's names: exclusions such as speaker win"_s,
     uR"({"text":"Headphone Speaker"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return AudioRouteRules::namesHeadphones(string(arguments, "text"_L1));
     }},
    {u"SpeechVoiceRules.fallbackVoice"_s,
     u"The position of the voice to use when the engine files none under the language, or null"_s,
     uR"json({"language":"zh-CN","voices":["Bishnupriya Manipuri","Chinese (Mandarin, latin as Pinyin)","Chinese (Mandarin, latin as English)"]})json"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         QStringList voices;
         // The answer is a position in this list, so no element may be dropped. One that is not
         // text becomes an empty name and still holds its place.
         for (const QJsonValue &voice : array(arguments, "voices"_L1))
             voices.append(voice.toString());
         const auto index = SpeechVoiceRules::fallbackVoice(string(arguments, "language"_L1), voices);
         // Tests whether there is a position, not whether it is nonzero: 0 is a valid answer and
         // means the first voice. Without a match the result is null.
         return index ? QJsonValue(qint64(*index)) : QJsonValue();
     }},
    {u"SpeechVoiceRules.engineRate"_s, u"A speech rate (0 slowest, 0.5 normal, 1 fastest) on the engine's -1…1 scale"_s,
     uR"({"rate":0.48})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return SpeechVoiceRules::engineRate(number(arguments, "rate"_L1)); }},
}};

} // namespace
