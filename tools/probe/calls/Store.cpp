// Probe calls for the store's pure rules: holdings repair, the displayed
// return's label and bubble gate, notification links and the usage-event day.
#include "ProbeRegistry.h"

#include "Foundation/Identifiers.h"
#include "Foundation/StrictJson.h"
#include "Store/AnonymousUsageAnalytics.h"
#include "Store/PetStore.h"
#include "Store/ReturnDisplay.h"
#include "News/WebLinks.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Lets single rules of the store be asked by themselves: each call turns its JSON arguments into
// the store's types, runs the rule and turns the answer back. The calls keep no state between them
// and can be made in any order. Where a rule depends on the time, the instant is an argument, so a
// market session or a day boundary can be asked about at will.
const Registrar registrar{{
    {u"PetStore.normalizePositions"_s,
     u"Stored holdings as loaded: a missing or empty symbol is filled from the built-in names, else left absent"_s,
     uR"({"positions":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"宁德时代","value":38000,"change":0.42,"symbol":""},{"id":"7F9619FF-8B86-D011-B42D-00C04FC964FF","name":"未命名股票","value":0,"change":0,"symbol":""}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The holdings go through the store's own encoder and are parsed back, so the answer
         // shows them in their encoded form and not in one made up for the probe.
         return Json::parseArray(Positions::encode(Holdings::normalizePositions(positions(arguments, "positions"_L1))));
     }},
    {u"PetStore.defaultSymbol"_s, u"The symbol of a built-in holding's name (whole, case-sensitive), or null"_s,
     uR"({"name":"腾讯控股"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return optional(Holdings::defaultSymbol(string(arguments, "name"_L1)));
     }},
    {u"ReturnDisplay.label"_s,
     u"The name under the pet: the chosen holding's name, else \"总收益\" (also when the chosen id is no longer held)"_s,
     uR"({"mode":"selectedPosition","positionID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","positions":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"贵州茅台","value":52000,"change":2.35,"symbol":"sh600519"}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const auto id = optionalString(arguments, "positionID"_L1);
         std::optional<QUuid> positionID;
         if (id) {
             // An id that is given but malformed is an error. Passing it on as no id would hide
             // the mistake, since the label for a missing holding is a valid answer.
             positionID = Identifiers::parseUuid(*id);
             if (!positionID)
                 throw Error(u"positionID is not a UUID"_s);
         }
         return ReturnDisplay::label(enumeration<ReturnDisplayMode>(arguments, "mode"_L1), positionID,
                                     positions(arguments, "positions"_L1));
     }},
    {u"ReturnDisplay.bubbleMarket"_s,
     u"Whether the return-change bubble may show (the market's regular session) and the status text, at an instant"_s,
     uR"({"market":"mainlandChina","at":"2026-03-09T04:00:00Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const auto market = enumeration<ReturnBubbleMarket>(arguments, "market"_L1);
         const QDateTime at = instant(arguments, "at"_L1);
         // Both answers are asked for the same market and the same instant, so they can be checked
         // against each other.
         return QJsonObject{{u"open"_s, ReturnDisplay::isBubbleMarketOpen(market, at)},
                            {u"status"_s, ReturnDisplay::bubbleMarketStatusText(market, at)}};
     }},
    {u"WebLinks.openableLink"_s,
     u"The link a notification click may open: an absolute http(s) URL with a host, else null"_s,
     uR"({"link":"file:///etc/passwd"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The value is handed over as a variant instead of being read as text first, so the rule
         // itself judges a link that is not a string.
         const auto link = WebLinks::openableLink(required(arguments, "link"_L1).toVariant());
         return link ? QJsonValue(link->toString(QUrl::FullyEncoded)) : QJsonValue();
     }},
    {u"AnonymousUsageAnalytics.chinaDayString"_s,
     u"The usage-event day of an instant: its date in Asia/Shanghai, \"yyyy-MM-dd\""_s,
     uR"({"at":"2026-03-09T16:00:00Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The example's 16:00 UTC on 9 March is midnight in Shanghai, eight hours ahead, so its
         // day is 2026-03-10; one second earlier is still 2026-03-09.
         return AnonymousUsageAnalytics::chinaDayString(instant(arguments, "at"_L1));
     }},
}};

} // namespace
