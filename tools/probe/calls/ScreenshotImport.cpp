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

// The symbol is worked out by the hit's own symbol() rather than read from a field, so the output
// shows the code as the hit itself would give it. No hit gives null.
QJsonValue hitJson(const std::optional<StockSearchResult> &hit)
{
    if (!hit)
        return QJsonValue::Null;
    return QJsonObject{{u"market"_s, hit->market}, {u"code"_s, hit->code}, {u"name"_s, hit->name},
                       {u"category"_s, hit->category}, {u"symbol"_s, hit->symbol()}};
}

// Builds search hits from the arguments, so matching can be tried without a search. The category
// may be left out and is then empty.
QList<StockSearchResult> hits(const QJsonObject &arguments, QLatin1StringView key)
{
    QList<StockSearchResult> out;
    for (const QJsonValue &value : array(arguments, key)) {
        const QJsonObject hit = value.toObject();
        // The values fill StockSearchResult by position, so their order must follow the struct's
        // fields. All four are strings, and the compiler would not notice two of them swapped.
        out.append({string(hit, "market"_L1), string(hit, "code"_L1), string(hit, "name"_L1),
                    optionalString(hit, "category"_L1).value_or(QString())});
    }
    return out;
}

// An element that is not a string becomes an empty string and keeps its place, so the result has
// as many entries as the array.
QStringList strings(const QJsonObject &arguments, QLatin1StringView key)
{
    QStringList out;
    for (const QJsonValue &value : array(arguments, key))
        out.append(value.toString());
    return out;
}

// The handlers name QJsonValue as their return type because they return strings, numbers, arrays
// or objects, some of them different types on different paths; without it the lambdas with mixed
// returns would not compile.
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
         // A missing "symbol" is passed on as an empty optional, not as an empty string, so the
         // case of a row without any code can be tried too.
         return optional(Import::normalizedSymbol(optionalString(arguments, "symbol"_L1)));
     }},
    {u"ScreenshotImport.normalizedSymbols"_s,
     u"A table of typed codes, each with the code stored for it (normalizedSymbol): bare digits get their exchange's prefix, 6xxxxx/5xxxxx/900xxx sh, 0xxxxx-3xxxxx sz, 4xxxxx/8xxxxx/920xxx bj, five digits hk"_s,
     uR"({"symbols":["600519","510300","900901","000001","159941","200596","300750","430047","830799","920001","00700","SH600519","700000","1234567","aapl"]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The table keeps the order of the input and lists codes that come out as null as well,
         // so each typed code can be read beside its result. The example's "00700", five digits,
         // is stored as "hk00700".
         QJsonArray table;
         for (const QString &typed : strings(arguments, "symbols"_L1))
             table.append(QJsonObject{{u"typed"_s, typed}, {u"stored"_s, optional(Import::normalizedSymbol(typed))}});
         return table;
     }},
    {u"ScreenshotImport.isUSPosition"_s, u"Whether a holding with this code counts as US (a \"us\" prefix or a bare ticker)"_s,
     uR"({"symbol":"BRK-B"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Only the symbol is set and the other fields keep their defaults, so the answer can rest
         // on nothing but the code. Leaving "symbol" out asks about a holding without one.
         Position position;
         position.symbol = optionalString(arguments, "symbol"_L1);
         return Import::isUSPosition(position);
     }},
    {u"ScreenshotImport.matchingPosition"_s,
     u"The holding an imported row stands for: by code first, by normalised name only where the row or the holding has no code; null when none"_s,
     uR"({"row":{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"纳指 ETF","value":1000,"change":1,"symbol":"sz159941"},"positions":[{"id":"7F9619FF-8B86-D011-B42D-00C04FC964FF","name":"纳指ETF","value":500,"change":0,"quantity":300,"costPrice":1.2}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The decoding is handed over as a lambda so that it runs inside decoded() and not before
         // the call; an exception it throws arises where decoded() can deal with it.
         const Position row = decoded(u"row"_s, [&] { return Position::decode(object(arguments, "row"_L1)); });
         const auto match = Import::matchingPosition(row, positions(arguments, "positions"_L1));
         // What comes back is the matched holding, not the row. In the example the row has a code
         // but the holding has none, so the names decide: "纳指 ETF" and "纳指ETF" are equal once the
         // space is gone, and the holding with the id starting 7F96 is returned.
         return match ? QJsonValue(match->encode()) : QJsonValue(QJsonValue::Null);
     }},
    {u"ScreenshotImport.leftOut"_s,
     u"The held holdings no reviewed row stands for (US ones aside), by what applying does: removed where the page shows the list whole; kept where a row it could not read whole (\"unreadRows\", optional) shows them by name or code; kept where the picture is only part of the list (\"listContinues\" {above, below, counted}, or \"fileCutShort\", optional); with the review's notes"_s,
     uR"({"rows":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"贵州茅台","value":9000,"change":1,"symbol":"SH600519"}],"positions":[{"id":"7F9619FF-8B86-D011-B42D-00C04FC964FF","name":"景旺电子","value":3000,"change":0.5,"symbol":"sh603228"},{"id":"9F9619FF-8B86-D011-B42D-00C04FC964FF","name":"贵州茅台","value":8000,"change":1,"symbol":"sh600519"},{"id":"8F9619FF-8B86-D011-B42D-00C04FC964FF","name":"德方纳米","value":800,"change":0.4,"symbol":"sz300769"}],"unreadRows":[{"code":"603228","changeText":"-3.58%","cause":"cutByEdge"}],"listContinues":{"below":true}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // All three parts are optional. A missing "fileCutShort", or one that is not a boolean,
         // reads as false.
         const Import::Unread unread(unreadRows(arguments, "unreadRows"_L1), arguments.value("fileCutShort"_L1).toBool(),
                                     listContinues(arguments, "listContinues"_L1));
         // In the example the row SH600519 stands for the holding sh600519, so that one is not
         // left out. 603228 is among the unread rows and lands in shownUnread, and 300769 lands in
         // beyondPicture because the list goes on below. Nothing is removed, so removedNote is
         // null.
         const Import::LeftOut left =
             Import::leftOut(positions(arguments, "rows"_L1), positions(arguments, "positions"_L1), unread);
         const auto names = [](const QList<Position> &held) {
             QStringList out;
             for (const Position &position : held)
                 out.append(position.name);
             return out;
         };
         // The notes signal "nothing to say" by an empty text, which is turned into null here so
         // that it cannot be taken for a message.
         const auto note = [](const QString &text) { return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text); };
         // The notes on removed holdings and unread rows are asked for only when there are such
         // holdings or rows. The one on the continuing list is asked for every time, and an empty
         // text from it becomes null. Each note gets the same names that are listed beside it.
         return QJsonObject{
             {u"removed"_s, QJsonArray::fromStringList(names(left.removed))},
             {u"shownUnread"_s, QJsonArray::fromStringList(names(left.shownUnread))},
             {u"beyondPicture"_s, QJsonArray::fromStringList(names(left.beyondPicture))},
             {u"removedNote"_s, note(left.removed.isEmpty() ? QString() : Import::missingHoldingsNote(names(left.removed)))},
             {u"listContinuesNote"_s, note(Import::listContinuesNote(unread.listContinues, names(left.beyondPicture)))},
             {u"unreadRowsNote"_s, note(unread.rows.isEmpty() ? QString()
                                                               : Import::unreadRowsNote(Import::underReview(unread.rows),
                                                                                        names(left.shownUnread)))},
         };
     }},
    {u"ScreenshotImport.sameCode"_s,
     u"Whether two codes name one security however written: normalised, the market aside, any case (\"600900\" and \"sh600900\", \"00700\" and \"hk00700\", \"AAPL\" and \"usAAPL\")"_s,
     uR"({"a":"00700","b":"hk00700"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return Import::sameCode(string(arguments, "a"_L1), string(arguments, "b"_L1));
     }},
    {u"ScreenshotImport.unreadAdvice"_s,
     u"What each row the screenshot shows but recognition could not read whole needs, by why it was left out and what was read of it, in the page's own word for the change's column"_s,
     uR"({"unreadRows":[{"name":"景旺电子","change":-3.58,"cause":"cutByEdge"},{"name":"招商银行","value":8765.4,"change":0.44,"changeColumn":"盈亏%","cause":"unsureSign"}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         QJsonArray advice;
         // The unread rows go through underReview first, since the advice is written for a row
         // under review. The label comes from what was read of the row, the advice from the whole
         // review row.
         for (const Import::UnreadReviewRow &row : Import::underReview(unreadRows(arguments, "unreadRows"_L1)))
             advice.append(QJsonObject{{u"label"_s, row.read.label()}, {u"advice"_s, Import::unreadAdvice(row)}});
         return advice;
     }},
    {u"ScreenshotImport.nameDisagreements"_s,
     u"The review rows whose code names another security than the name the screenshot showed (\"names\": row id to that name), with the review's note; the code decides"_s,
     uR"({"rows":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"普门科技","value":9000,"change":1,"symbol":"sh688389"}],"names":{"6F9619FF-8B86-D011-B42D-00C04FC964FF":"曾门科技"}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         Import::RowNames names;
         const QJsonObject shown = object(arguments, "names"_L1);
         // The keys must be the ids of the rows, because that is how a shown name finds its row. A
         // key that is no UUID becomes the null UUID rather than an error.
         for (auto it = shown.begin(); it != shown.end(); ++it)
             names.insert(QUuid::fromString(it.key()), it.value().toString());
         const QList<Import::NameDisagreement> found = Import::nameDisagreements(positions(arguments, "rows"_L1), names);
         QJsonArray rows;
         for (const Import::NameDisagreement &one : found)
             rows.append(QJsonObject{{u"shown"_s, one.shown}, {u"code"_s, one.code}, {u"name"_s, one.name}});
         // The note is made from the same list that fills "rows", so the two agree. In the example
         // the code sh688389 belongs to a row named 普门科技 while the screenshot showed 曾门科技.
         const QString note = Import::nameDisagreementsNote(found);
         return QJsonObject{{u"rows"_s, rows}, {u"note"_s, note.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(note)}};
     }},
    {u"ScreenshotImport.isProblemMessage"_s,
     u"Whether an import status says the import failed or found nothing (shown to stand out), not where it stands"_s,
     uR"({"message":"图片不完整（文件没有传完），请换一张完整的原图"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return Import::isProblemMessage(string(arguments, "message"_L1));
     }},
    {u"ScreenshotImport.applyPreservingUS"_s,
     u"The holdings after applying reviewed rows (the rows, which take a matched holding's id, quantity and cost, then the held US holdings no row names, the holdings the screenshot shows among the rows it could not read whole, \"unreadRows\", optional, and every other one while the list goes on beyond the picture, \"listContinues\", optional; every other holding goes), with the status text; rows without a code block it"_s,
     uR"({"rows":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"甲股份","value":5200,"change":1.2,"symbol":" SH600001 "},{"id":"8F9619FF-8B86-D011-B42D-00C04FC964FF","name":"苹果","value":1,"change":1,"symbol":"aapl"}],"positions":[{"id":"7F9619FF-8B86-D011-B42D-00C04FC964FF","name":"甲股份","value":5000,"change":0.5,"symbol":"sh600001","quantity":100,"costPrice":10},{"id":"9F9619FF-8B86-D011-B42D-00C04FC964FF","name":"苹果","value":2000,"change":-1,"symbol":"usAAPL"}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QList<Position> rows = positions(arguments, "rows"_L1);
         // This check comes before anything is applied: one row without a code stops the whole
         // import. The result then has only "applied" and "message", with no "positions", so a
         // caller must look at "applied" first.
         const QStringList missing = Import::namesWithoutCode(rows);
         if (!missing.isEmpty())
             return QJsonObject{{u"applied"_s, false}, {u"message"_s, Import::missingCodesMessage(missing)}};
         // The false stands where leftOut passes "fileCutShort"; this call does not read that
         // argument. In the example the first row takes over id 7F96…, quantity 100 and cost 10
         // but keeps its own value of 5200. "aapl" stands for the held usAAPL, so that holding is
         // not added a second time.
         const Import::Applied applied = Import::applyPreservingUS(
             rows, positions(arguments, "positions"_L1),
             {unreadRows(arguments, "unreadRows"_L1), false, listContinues(arguments, "listContinues"_L1)});
         // Positions::encode gives JSON as serialised data, so it is parsed again to nest as an
         // array in the result. The message is built from the three counts of holdings kept
         // without a row of their own: US, unread and beyond the picture.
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
         // In the example the first name has 4 characters and is contained in the second, which
         // gives 4 + 110 = 114. A common prefix of 4 alone would give only 64, too little for
         // bestMatch's limit of 74.
         return Resolution::matchScore(string(arguments, "a"_L1), string(arguments, "b"_L1));
     }},
    {u"SecurityCodeResolution.bestMatch"_s,
     u"The one search hit whose name clearly matches (score above 74, best alone), or null"_s,
     uR"({"name":"纳指ETF","candidates":[{"market":"sz","code":"159941","name":"纳指ETF广发"},{"market":"sh","code":"513100","name":"纳指ETF"}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // In the example 513100 has an equal name and scores 140, while 159941 merely contains
         // the name and scores 5 + 110 = 115. Both are above 74, and the single best one, 513100,
         // is returned. Two candidates sharing the best score would give null.
         return hitJson(Resolution::bestMatch(string(arguments, "name"_L1), hits(arguments, "candidates"_L1)));
     }},
    {u"SecurityCodeResolution.unresolvedMessage"_s, u"The status naming rows left without a code (empty list: all found)"_s,
     uR"({"names":["甲","乙"]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QStringList names = strings(arguments, "names"_L1);
         // An empty list means every row found its code, so it picks the message of success
         // instead of one that names no rows.
         return names.isEmpty() ? Resolution::resolvedMessage() : Resolution::unresolvedMessage(names);
     }},
}};

} // namespace
