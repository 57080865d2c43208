// Probe calls for the trade journal editor: what it shows and saves, its
// number texts, the futures reasons, the note's limit and the date rules.
// Dates take an explicit time zone, so the answers hold on any machine.
#include "ProbeRegistry.h"

#include "ViewModels/Editors/TradeDate.h"
#include "ViewModels/Editors/TradeNoteAndReasons.h"
#include "ViewModels/Editors/TradeRecordEditor.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Reads a required calendar day for the calls below that take one, such as TradeDate.onDay. The
// result is always a valid date: bad text ends the call with an Error that names the key.
QDate day(const QJsonObject &arguments, QLatin1StringView key)
{
    // QDate checks the calendar as well as the shape, so 2025-02-30 comes back invalid and is
    // refused just like text that is no date.
    const QDate out = QDate::fromString(string(arguments, key), Qt::ISODate);
    if (!out.isValid())
        throw Error(u"\""_s + QString(key) + u"\" is not a day like 2025-03-07"_s);
    return out;
}

// Reads a list of texts in its given order, with repeats and blanks kept. The reason calls depend
// on that, since dropping those is the very thing they show.
QStringList strings(const QJsonObject &arguments, QLatin1StringView key)
{
    QStringList out;
    for (const QJsonValue &value : array(arguments, key)) {
        // toString() gives an empty text for a number or null, so without this test a wrong item
        // would pass as a blank reason.
        if (!value.isString())
            throw Error(u"\""_s + QString(key) + u"\" must hold texts"_s);
        out.append(value.toString());
    }
    return out;
}

// A whole number that may be absent. Absent stays apart from 0, so TradeDate.withYearMonth can
// tell a year or month that was not given from one that was.
std::optional<int> optionalInteger(const QJsonObject &arguments, QLatin1StringView key)
{
    const auto value = optionalNumber(arguments, key);
    // The conversion cuts towards zero, so 2.9 becomes 2. The number has to fit an int.
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

// An instant as UTC text and as the wall-clock time it shows in the zone.
QJsonValue instantIn(const std::optional<QDateTime> &instant, const QTimeZone &z)
{
    // The date rules can answer with no instant at all. That becomes JSON null instead of an
    // object with empty texts.
    if (!instant)
        return QJsonValue::Null;
    // Both texts describe the same moment; toTimeZone changes only how it is written. For 06:35
    // UTC in Asia/Shanghai the local text reads 14:35. The trailing zone abbreviation tells
    // standard time from daylight-saving time where a zone has both.
    return QJsonObject{{u"instant"_s, instantValue(*instant)},
                       {u"local"_s, instant->toTimeZone(z).toString(u"yyyy-MM-dd HH:mm:ss t"_s)}};
}

QString colour(const QColor &value)
{
    // Written as #AARRGGBB. The default form of name() leaves out the alpha, so two colours that
    // differ only in opacity would look alike in the answers.
    return value.name(QColor::HexArgb);
}

// Builds the editor in two steps, as a user meets it: opened on a record or on nothing, then
// changed by what was typed. The order matters, because the typed texts must replace what the
// constructor filled in.
TradeRecordEditorModel editorModel(const QJsonObject &arguments)
{
    std::optional<TradeRecord> record;
    // With no "record" key the optional stays empty, and the model opens as a new entry. savedJson
    // later asks the model about this same difference.
    if (arguments.contains("record"_L1))
        record = decoded(u"record"_s, [&] { return TradeRecord::decode(object(arguments, "record"_L1)); });
    TradeRecordEditorModel model({}, enumeration<PriceColorStyle>(arguments, "colorStyle"_L1), record,
                                 instant(arguments, "now"_L1), timeZone(arguments, "timeZone"_L1));
    // What the user typed over the opened fields; others stay as opened.
    const QJsonObject typed = arguments.value("typed"_L1).toObject();
    // A table of member pointers, so one loop body serves six text fields. The first pair spells
    // out its type and the others must match it, so a field that is not the same kind of member as
    // name cannot be added here; type and category are handled below for that reason.
    for (const auto &[key, field] :
         {std::pair{"name"_L1, &TradeRecordEditorModel::name}, {"symbol"_L1, &TradeRecordEditorModel::symbol},
          {"buyPrice"_L1, &TradeRecordEditorModel::buyPrice}, {"sellPrice"_L1, &TradeRecordEditorModel::sellPrice},
          {"quantity"_L1, &TradeRecordEditorModel::quantity}, {"note"_L1, &TradeRecordEditorModel::note}}) {
        // The test is whether a text was given, not whether it has content, so an optional holding
        // an empty text still overwrites the field.
        if (const auto text = optionalString(typed, key))
            model.*field = *text;
    }
    // Type, category and the reason lists are assigned straight to the model after the texts. A
    // key that is left out keeps the value the model opened with.
    if (typed.contains("type"_L1))
        model.type = enumeration<TradeRecordType>(typed, "type"_L1);
    if (typed.contains("category"_L1))
        model.category = enumeration<TradeRecordCategory>(typed, "category"_L1);
    // The given list replaces the whole selection and is not added to it, so an empty list clears
    // the reasons.
    if (typed.contains("selectedEntryReasons"_L1))
        model.selectedEntryReasons = strings(typed, "selectedEntryReasons"_L1);
    if (typed.contains("selectedExitReasons"_L1))
        model.selectedExitReasons = strings(typed, "selectedExitReasons"_L1);
    return model;
}

// The record a save would hand over, in its stored JSON form. It asks the const model for the
// record and stores nothing.
QJsonValue savedJson(const TradeRecordEditorModel &model)
{
    const auto saved = model.savedRecord();
    if (!saved)
        return QJsonValue::Null;
    QJsonObject json = saved->encode();
    // A new entry's id is drawn at random.
    if (!model.record())
        json.remove("id"_L1);
    return json;
}

// Each entry holds a call name, a description, example arguments as JSON text, and the function
// that answers. The functions capture nothing and build their inputs from the arguments alone, so
// no state passes from one call to the next. The object sits at namespace scope, so it is
// constructed during static initialisation without anyone naming it.
const Registrar registrar{{
    {u"TradeRecordEditor.view"_s,
     u"The trade journal editor opened on \"record\" (or a new entry at \"now\"), calendar days in \"timeZone\", after the \"typed\" changes: what its fields show, its title, the reference profit, the refused number fields, whether it can save, and the record a save hands over (null while it cannot; a new entry's random id left out)"_s,
     uR"({"record":{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","date":763012800,"type":"buy","name":"螺纹钢","symbol":"RB2505","price":1.23456,"quantity":0.00004,"amount":0.0000493824,"entryReasons":["突破"],"note":""},"colorStyle":"redUpGreenDown","now":"2025-03-07T01:30:00Z","timeZone":"Asia/Shanghai","typed":{"sellPrice":"1.5"}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // One const model feeds the whole answer, so the fields, the refusals and the saved
         // record all describe the same state.
         const TradeRecordEditorModel model = editorModel(arguments);
         // canSave and saved come from separate model methods and are reported side by side, so a
         // disagreement between them would be visible in one answer.
         return QJsonObject{
             {u"title"_s, model.title()},
             {u"day"_s, model.dayText()},
             {u"fields"_s, QJsonObject{{u"name"_s, model.name}, {u"symbol"_s, model.symbol},
                                       {u"buyPrice"_s, model.buyPrice}, {u"sellPrice"_s, model.sellPrice},
                                       {u"quantity"_s, model.quantity}, {u"note"_s, model.note}}},
             {u"type"_s, Enum::rawValue(model.type)},
             {u"category"_s, Enum::rawValue(model.category)},
             {u"entryReasonOptions"_s, QJsonArray::fromStringList(model.entryReasonOptions())},
             {u"exitReasonOptions"_s, QJsonArray::fromStringList(model.exitReasonOptions())},
             {u"referenceProfit"_s, optional(model.referenceProfit())},
             {u"profitText"_s, model.profitText()},
             {u"profitTextColor"_s, colour(model.profitTextColor())},
             {u"sideColor"_s, colour(model.sideColor())},
             {u"refused"_s, model.refusalSummary()},
             {u"canSave"_s, model.canSave()},
             {u"saved"_s, savedJson(model)},
         };
     }},
    {u"TradeRecordEditor.inputText"_s,
     u"How the editor shows a stored number: the shortest text that reads back exactly, never an exponent; empty for none, zero or below"_s,
     uR"({"value":0.00004})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // A missing "value" is passed on as an empty optional, which makes the "none" case
         // reachable. The example 0.00004 must come out in plain digits, where a general float
         // format would give 4e-05.
         return TradeRecordEditorModel::inputText(optionalNumber(arguments, "value"_L1));
     }},
    {u"TradeRecordEditor.number"_s,
     u"A typed number: trimmed, thousands separators taken out, read locale-free; null unless finite, above zero and sane (\"inf\", \"1e400\", hex and a misplaced comma as in \"1,99.5\" are null)"_s,
     uR"({"text":"1,234.5"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Works on the text alone, without a model. The example "1,234.5" reads as 1234.5, and a
         // refused text is reported as null.
         return optional(TradeRecordEditorModel::number(string(arguments, "text"_L1)));
     }},
    {u"TradeReasons.merged"_s, u"The chips shown: the presets, then the selected reasons not among them (compared in NFC)"_s,
     uR"({"presets":["突破","回踩","阻力反弹","均线跟随"],"selected":["回踩","自己的","突破"]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // In the example two of the three selected reasons are already presets, so the answer is
         // the four presets in their order followed by 自己的, five chips in all.
         return QJsonArray::fromStringList(
             TradeReasons::mergedReasons(strings(arguments, "presets"_L1), strings(arguments, "selected"_L1)));
     }},
    {u"TradeReasons.toggle"_s, u"The selection after tapping each chip of \"taps\" in turn"_s,
     uR"({"selected":["突破","突破","回踩"],"taps":["突破","均线跟随"]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // toggleReason edits this list in place, so each tap acts on the result of the one before
         // and the order of "taps" counts. The example starts with 突破 twice to show what a tap
         // does to a repeated reason.
         QStringList selected = strings(arguments, "selected"_L1);
         for (const QString &reason : strings(arguments, "taps"_L1))
             TradeReasons::toggleReason(reason, selected);
         return QJsonArray::fromStringList(selected);
     }},
    {u"TradeReasons.addCustom"_s,
     u"The add button on \"input\": whether it is enabled, then the selection and the input after pressing it"_s,
     uR"({"input":"  突破 ","selected":["回踩"]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Both values are local, changeable copies, because addCustomReason may alter the input
         // as well as the selection.
         QString input = string(arguments, "input"_L1);
         QStringList selected = strings(arguments, "selected"_L1);
         // Asked before the press, since the press can change the input and the button state would
         // then belong to the new text.
         const bool enabled = TradeReasons::canAddCustomReason(input);
         // Runs even when the button is disabled, so the answer also shows what a press does with
         // an input that cannot be added.
         TradeReasons::addCustomReason(input, selected);
         return QJsonObject{{u"enabled"_s, enabled},
                            {u"selected"_s, QJsonArray::fromStringList(selected)},
                            {u"input"_s, input}};
     }},
    {u"TradeReasons.cleaned"_s, u"The reasons a record stores: trimmed, in NFC, blanks and repeats dropped"_s,
     uR"({"reasons":[" 突破 ","突破","","回踩"]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Four texts go in and two come out for the example: the padded 突破 equals the second one
         // once trimmed, and the blank is dropped, leaving 突破 and 回踩.
         return QJsonArray::fromStringList(TradeReasons::cleanedReasons(strings(arguments, "reasons"_L1)));
     }},
    {u"TradeNote.limit"_s,
     u"A note typed as \"text\": what the editor keeps, its counter, whether the counter is orange, and what a save stores (characters as the user sees them)"_s,
     uR"({"text":"  止盈一半，剩下的看 20 日线 👍🏽"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QString text = string(arguments, "text"_L1);
         // The limit is applied first, and the counter, its colour and the saved note are all
         // worked out from the kept text. Using the raw text for them would describe a note the
         // editor never holds. The thumb with a skin tone in the example is one character to the
         // user but four UTF-16 units, so QString::size() would count it wrongly.
         const QString kept = TradeNote::withinLimit(text);
         return QJsonObject{{u"kept"_s, kept},
                            {u"counter"_s, TradeNote::counterText(kept)},
                            {u"atLimit"_s, TradeNote::counterAtLimit(kept)},
                            {u"saved"_s, TradeNote::limitedNote(kept)}};
     }},
    {u"TradeDate.dayText"_s, u"The day an instant falls on in a time zone, as the date button and the calendar ids show it"_s,
     uR"({"instant":"2025-03-07T20:00:00Z","timeZone":"Asia/Shanghai"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The zone decides the day: 20:00 UTC on 7 March is 04:00 on 8 March in Shanghai, so the
         // example falls on the 8th.
         return TradeDate::dayText(instant(arguments, "instant"_L1), timeZone(arguments, "timeZone"_L1));
     }},
    {u"TradeDate.withYearMonth"_s,
     u"The year input or month menu applied: another \"year\" and/or \"month\", the day clamped to the month, the time kept to the second (null when it cannot be made)"_s,
     uR"({"instant":"2024-01-31T06:35:27.640Z","month":2,"timeZone":"Asia/Shanghai"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The same zone is used to work out the new instant and to print it. With two different
         // zones the local text could show another day than the one chosen.
         const QTimeZone z = timeZone(arguments, "timeZone"_L1);
         // A year or month that was not given goes in as an empty optional. In the example the
         // local time is 31 January 2024, 14:35:27; February has 29 days that year, so the day
         // becomes the 29th.
         return instantIn(TradeDate::withYearMonth(instant(arguments, "instant"_L1), optionalInteger(arguments, "year"_L1),
                                                   optionalInteger(arguments, "month"_L1), z),
                          z);
     }},
    {u"TradeDate.shiftedByMonths"_s, u"The calendar's previous (-1) or next (+1) month: the same day, clamped, and time of day"_s,
     uR"({"instant":"2025-01-31T06:35:00Z","months":1,"timeZone":"Asia/Shanghai"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QTimeZone z = timeZone(arguments, "timeZone"_L1);
         // One month after 31 January 2025, 14:35 in Shanghai is 28 February, 14:35, because the
         // month is shorter and the year is no leap year.
         return instantIn(
             TradeDate::shiftedByMonths(instant(arguments, "instant"_L1), integer(arguments, "months"_L1), z), z);
     }},
    {u"TradeDate.onDay"_s,
     u"A calendar day chosen: that \"day\" at the instant's time of day; a time a daylight-saving gap skips lands past it"_s,
     uR"({"instant":"2025-03-08T07:30:00Z","day":"2025-03-09","timeZone":"America/New_York"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QTimeZone z = timeZone(arguments, "timeZone"_L1);
         // The example is 02:30 in New York on 8 March. On 9 March 2025 the clocks there jump from
         // 02:00 to 03:00, so 02:30 does not exist that day and the result has to be a later time.
         return instantIn(TradeDate::onDay(instant(arguments, "instant"_L1), day(arguments, "day"_L1), z), z);
     }},
    {u"TradeDate.readYearInput"_s,
     u"A change of the year input: the cleaned text to put in its place, or the year to apply, or neither"_s,
     uR"({"text":"2025年"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const TradeDate::YearInput input = TradeDate::readYearInput(string(arguments, "text"_L1));
         // Both members are optional and each shows as null when empty, so "neither" is two nulls.
         // The year is tested for presence, not for being non-zero.
         return QJsonObject{{u"replacement"_s, optional(input.replacement)},
                            {u"year"_s, input.year ? QJsonValue(*input.year) : QJsonValue(QJsonValue::Null)}};
     }},
    {u"TradeDate.yearInputRefusal"_s,
     u"Why a typed year input applies no year (none while fewer than four digits are still being typed)"_s,
     uR"({"typed":"20","editingFinished":true})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The flag changes the answer for the same text: "20" is merely incomplete while typing
         // goes on, but once editing has finished it needs a reason. No refusal is reported as
         // null.
         return optional(TradeDate::yearInputRefusal(string(arguments, "typed"_L1),
                                                     boolean(arguments, "editingFinished"_L1)));
     }},
    {u"TradeDate.calendarDayCells"_s,
     u"The month grid of the selected instant: 42 days from the Sunday on or before the first, each as its id with \"*\" for the selected day and \"~\" for days of other months"_s,
     uR"({"instant":"2025-11-20T02:00:00Z","timeZone":"Asia/Shanghai"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // For the example, 1 November 2025 is a Saturday, so the grid runs from 26 October to 6
         // December. The first six and last six cells carry "~", and the 26th cell, 20 November,
         // carries "*".
         QJsonArray out;
         for (const TradeDate::CalendarDayCell &cell :
              TradeDate::calendarDayCells(instant(arguments, "instant"_L1), timeZone(arguments, "timeZone"_L1)))
             out.append(QString(cell.id + (cell.isSelected ? u"*"_s : QString()) + (cell.isCurrentMonth ? QString() : u"~"_s)));
         return out;
     }},
}};

} // namespace
