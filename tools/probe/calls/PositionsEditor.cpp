// Probe calls for the positions editor sheet: its list height and search
// field, the always-present number fields of its rows and of the import
// review, the stock search panel, the screenshot card and the review.
#include "ProbeRegistry.h"

#include "ViewModels/Editors/ImportReview.h"
#include "ViewModels/Editors/PositionsEditor.h"
#include "ViewModels/Editors/ScreenshotIntake.h"
#include "ViewModels/Editors/StockSearchPanel.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Takes the rule from the view model that owns the field, so the limits are not restated here. The
// name must match exactly; anything else throws, so a misspelt field ends the call rather than
// being stepped through under some default rule.
NumberFieldRule fieldRule(const QString &name)
{
    if (name == u"positionValue"_s)
        return PositionsEditor::valueRule();
    if (name == u"positionChange"_s)
        return PositionsEditor::changeRule();
    if (name == u"importedValue"_s)
        return ImportReview::valueRule();
    if (name == u"importedChange"_s)
        return ImportReview::changeRule();
    throw Error(u"\"field\" is positionValue, positionChange, importedValue or importedChange"_s);
}

// The switch has no default label, which lets the compiler warn when an enumerator has no case.
// The none case breaks out to the final return, so there is an answer on every path; a new
// accessory without a case of its own would be reported as "none".
QString accessoryName(PositionsEditor::SearchFieldAccessory accessory)
{
    switch (accessory) {
    case PositionsEditor::SearchFieldAccessory::spinner:
        return u"spinner"_s;
    case PositionsEditor::SearchFieldAccessory::clearButton:
        return u"clearButton"_s;
    case PositionsEditor::SearchFieldAccessory::none:
        break;
    }
    return u"none"_s;
}

// Built like accessoryName, with results as the answer after the switch. A content kind added
// without its own case would therefore come out as "results", which a caller could not tell from a
// real hits list.
QString contentName(StockSearchPanel::Content content)
{
    switch (content) {
    case StockSearchPanel::Content::error:
        return u"error"_s;
    case StockSearchPanel::Content::searching:
        return u"searching"_s;
    case StockSearchPanel::Content::noMatch:
        return u"noMatch"_s;
    case StockSearchPanel::Content::results:
        break;
    }
    return u"results"_s;
}

// The brace list fills StockSearchResult by position: market, code, name, category. Several of
// these are plain strings, so swapping two would still compile and only show as wrong answers. A
// hit without a category gets a null QString instead of failing.
StockSearchResult hit(const QJsonObject &arguments)
{
    const QJsonObject hit = object(arguments, "hit"_L1);
    return {string(hit, "market"_L1), string(hit, "code"_L1), string(hit, "name"_L1),
            optionalString(hit, "category"_L1).value_or(QString())};
}

// A namespace-scope object, so its constructor runs during static initialisation and nothing here
// has to call it. Each entry gives the call's name, its description, example arguments as JSON
// text and the function that answers. The raw literals keep the JSON quotes unescaped, but end at
// the first closing parenthesis followed by a quote, so an example must not contain that pair.
const Registrar registrar{{
    {u"PositionsEditor.searchBlock"_s,
     u"For the search field's text and whether imported rows wait: whether the results panel shows, what ends the field (\"none\", \"spinner\", \"clearButton\") and the positions list's height"_s,
     uR"({"query":"  ","isSearchingStocks":false,"hasImportedRows":true})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Read once and handed on untrimmed to the three rules below. Whether a query of two
         // spaces, as in the example, counts as blank is thus decided by PositionsEditor and not
         // by the probe.
         const QString query = string(arguments, "query"_L1);
         return QJsonObject{
             {u"showsResultsPanel"_s, !PositionsEditor::isBlank(query)},
             {u"accessory"_s, accessoryName(PositionsEditor::searchFieldAccessory(boolean(arguments, "isSearchingStocks"_L1), query))},
             {u"listHeight"_s, PositionsEditor::listHeight(query, boolean(arguments, "hasImportedRows"_L1))},
         };
     }},
    {u"NumberField.steps"_s,
     u"A number field that is never empty (\"field\": positionValue, positionChange, importedValue or importedChange) created with \"value\", then each step typing ({\"type\"}), setting the value from outside ({\"set\"}) or ending the edit ({\"finish\":true}): the text shown and the value held after each"_s,
     uR"({"field":"positionChange","value":1.23456,"steps":[{"type":"-1.5"},{"type":"abc"},{"finish":true},{"set":2}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // One field lives through the whole call, so a step starts from whatever the step before
         // it left behind. The order of the steps is part of the input: a finish after typing
         // "abc" is a different case from a finish after a set.
         NumberFieldState field(fieldRule(string(arguments, "field"_L1)), number(arguments, "value"_L1));
         // The state before any step is recorded first, so the answer has one entry more than
         // there are steps. The example's four steps give five entries, and entry 0 shows how the
         // starting value 1.23456 is presented.
         QJsonArray out{QJsonObject{{u"text"_s, field.text()}, {u"value"_s, field.value()}}};
         for (const QJsonValue &step : array(arguments, "steps"_L1)) {
             // An entry that is not an object becomes an empty object here. It then has none of
             // the three keys and ends in the throw below.
             const QJsonObject change = step.toObject();
             // The first key found wins, in the order type, set, finish: a step with both "type"
             // and "set" only types. For "finish" just the key's presence counts and its value is
             // not read.
             if (change.contains("type"_L1))
                 field.setText(string(change, "type"_L1));
             else if (change.contains("set"_L1))
                 field.setValue(number(change, "set"_L1));
             else if (change.contains("finish"_L1))
                 field.finishEditing();
             else
                 throw Error(u"each step needs \"type\", \"set\" or \"finish\""_s);
             // Taken after the step has been applied, with text and value side by side. A step
             // that throws ends the call, and the entries gathered up to then are not returned.
             out.append(QJsonObject{{u"text"_s, field.text()}, {u"value"_s, field.value()}});
         }
         return out;
     }},
    {u"StockSearchPanel.content"_s,
     u"What the search panel shows (\"error\", \"searching\", \"noMatch\" or \"results\") for the published search and a query still waiting out its debounce"_s,
     uR"({"hasResults":false,"isSearchingStocks":false,"stockSearchError":"没有找到匹配的股票或 ETF","isSearchPending":true})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Filled by position: results, searching, error, pending. The three flags are all
         // booleans, so a swapped pair would compile unnoticed. The error stays optional, without
         // the value_or used for a hit's category, so that "no error" remains distinct from an
         // error with an empty text.
         return contentName(StockSearchPanel::content({boolean(arguments, "hasResults"_L1),
                                                       boolean(arguments, "isSearchingStocks"_L1),
                                                       optionalString(arguments, "stockSearchError"_L1),
                                                       boolean(arguments, "isSearchPending"_L1)}));
     }},
    {u"StockSearchPanel.row"_s,
     u"A search hit's row against the holdings: its code line, whether it is already held (code compared lower-cased) and its add label"_s,
     uR"({"hit":{"market":"us","code":"AAPL.OQ","name":"苹果","category":"GP"},"positions":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"苹果","value":0,"change":0,"symbol":"usaapl"}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const StockSearchResult result = hit(arguments);
         // Worked out once and used for both the flag and the add label, so the two cannot
         // contradict each other in the answer.
         const bool added = StockSearchPanel::isAlreadyAdded(result, positions(arguments, "positions"_L1));
         return QJsonObject{{u"symbolLine"_s, StockSearchPanel::symbolLine(result)},
                            {u"instrument"_s, result.instrumentName()},
                            {u"alreadyAdded"_s, added},
                            {u"addLabel"_s, StockSearchPanel::addLabel(added)}};
     }},
    {u"StockSearchPanel.listHeight"_s, u"The hits list's height for a number of hits: 42 a row, 1 between rows, at most 132"_s,
     uR"({"hits":3})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return StockSearchPanel::listHeight(qsizetype(integer(arguments, "hits"_L1))); }},
    {u"ScreenshotIntake.look"_s,
     u"The screenshot card for the import's state: title, pill, busy (reading the file, recognising or resolving codes), the status line's message (null: the default hint) and whether it says a problem (shown orange and larger), and the accent's opacities"_s,
     uR"({"hasScreenshot":true,"isDropTargeted":false,"isReadingScreenshot":false,"isRecognizingScreenshot":false,"isResolvingImportedSymbols":false,"screenshotImportMessage":"图片识别失败，请换一张更清晰的原图","hasImportedRows":false})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The brace list follows the order of the struct, not that of the JSON:
         // isReadingScreenshot stands third in the example but is passed seventh. Nearly all
         // fields are booleans, so keep the positions in step when one is added.
         const ScreenshotIntake::Look look = ScreenshotIntake::look(
             {boolean(arguments, "hasScreenshot"_L1), boolean(arguments, "isDropTargeted"_L1),
              boolean(arguments, "isRecognizingScreenshot"_L1), boolean(arguments, "isResolvingImportedSymbols"_L1),
              optionalString(arguments, "screenshotImportMessage"_L1), boolean(arguments, "hasImportedRows"_L1),
              boolean(arguments, "isReadingScreenshot"_L1)});
         // The hint is added whatever the state is, so a caller who gets null for statusMessage
         // can see the default text in the same answer.
         return QJsonObject{{u"title"_s, look.title},
                            {u"pillText"_s, look.pillText},
                            {u"isBusy"_s, look.isBusy},
                            {u"statusMessage"_s, optional(look.statusMessage)},
                            {u"statusIsProblem"_s, look.statusIsProblem},
                            {u"hint"_s, ScreenshotIntake::hint()},
                            {u"thumbnailOutline"_s, look.thumbnailOutline},
                            {u"placeholderFill"_s, look.placeholderFill},
                            {u"wash"_s, look.wash},
                            {u"accentBorder"_s, look.accentBorder}};
     }},
    {u"ScreenshotIntake.localFile"_s,
     u"The file a drop or the open dialog hands over: the first local file among the URLs, null when none (remote addresses are never read)"_s,
     uR"({"urls":["https://example.com/a.png","file:///tmp/holdings.png"]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Kept in the order given, because the choice below is about the first local file. An
         // entry that is not a string turns into an empty URL instead of an error.
         QList<QUrl> urls;
         for (const QJsonValue &value : array(arguments, "urls"_L1))
             urls.append(QUrl(value.toString()));
         return optional(ScreenshotIntake::localFile(urls));
     }},
    {u"ImportReview.view"_s,
     u"The review panel for imported rows and the current holdings: row count and how many rows need the user (unread rows, \"unreadRows\", optional; no code; a shared code; a name the code disagrees with, by \"names\", row id to the name shown, optional), the header's message as shown beside the notes (\"message\", optional), missing-code count and warning, whether the message is orange, the apply title (while codes are matched, or an apply waits for typed codes' names), the holdings applying removes with the question asked first, those it keeps because an unread row shows them, and those it keeps because the list goes on beyond the picture (\"listContinues\", optional)"_s,
     uR"({"rows":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"贵州茅台","value":9000,"change":1,"symbol":"sh600519"},{"id":"8F9619FF-8B86-D011-B42D-00C04FC964FF","name":"五粮液","value":1,"change":1,"symbol":" "}],"positions":[{"id":"7F9619FF-8B86-D011-B42D-00C04FC964FF","name":"中信证券","value":3000,"change":0.5,"symbol":"sh600030"},{"id":"9F9619FF-8B86-D011-B42D-00C04FC964FF","name":"招商银行","value":800,"change":0.4,"symbol":"sh600036"}],"unreadRows":["招商银行"],"message":"证券代码已自动匹配，请核对后更新仓位","isResolvingImportedSymbols":false,"isWaitingForNames":false})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QList<Position> rows = positions(arguments, "rows"_L1);
         const QList<Position> held = positions(arguments, "positions"_L1);
         // Used in two ways: with listContinues in notRead, which decides about the holdings, and
         // through underReview for the count of rows needing attention. Both must come from the
         // same list, or the header and the holdings would describe different pictures.
         const QList<PositionScreenshotOCR::UnreadRow> unread = unreadRows(arguments, "unreadRows"_L1);
         // Shared by the removed, kept and beyond-picture lists, so the three are sorted out from
         // the same facts. The second argument is fixed and cannot be varied by a call.
         const ScreenshotImport::Unread notRead(unread, false, listContinues(arguments, "listContinues"_L1));
         ScreenshotImport::RowNames names;
         // Without "names" the map stays empty and is still passed on. A key that cannot be read
         // as a UUID becomes the null UUID and raises no error, so a mistyped row id simply fails
         // to match its row.
         if (arguments.contains("names"_L1)) {
             const QJsonObject shown = object(arguments, "names"_L1);
             for (auto it = shown.begin(); it != shown.end(); ++it)
                 names.insert(QUuid::fromString(it.key()), it.value().toString());
         }
         // Computed before the answer is put together because two parts need it: the count text
         // takes its number, the header message the whole result.
         const ImportReview::Attention attention =
             ImportReview::attention(rows, names, ScreenshotImport::underReview(unread));
         const int missing = ImportReview::missingCodeCount(rows);
         // The question below is built from this same list, so the number it names is the length
         // of missingHoldings.
         const QStringList removed = ImportReview::missingHoldingNames(rows, held, notRead);
         // Two texts turn null when there is nothing to say: missingCodesText at a count of 0, and
         // removalQuestion when no holding is removed. The holdings lists are arrays even when
         // empty. The question and its explanation are joined by a space into one string.
         return QJsonObject{
             {u"count"_s, ImportReview::countText(rows.size(), attention.count())},
             {u"message"_s, optional(ImportReview::headerMessage(optionalString(arguments, "message"_L1), attention))},
             {u"missingCodeCount"_s, missing},
             {u"missingCodesText"_s, missing > 0 ? QJsonValue(ImportReview::missingCodesText(missing)) : QJsonValue()},
             {u"messageIsWarning"_s, ImportReview::messageIsWarning(rows)},
             {u"applyTitle"_s, ImportReview::applyTitle(boolean(arguments, "isResolvingImportedSymbols"_L1),
                                                                boolean(arguments, "isWaitingForNames"_L1))},
             {u"missingHoldings"_s, QJsonArray::fromStringList(removed)},
             {u"removalQuestion"_s, removed.isEmpty() ? QJsonValue()
                                                      : QJsonValue(ImportReview::removalQuestion(removed.size()) + u' '
                                                                   + ImportReview::removalMessage(removed))},
             {u"keptHoldings"_s, QJsonArray::fromStringList(ImportReview::keptHoldingNames(rows, held, notRead))},
             {u"beyondPicture"_s, QJsonArray::fromStringList(ImportReview::beyondPictureNames(rows, held, notRead))},
         };
     }},
}};

} // namespace
