// Probe call for what the store does when the reviewed import rows are
// applied: the holdings and the review rows afterwards, blocked or applied.
#include "ProbeRegistry.h"

#include "Foundation/StrictJson.h"
#include "Store/Import/ScreenshotImport.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

ScreenshotImport::MissingHoldings missingHoldings(const QJsonObject &arguments)
{
    const QString raw = optionalString(arguments, "missing"_L1).value_or(u"keep"_s);
    if (raw == "keep"_L1)
        return ScreenshotImport::MissingHoldings::keep;
    if (raw == "remove"_L1)
        return ScreenshotImport::MissingHoldings::remove;
    throw Error(u"argument \"missing\" must be \"keep\" or \"remove\""_s);
}

const Registrar registrar{{
    {u"ScreenshotImport.applyOutcome"_s,
     u"Applying the review rows over the holdings (\"missing\": \"keep\", the default, or \"remove\" the holdings no row stands for): "
     u"whether it applied, the holdings and the review rows afterwards, and the status line; null without rows"_s,
     uR"({"rows":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"甲股份","value":5200,"change":1.2,"symbol":"sh600001"},{"id":"8F9619FF-8B86-D011-B42D-00C04FC964FF","name":"乙科技","value":1800,"change":-0.4,"symbol":""}],"positions":[{"id":"9F9619FF-8B86-D011-B42D-00C04FC964FF","name":"苹果","value":2000,"change":-1,"symbol":"usAAPL"}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const auto outcome = ScreenshotImport::applyOutcome(positions(arguments, "rows"_L1),
                                                             positions(arguments, "positions"_L1), missingHoldings(arguments));
         if (!outcome)
             return QJsonValue();
         return QJsonObject{{u"applied"_s, outcome->applied},
                            {u"positions"_s, Json::parseArray(Positions::encode(outcome->positions))},
                            {u"rows"_s, Json::parseArray(Positions::encode(outcome->rows))},
                            {u"message"_s, outcome->message}};
     }},
}};

} // namespace
