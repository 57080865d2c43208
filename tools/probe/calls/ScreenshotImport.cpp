// Probe calls for the screenshot import's rules: code and name normalisation,
// matching a row to a holding, applying reviewed rows, and finding a row's
// code among search hits.
#include "ProbeRegistry.h"

#include "Foundation/StrictJson.h"
#include "Store/Import/ScreenshotImport.h"
#include "Store/Import/SecurityCodeResolution.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;
namespace Import = ScreenshotImport;
namespace Resolution = SecurityCodeResolution;

namespace {

QJsonValue hitJson(const std::optional<StockSearchResult> &hit)
{
    if (!hit)
        return QJsonValue::Null;
    return QJsonObject{{u"market"_s, hit->market}, {u"code"_s, hit->code}, {u"name"_s, hit->name},
                       {u"category"_s, hit->category}, {u"symbol"_s, hit->symbol()}};
}

QList<StockSearchResult> hits(const QJsonObject &arguments, QLatin1StringView key)
{
    QList<StockSearchResult> out;
    for (const QJsonValue &value : array(arguments, key)) {
        const QJsonObject hit = value.toObject();
        out.append({string(hit, "market"_L1), string(hit, "code"_L1), string(hit, "name"_L1),
                    optionalString(hit, "category"_L1).value_or(QString())});
    }
    return out;
}

QStringList strings(const QJsonObject &arguments, QLatin1StringView key)
{
    QStringList out;
    for (const QJsonValue &value : array(arguments, key))
        out.append(value.toString());
    return out;
}

const Registrar registrar{{
    {u"ScreenshotImport.normalizedSecurityName"_s,
     u"A security name lower-cased without white space, middle dots, underscores, dashes and brackets"_s,
     uR"({"name":"纳指 ETF（广发）"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return Import::normalizedSecurityName(string(arguments, "name"_L1));
     }},
    {u"ScreenshotImport.normalizedSymbol"_s,
     u"An imported code as stored: trimmed, market prefix lower-cased, US ticker upper-cased, a bare ticker made US; null when blank"_s,
     uR"({"symbol":" brk.b "})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return optional(Import::normalizedSymbol(optionalString(arguments, "symbol"_L1)));
     }},
    {u"ScreenshotImport.normalizedSymbols"_s,
     u"A table of typed codes, each with the code stored for it (normalizedSymbol): bare digits get their exchange's prefix, 6xxxxx/5xxxxx/900xxx sh, 0xxxxx-3xxxxx sz, 4xxxxx/8xxxxx/920xxx bj, five digits hk"_s,
     uR"({"symbols":["600519","510300","900901","000001","159941","200596","300750","430047","830799","920001","00700","SH600519","700000","1234567","aapl"]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         QJsonArray table;
         for (const QString &typed : strings(arguments, "symbols"_L1))
             table.append(QJsonObject{{u"typed"_s, typed}, {u"stored"_s, optional(Import::normalizedSymbol(typed))}});
         return table;
     }},
    {u"ScreenshotImport.isUSPosition"_s, u"Whether a holding with this code counts as US (a \"us\" prefix or a bare ticker)"_s,
     uR"({"symbol":"BRK-B"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         Position position;
         position.symbol = optionalString(arguments, "symbol"_L1);
         return Import::isUSPosition(position);
     }},
    {u"ScreenshotImport.matchingPosition"_s,
     u"The holding an imported row stands for: by code first, by normalised name only where the row or the holding has no code; null when none"_s,
     uR"({"row":{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"纳指 ETF","value":1000,"change":1,"symbol":"sz159941"},"positions":[{"id":"7F9619FF-8B86-D011-B42D-00C04FC964FF","name":"纳指ETF","value":500,"change":0,"quantity":300,"costPrice":1.2}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const Position row = decoded(u"row"_s, [&] { return Position::decode(object(arguments, "row"_L1)); });
         const auto match = Import::matchingPosition(row, positions(arguments, "positions"_L1));
         return match ? QJsonValue(match->encode()) : QJsonValue(QJsonValue::Null);
     }},
    {u"ScreenshotImport.missingFromRows"_s,
     u"The held holdings that applying the reviewed rows removes (those no row stands for, other than US ones and those the screenshot shows among the rows it could not read whole, \"unreadRows\", optional), with the review's note"_s,
     uR"({"rows":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"贵州茅台","value":9000,"change":1,"symbol":"SH600519"}],"positions":[{"id":"7F9619FF-8B86-D011-B42D-00C04FC964FF","name":"中信证券","value":3000,"change":0.5,"symbol":"sh600030"},{"id":"9F9619FF-8B86-D011-B42D-00C04FC964FF","name":"贵州茅台","value":8000,"change":1,"symbol":"sh600519"},{"id":"8F9619FF-8B86-D011-B42D-00C04FC964FF","name":"招商银行","value":800,"change":0.4,"symbol":"sh600036"}],"unreadRows":["招商银行"]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QList<Position> missing = Import::missingFromRows(positions(arguments, "rows"_L1),
                                                                 positions(arguments, "positions"_L1),
                                                                 unreadRows(arguments, "unreadRows"_L1));
         QStringList names;
         for (const Position &position : missing)
             names.append(position.name);
         return QJsonObject{{u"positions"_s, Json::parseArray(Positions::encode(missing))},
                            {u"note"_s, missing.isEmpty() ? QJsonValue(QJsonValue::Null)
                                                          : QJsonValue(Import::missingHoldingsNote(names))}};
     }},
    {u"ScreenshotImport.applyPreservingUS"_s,
     u"The holdings after applying reviewed rows (the rows, which take a matched holding's id, quantity and cost, then the held US holdings no row names and the holdings the screenshot shows among the rows it could not read whole, \"unreadRows\", optional; every other holding goes), with the status text; rows without a code block it"_s,
     uR"({"rows":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"甲股份","value":5200,"change":1.2,"symbol":" SH600001 "},{"id":"8F9619FF-8B86-D011-B42D-00C04FC964FF","name":"苹果","value":1,"change":1,"symbol":"aapl"}],"positions":[{"id":"7F9619FF-8B86-D011-B42D-00C04FC964FF","name":"甲股份","value":5000,"change":0.5,"symbol":"sh600001","quantity":100,"costPrice":10},{"id":"9F9619FF-8B86-D011-B42D-00C04FC964FF","name":"苹果","value":2000,"change":-1,"symbol":"usAAPL"}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QList<Position> rows = positions(arguments, "rows"_L1);
         const QStringList missing = Import::namesWithoutCode(rows);
         if (!missing.isEmpty())
             return QJsonObject{{u"applied"_s, false}, {u"message"_s, Import::missingCodesMessage(missing)}};
         const Import::Applied applied = Import::applyPreservingUS(rows, positions(arguments, "positions"_L1),
                                                                   unreadRows(arguments, "unreadRows"_L1));
         return QJsonObject{{u"applied"_s, true},
                            {u"positions"_s, Json::parseArray(Positions::encode(applied.positions))},
                            {u"message"_s, Import::appliedMessage(applied.keptUSCount, applied.keptUnreadCount,
                                                                               applied.keptBeyondCount)}};
     }},
    {u"SecurityCodeResolution.searchQueries"_s,
     u"The search queries for a recognised name: trimmed, without separators, and cut before ETF/LOF/基金"_s,
     uR"({"name":"恒生 科技 ETF"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return QJsonArray::fromStringList(Resolution::searchQueries(string(arguments, "name"_L1)));
     }},
    {u"SecurityCodeResolution.matchScore"_s,
     u"How well two security names match: 140 equal, shorter length + 110 when one contains the other, common prefix + 60 from 4 characters"_s,
     uR"({"a":"中概互联","b":"中概互联网ETF"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return Resolution::matchScore(string(arguments, "a"_L1), string(arguments, "b"_L1));
     }},
    {u"SecurityCodeResolution.bestMatch"_s,
     u"The one search hit whose name clearly matches (score above 74, best alone), or null"_s,
     uR"({"name":"纳指ETF","candidates":[{"market":"sz","code":"159941","name":"纳指ETF广发"},{"market":"sh","code":"513100","name":"纳指ETF"}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return hitJson(Resolution::bestMatch(string(arguments, "name"_L1), hits(arguments, "candidates"_L1)));
     }},
    {u"SecurityCodeResolution.unresolvedMessage"_s, u"The status naming rows left without a code (empty list: all found)"_s,
     uR"({"names":["甲","乙"]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QStringList names = strings(arguments, "names"_L1);
         return names.isEmpty() ? Resolution::resolvedMessage() : Resolution::unresolvedMessage(names);
     }},
}};

} // namespace
