// Probe calls for the debug window, the pet picker and the pet shop: the whole
// catalogue in its order, the picker's tabs, the debug card's texts and
// slider grid, the mock-return field, and how a stand-in return is marked.
#include "ProbeRegistry.h"

#include "ViewModels/Debug/DebugPanel.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "Pet/PetAppearance.h"
#include "Pet/ReturnSource.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Answers questions about the pet catalogue, the debug panel's ranges and texts, and the marks on
// a shown return, without needing a panel or window object. The helpers pick a range by its
// section name, run a title function over a range's presets, reduce pets to their ids and name a
// return's source. The table at the end joins these to named calls that build their answers from
// the arguments alone, so the calls can be made in any order. An unknown section or action name
// throws an Error listing or describing what is accepted.
const DebugValueRange &section(const QJsonObject &arguments)
{
    const QString name = string(arguments, "section"_L1);
    if (name == "scale"_L1)
        return DebugPanel::scaleRange();
    if (name == "mockReturn"_L1)
        return DebugPanel::mockReturnRange();
    if (name == "speed"_L1)
        return DebugPanel::speedRange();
    throw Error(u"argument \"section\" must be \"scale\", \"mockReturn\" or \"speed\""_s);
}

// The title function is passed in so that the scale, mock-return and speed presets share one loop
// while keeping their own wording. It is a plain function pointer, so a static function fits and a
// capturing lambda does not. Titles keep the order of the presets.
QJsonArray presetTitles(const DebugValueRange &range, QString (*title)(double))
{
    QJsonArray out;
    for (double value : range.presets)
        out.append(title(value));
    return out;
}

// Gives raw ids and not display names, in the order of the list received, so the answer shows the
// catalogue order as well as the choice.
QJsonArray ids(const QList<PetAppearance> &pets)
{
    QJsonArray out;
    for (const PetAppearance &pet : pets)
        out.append(pet.rawValue());
    return out;
}

const char *sourceName(ReturnSource source)
{
    // Without a default label, a compiler that warns about unhandled enumerators can point here
    // when a source is added.
    switch (source) {
    case ReturnSource::live: return "live";
    case ReturnSource::mocked: return "mocked";
    case ReturnSource::locked: return "locked";
    }
    // Reached only by a value outside the three cases above; it gives an empty name, not a null
    // pointer.
    return "";
}

// Calls without arguments still carry "{}" as their sample, and their lambdas leave the parameter
// unnamed.
const Registrar registrar{{
    {u"PetAppearance.allCases"_s,
     u"The whole built-in catalogue in its order, each entry with its place, name, picker tab and whether a picker offers it"_s,
     u"{}"_s,
     [](const QJsonObject &) -> QJsonValue {
         // Fetched once before the loop; a pet's index in this list is its "displayIndex".
         const QList<PetAppearance> offered = PetAppearance::availableCases();
         QJsonArray out;
         int place = 0;
         for (const PetAppearance &pet : PetAppearance::allCases()) {
             const auto category = pet.category();
             // The two numbers count differently: "position" is incremented before use and starts
             // at 1, while "displayIndex" comes from indexOf and starts at 0. A pet that is not
             // offered gets null there and not indexOf's -1, and a pet without a category gets an
             // explicit null, so the keys are present for every pet.
             out.append(QJsonObject{
                 {u"position"_s, ++place},
                 {u"id"_s, pet.rawValue()},
                 {u"name"_s, pet.name()},
                 {u"category"_s, category ? QJsonValue(Enum::rawValue(*category)) : QJsonValue(QJsonValue::Null)},
                 {u"selectable"_s, offered.contains(pet)},
                 {u"displayIndex"_s, offered.contains(pet) ? QJsonValue(int(offered.indexOf(pet))) : QJsonValue(QJsonValue::Null)},
             });
         }
         return out;
     }},
    {u"PetCatalogTab.filter"_s, u"The pets a picker tab shows (all, character, anime, cute), in catalogue order, with the tab's title"_s,
     uR"({"tab":"anime"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const PetCatalogTab tab = enumeration<PetCatalogTab>(arguments, "tab"_L1);
         return QJsonObject{{u"title"_s, Enum::label(tab)}, {u"pets"_s, ids(MainViewModel::filteredPetAppearances(tab))}};
     }},
    {u"DebugPanel.petScaleLabel"_s, u"A scale without its \"×\": whole numbers bare, tenths with one digit, else two"_s,
     uR"({"scale":0.75})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return DebugPanel::petScaleLabel(number(arguments, "scale"_L1)); }},
    {u"DebugPanel.presetTitles"_s, u"The preset buttons of the scale, mock-return and speed sections"_s, u"{}"_s,
     [](const QJsonObject &) -> QJsonValue {
         // Each range must be paired with its own title function. The three share one signature,
         // so a mix-up would still compile and show up only as wrong texts.
         return QJsonObject{
             {u"scale"_s, presetTitles(DebugPanel::scaleRange(), &DebugPanel::scalePresetTitle)},
             {u"mockReturn"_s, presetTitles(DebugPanel::mockReturnRange(), &DebugPanel::mockReturnPresetTitle)},
             {u"speed"_s, presetTitles(DebugPanel::speedRange(), &DebugPanel::speedPresetTitle)},
         };
     }},
    {u"DebugPanel.valueText"_s,
     u"The value text of the scale or speed section and whether it is highlighted (any value but exactly 1)"_s,
     uR"({"value":1.5})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const double value = number(arguments, "value"_L1);
         // The highlight is decided here by exact comparison with 1, so 1.001 counts as
         // highlighted whatever the text beside it rounds to.
         return QJsonObject{{u"text"_s, DebugPanel::valueText(value)}, {u"highlighted"_s, value != 1.0}};
     }},
    {u"DebugPanel.slider"_s,
     u"A section's slider: its number of steps, the value at a position and the position a value rests at"_s,
     uR"({"section":"mockReturn","position":132,"value":25})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const DebugValueRange &range = section(arguments);
         // The step count is given in every answer; the two conversions below are added only if
         // their argument is present.
         QJsonObject out{{u"steps"_s, range.steps()}};
         // The cast drops a fraction, so 132.7 asks for position 132. No range check is made here,
         // so a position past the last step goes to valueAt as it is.
         if (const auto position = optionalNumber(arguments, "position"_L1))
             out.insert(u"valueAt"_s, range.valueAt(int(*position)));
         // Independent of the position above: the sample's 132 and 25 are two separate questions,
         // not a matching pair.
         if (const auto value = optionalNumber(arguments, "value"_L1))
             out.insert(u"positionOf"_s, range.positionOf(*value));
         return out;
     }},
    {u"DebugPanel.mockReturnField"_s,
     u"What the mock-return field reads from typed text (null: not a number, the value stays) and shows for a value"_s,
     uR"({"text":" -3.5 % ","value":1.236})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Parsing and formatting are separate halves. A missing "parsed" key means no text was
         // given, while a null one means the text was not a number.
         QJsonObject out;
         if (const auto text = optionalString(arguments, "text"_L1))
             out.insert(u"parsed"_s, optional(DebugPanel::parseMockReturnField(*text)));
         if (const auto value = optionalNumber(arguments, "value"_L1))
             out.insert(u"shown"_s, DebugPanel::mockReturnFieldText(*value));
         return out;
     }},
    {u"DebugPanel.lockButtons"_s, u"The lock button's title, symbol and tint and the restore button's title"_s,
     uR"({"overrideEnabled":true,"overrideValue":3.2})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const bool enabled = boolean(arguments, "overrideEnabled"_L1);
         // An invalid QColor is enough for the mood colour, because the lock's own tint is not
         // read; "lockTint" below is worked out from the flag alone.
         const DebugPanel::LockButton lock = DebugPanel::lockButton(enabled, number(arguments, "overrideValue"_L1), QColor());
         return QJsonObject{{u"lockTitle"_s, lock.title},
                            {u"lockSymbol"_s, lock.symbol},
                            {u"lockTint"_s, enabled ? u"orange"_s : u"mood"_s},
                            {u"restoreTitle"_s, DebugPanel::restoreTitle(enabled)}};
     }},
    {u"DebugPanel.assignmentPrompt"_s, u"The prompt over the role buttons for the selected action"_s,
     uR"({"action":"waving"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const auto action = PetAnimationActions::fromRawValue(string(arguments, "action"_L1));
         // An unknown name gives an empty result, which must be caught before the dereference
         // below.
         if (!action)
             throw Error(u"argument \"action\" must be one of the sixteen action names"_s);
         return DebugPanel::assignmentPrompt(*action);
     }},
    {u"ReturnSource.of"_s,
     u"Where a shown return comes from (the debug window's mock first, then the lock) and how it is marked"_s,
     uR"({"showsMock":false,"locked":true})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The order of the two flags matters, since both are plain booleans. By the description's
         // rule the mock comes first, so with both true the source is "mocked".
         const ReturnSource source = ReturnSources::of(boolean(arguments, "showsMock"_L1), boolean(arguments, "locked"_L1));
         // Optional, because a source may have no glyph; it is dereferenced below only when
         // present and is null in the answer otherwise.
         const auto glyph = ReturnSources::glyph(source);
         return QJsonObject{
             {u"source"_s, QString::fromLatin1(sourceName(source))},
             {u"label"_s, ReturnSources::shortLabel(source)},
             {u"accessibleSuffix"_s, ReturnSources::accessibleSuffix(source)},
             {u"glyph"_s, glyph ? QJsonValue(QString::fromLatin1(PetDrawing::glyphName(*glyph))) : QJsonValue(QJsonValue::Null)},
         };
     }},
}};

} // namespace
