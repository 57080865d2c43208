// Probe calls for the trade editor as its controls drive it: date changes
// and the year input in sequence, the month grid as values, and the fill
// menu's commands.
#include "ProbeRegistry.h"

#include "Foundation/Identifiers.h"
#include "ViewModels/Editors/TradeDate.h"
#include "ViewModels/Editors/TradeRecordEditor.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Drives a trade editor's model without its window: arguments are checked and converted, an editor
// is opened at a given instant and zone, and its state is read back as JSON. In the step call one
// editor lives through the whole list, so a step starts from what the earlier ones left behind and
// their order matters. The grid and fill-menu calls are single questions. Malformed days,
// fractional numbers and unknown steps throw an Error, which ends the call without a partial
// answer.
QDate calendarDay(const QJsonObject &arguments, QLatin1StringView key)
{
    // An impossible day such as 2025-02-30 gives an invalid QDate and is refused below instead of
    // rolling over into March.
    const QDate out = QDate::fromString(string(arguments, key), Qt::ISODate);
    if (!out.isValid())
        throw Error(u"argument \""_s + QString(key) + u"\" must be a day, yyyy-MM-dd"_s);
    return out;
}

int wholeNumber(const QJsonObject &arguments, QLatin1StringView key)
{
    const double value = number(arguments, key);
    // Infinity equals its own floor, so it needs the separate finite test. The limit of a million
    // either way keeps the cast within int; negative numbers pass, as a shift of -1 month
    // requires.
    if (!std::isfinite(value) || value != std::floor(value) || std::abs(value) > 1e6)
        throw Error(u"argument \""_s + QString(key) + u"\" must be a whole number"_s);
    return int(value);
}

// The first read settles only whether the number is there; the second applies the whole-number
// rule. So a missing month is nullopt, but a month of 2.5 throws.
std::optional<int> optionalWholeNumber(const QJsonObject &arguments, QLatin1StringView key)
{
    if (!optionalNumber(arguments, key))
        return std::nullopt;
    return wholeNumber(arguments, key);
}

TradeRecordEditorModel newEntry(const QJsonObject &arguments, const QTimeZone &zone)
{
    // Opens at the given instant and not at the current time, with the zone deciding the calendar
    // day. The colour style is fixed, as it does not show in these answers.
    return TradeRecordEditorModel({}, PriceColorStyle::redUpGreenDown, std::nullopt, instant(arguments, "date"_L1), zone);
}

QJsonObject dateState(const TradeRecordEditorModel &editor)
{
    // The instant and the local time are both given, so a step that keeps the day but moves the
    // time of day is visible. The year text is read as the editor holds it and not derived from
    // the date here.
    return QJsonObject{{u"date"_s, instantValue(editor.date)},
                       {u"local"_s, editor.date.toTimeZone(editor.zone()).toString(u"yyyy-MM-dd HH:mm:ss t"_s)},
                       {u"dayText"_s, editor.dayText()},
                       {u"dateYearText"_s, editor.dateYearText}};
}

// One control's change: {"updateDate":{"year":…,"month":…}}, {"shiftDateMonth":n},
// {"selectCalendarDate":"yyyy-MM-dd"}, {"today":"<instant>"} (the calendar's
// today button at that moment), {"yearInput":"<text>"} or {"refreshDateYearText":true}.
QJsonObject applyStep(TradeRecordEditorModel &editor, const QJsonObject &step)
{
    QJsonObject out;
    // The keys are tested in this fixed order and the first match wins, so a step holding two of
    // them applies just one.
    if (step.contains("updateDate"_L1)) {
        const QJsonObject change = object(step, "updateDate"_L1);
        // "updated" appears for this step alone. A month of 13, as in the sample, is passed on
        // unchecked, and the editor's answer says whether the change was made.
        out.insert(u"updated"_s, editor.updateDate(optionalWholeNumber(change, "year"_L1),
                                                   optionalWholeNumber(change, "month"_L1)));
    } else if (step.contains("shiftDateMonth"_L1)) {
        editor.shiftDateMonth(wholeNumber(step, "shiftDateMonth"_L1));
    } else if (step.contains("selectCalendarDate"_L1)) {
        editor.selectCalendarDate(calendarDay(step, "selectCalendarDate"_L1));
    } else if (step.contains("today"_L1)) {
        // The day is taken in the editor's zone: the sample's 16:30 UTC on 3 March is 00:30 on 4
        // March in Shanghai, so 4 March is selected.
        editor.selectCalendarDate(TradeDate::localDay(instant(step, "today"_L1), editor.zone()));
    } else if (step.contains("yearInput"_L1)) {
        editor.updateDateYearInput(string(step, "yearInput"_L1));
    } else if (step.contains("refreshDateYearText"_L1)) {
        // The presence of the key is what counts; its value is not read, so false refreshes the
        // text too.
        editor.refreshDateYearText();
    } else {
        throw Error(u"unknown step: expected updateDate, shiftDateMonth, selectCalendarDate, today, yearInput or "
                    u"refreshDateYearText"_s);
    }
    // Read after the change, then merged beside "updated", whose name none of the state's keys
    // repeats.
    const QJsonObject state = dateState(editor);
    for (auto it = state.begin(); it != state.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

const Registrar registrar{{
    {u"TradeRecordEditor.dateSteps"_s,
     u"A new entry's editor opened at \"date\" in a time zone, then its date controls used in turn; after each step the "
     u"selected date, its day text and the year input's text (\"updated\": whether a year or month change could be made)"_s,
     uR"({"date":"2024-02-29T01:30:15Z","timeZone":"Asia/Shanghai","steps":[{"yearInput":"２０２５年"},{"yearInput":"202"},{"yearInput":"2023"},{"updateDate":{"month":13}},{"shiftDateMonth":-1},{"selectCalendarDate":"2023-01-05"},{"today":"2025-03-03T16:30:00Z"}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Created once, outside the loop, so that the steps build on each other.
         TradeRecordEditorModel editor = newEntry(arguments, timeZone(arguments, "timeZone"_L1));
         QJsonArray out;
         for (const QJsonValue &step : array(arguments, "steps"_L1)) {
             // Checked first because toObject() would turn a number or text into an empty object,
             // and the error would then complain about an unknown step.
             if (!step.isObject())
                 throw Error(u"each step is an object"_s);
             out.append(applyStep(editor, step.toObject()));
         }
         return out;
     }},
    {u"TradeRecordEditor.calendarCells"_s,
     u"The month grid of an editor whose date is \"date\" in a time zone, as values: each cell's day, its day text, "
     u"whether it is in the shown month, whether it is the selected day and whether it is the day of \"now\" in that "
     u"zone (the day the today button would choose)"_s,
     uR"({"date":"2025-02-01T03:00:00Z","timeZone":"Asia/Shanghai","now":"2025-01-28T20:00:00Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QTimeZone zone = timeZone(arguments, "timeZone"_L1);
         const TradeRecordEditorModel editor = newEntry(arguments, zone);
         // Uses the same zone as the editor. The sample's 20:00 UTC on 28 January is 04:00 on the
         // 29th in Shanghai, so today is 29 January.
         const QDate today = instant(arguments, "now"_L1).toTimeZone(zone).date();
         QJsonArray out;
         // Today is matched by full date and not by day number, because a month grid can hold the
         // same number twice, once from a neighbouring month. In the sample the shown month is
         // February, so 29 January could be marked only in a cell outside it.
         for (const TradeDate::CalendarDayCell &cell : editor.calendarDayCells())
             out.append(QJsonObject{{u"day"_s, cell.day},
                                    {u"dayText"_s, cell.id},
                                    {u"isCurrentMonth"_s, cell.isCurrentMonth},
                                    {u"isSelected"_s, cell.isSelected},
                                    {u"isToday"_s, cell.calendarDate == today}});
         return out;
     }},
    {u"TradeRecordEditor.fillMenu"_s,
     u"The fill menu's commands for the holdings, in their order: each one's position id and text (absent when there "
     u"are no holdings: an empty list)"_s,
     uR"({"positions":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"贵州茅台","value":52000,"change":2.35,"symbol":"sh600519"},{"id":"7F9619FF-8B86-D011-B42D-00C04FC964FF","name":"手动持仓","value":0,"change":0,"symbol":""}]})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         QJsonArray out;
         // Follows the order of the holdings given, and an empty list answers an empty array. The
         // sample's second holding, with no symbol and a value of 0, still gets a command, as
         // nothing is filtered here.
         for (const Position &position : positions(arguments, "positions"_L1))
             out.append(QJsonObject{{u"id"_s, Identifiers::uuidText(position.id)},
                                    {u"text"_s, TradeRecordEditorModel::fillCommandText(position)}});
         return out;
     }},
}};

} // namespace
