// Probe call for what the store does when the reviewed import rows are
// applied: the holdings and the review rows afterwards, blocked or applied.
#include "ProbeRegistry.h"

#include "Foundation/StrictJson.h"
#include "Store/Import/ScreenshotImport.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// A single call that takes rows and holdings together with what is known of the unread part, and
// returns the state afterwards, whether the import went through or was blocked.
const Registrar registrar{{
    {u"ScreenshotImport.applyOutcome"_s,
     u"Applying the review rows over the holdings (the US holdings and those the screenshot shows among the rows it "
     u"could not read whole, \"unreadRows\", optional, stay, and every one when its file was cut short, "
     u"\"fileCutShort\", optional, or the list goes on beyond the picture, \"listContinues\" {above, below, counted}, optional; every other one not among the rows goes; rows without a "
     u"code, or two rows of one code, block it): whether it applied, the holdings and the review rows afterwards, and "
     u"the status line; null without rows"_s,
     uR"({"rows":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"甲股份","value":5200,"change":1.2,"symbol":"sh600001"},{"id":"8F9619FF-8B86-D011-B42D-00C04FC964FF","name":"乙科技","value":1800,"change":-0.4,"symbol":""}],"positions":[{"id":"9F9619FF-8B86-D011-B42D-00C04FC964FF","name":"苹果","value":2000,"change":-1,"symbol":"usAAPL"}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Only the unread part of the context is filled in; whatever else it holds keeps its
         // defaults.
         ScreenshotImport::ReviewContext review;
         review.unread.rows = unreadRows(arguments, "unreadRows"_L1);
         // A missing or non-boolean value reads as false, meaning the file was whole.
         review.unread.fileCutShort = arguments.value("fileCutShort"_L1).toBool();
         review.unread.listContinues = listContinues(arguments, "listContinues"_L1);
         const auto outcome = ScreenshotImport::applyOutcome(positions(arguments, "rows"_L1),
                                                             positions(arguments, "positions"_L1), review);
         // No outcome means there were no rows to apply. A default QJsonValue is null, which keeps
         // this case apart from a blocked import.
         if (!outcome)
             return QJsonValue();
         // A blocked import has the same four keys as one that went through, so only "applied"
         // tells them apart. The example is blocked: the symbol of 乙科技 is empty.
         return QJsonObject{{u"applied"_s, outcome->applied},
                            {u"positions"_s, Json::parseArray(Positions::encode(outcome->positions))},
                            {u"rows"_s, Json::parseArray(Positions::encode(outcome->rows))},
                            {u"message"_s, outcome->message}};
     }},
}};

} // namespace
