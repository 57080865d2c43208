// Probe calls for what one alert delivers: a price band's crossing and the
// debug panel's test alert, as notification and speech.
#include "ProbeRegistry.h"

#include "Store/NotificationContent.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Alerts.cpp has a function of the same name that also writes urgency and category. Both sit in
// unnamed namespaces, so they don't clash, but a field added to one does not show up in the other.
QJsonObject notificationValue(const SystemNotification &notification)
{
    return {
        {u"identifier"_s, notification.identifier},
        {u"title"_s, notification.title},
        {u"body"_s, notification.body},
        {u"threadIdentifier"_s, notification.threadIdentifier},
        {u"userInfo"_s, QJsonObject::fromVariantMap(notification.userInfo)},
    };
}

// Constructing this constant hands the table over, so no other call in this file is needed. An
// entry is the call's name, its description, a sample argument object and the function that
// answers it.
const Registrar registrar{{
    {u"NotificationContent.priceAlert"_s,
     u"What one band crossing delivers, given the holding, its rule, the price, the bound crossed, the live-broadcast "
     u"switch and the fresh id: the notification and the spoken sentence (null while the broadcast is off)"_s,
     uR"({"position":{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"贵州茅台","value":168800,"change":0,"symbol":"sh600519"},"rule":{"positionID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","lowerPrice":1600,"upperPrice":1700,"isEnabled":true},"price":1712.5,"boundary":"upper","liveBroadcastEnabled":true,"fresh":"0E8B9C2A-3F1D-4B6E-9A7C-5D4E3F2A1B0C"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const Position position = decoded(u"position"_s, [&] { return Position::decode(object(arguments, "position"_L1)); });
         const PriceAlertRule rule = decoded(u"rule"_s, [&] { return PriceAlertRule::decode(object(arguments, "rule"_L1)); });
         // The bound crossed is taken from the caller and not worked out from the price here. In
         // the sample, 1712.5 lies above the upper price of 1700, which agrees with "upper".
         const NotificationContent::PriceAlertDelivery delivery = NotificationContent::priceAlert(
             position, number(arguments, "price"_L1), rule,
             enumeration<PriceAlertBoundary>(arguments, "boundary"_L1), boolean(arguments, "liveBroadcastEnabled"_L1),
             uuid(arguments, "fresh"_L1));
         QJsonObject out = notificationValue(delivery.notification);
         // Added after the shared fields, under a key notificationValue does not use, so it
         // replaces nothing.
         out.insert(u"spoken"_s, optional(delivery.spoken));
         return out;
     }},
    {u"NotificationContent.testAlert"_s,
     u"The debug panel's test alert for a return in percent under a given id: its notification (the sentence is also "
     u"what is spoken)"_s,
     uR"({"returnRate":-1.234,"id":"0E8B9C2A-3F1D-4B6E-9A7C-5D4E3F2A1B0C"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // This result has no "spoken" key, unlike the one for priceAlert.
         return notificationValue(
             NotificationContent::testAlert(number(arguments, "returnRate"_L1), uuid(arguments, "id"_L1)));
     }},
}};

} // namespace
