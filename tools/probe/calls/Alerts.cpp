// Probe calls for what the program tells the user outside its windows:
// notification texts and kinds, the headphone rule, the speech voice and pace.
#include "ProbeRegistry.h"

#include "Store/NotificationContent.h"
#include "Store/Services/AudioRouteRules.h"
#include "Store/Services/SpeechVoiceRules.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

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
        {u"replacementKey"_s, notification.replacementKey},
    };
}

QList<StockNews> newsItems(const QJsonObject &arguments)
{
    QList<StockNews> items;
    for (const QJsonValue &value : array(arguments, "items"_L1)) {
        if (!value.isObject())
            throw Error(u"each item is an object"_s);
        const QJsonObject item = value.toObject();
        StockNews news;
        news.id = string(item, "id"_L1);
        news.stock = string(item, "stock"_L1);
        news.title = string(item, "title"_L1);
        if (const auto link = optionalString(item, "link"_L1))
            news.link = QUrl(*link);
        items.append(news);
    }
    if (items.isEmpty())
        throw Error(u"items is empty"_s);
    return items;
}

const Registrar registrar{{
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
         facts.sinkName = optionalString(arguments, "sinkName"_L1).value_or(QString());
         facts.description = optionalString(arguments, "description"_L1).value_or(QString());
         facts.portName = optionalString(arguments, "portName"_L1).value_or(QString());
         facts.portDescription = optionalString(arguments, "portDescription"_L1).value_or(QString());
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
         for (const QJsonValue &voice : array(arguments, "voices"_L1))
             voices.append(voice.toString());
         const auto index = SpeechVoiceRules::fallbackVoice(string(arguments, "language"_L1), voices);
         return index ? QJsonValue(qint64(*index)) : QJsonValue();
     }},
    {u"SpeechVoiceRules.engineRate"_s, u"A speech rate (0 slowest, 0.5 normal, 1 fastest) on the engine's -1…1 scale"_s,
     uR"({"rate":0.48})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return SpeechVoiceRules::engineRate(number(arguments, "rate"_L1)); }},
}};

} // namespace
