// Probe calls for the pet model: actions, the skin catalogue, the frame probe,
// the imported-pet atlas and the debug state's start-up on a given settings
// document.
#include "ProbeRegistry.h"

#include "Foundation/Settings.h"
#include "Foundation/StrictJson.h"
#include "Pet/ImportedPetLibrary.h"
#include "Pet/PetDebugState.h"
#include "Pet/PetFrameProbe.h"
#include "Pet/SpriteSheetFile.h"

#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// An unknown id throws with the id quoted, so handlers can use the result without a test of their
// own.
PetAppearance appearance(const QJsonObject &arguments)
{
    const QString raw = string(arguments, "appearance"_L1);
    const auto pet = PetAppearance::fromRawValue(raw);
    if (!pet)
        throw Error(u"no pet with the id \""_s + raw + u'"');
    return *pet;
}

PetAnimationAction action(const QJsonObject &arguments)
{
    const QString raw = string(arguments, "action"_L1);
    const auto value = PetAnimationActions::fromRawValue(raw);
    if (!value)
        throw Error(u"argument \"action\" must be one of the sixteen action names"_s);
    return *value;
}

// Keeps the order of the list it is given, which matters to the calls that promise declaration
// order or a fixed order.
QJsonArray actionNames(const QList<PetAnimationAction> &actions)
{
    QJsonArray out;
    for (PetAnimationAction a : actions)
        out.append(PetAnimationActions::rawValue(a));
    return out;
}

// Keys the encoded settings by pet id. An empty map gives an empty object and not null.
QJsonObject settingsJson(const QMap<QString, PetAnimationSettings> &settings)
{
    QJsonObject out;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        out.insert(it.key(), it->encode());
    return out;
}

// A settings file holding the given stored values, for one debug state.
// "appearanceAnimationSettings" may be an object or any text taken as the stored bytes.
class StoredSettings {
public:
    // A field that is missing or of the wrong type is skipped, which leaves its key unset, so a
    // call can start from a partly filled file. The writes are committed at the end, before a
    // debug state is built on them.
    explicit StoredSettings(const QJsonObject &stored)
        : m_settings(m_dir.path() + u"/tallypup.conf"_s)
    {
        // JSON numbers arrive as doubles and the cast drops the fraction, so 1.9 is stored as
        // version 1.
        if (const QJsonValue v = stored.value("rulesVersion"_L1); v.isDouble())
            m_settings.setInteger(SettingsKeys::animationRulesVersion, qint64(v.toDouble()));
        // An object is stored as compact JSON, while a string is stored as its own UTF-8 bytes
        // without being parsed. The string form therefore lets a call store text that is not valid
        // JSON and see what start-up makes of it.
        if (const QJsonValue v = stored.value("appearanceAnimationSettings"_L1); v.isObject())
            m_settings.setData(SettingsKeys::appearanceAnimationSettings, Json::compact(v.toObject()));
        else if (v.isString())
            m_settings.setData(SettingsKeys::appearanceAnimationSettings, v.toString().toUtf8());
        storeNumber(SettingsKeys::animationSpeed, stored.value("animSpeed"_L1));
        if (const QJsonValue v = stored.value("overrideEnabled"_L1); v.isBool())
            m_settings.setBool(SettingsKeys::mockOverrideEnabled, v.toBool());
        storeNumber(SettingsKeys::mockOverrideValue, stored.value("overrideValue"_L1));
        // If this throws, the destructor below does not run, since the object was never completed,
        // but m_dir is still destroyed and removes its directory.
        if (!m_settings.commit())
            throw Error(u"cannot write a temporary settings file"_s);
    }
    // The speed factor is global, and a debug state started on these settings may have changed it.
    // Putting the default back keeps one call's speed out of the next. It restores the default and
    // not the earlier value, so two users of the factor must not overlap.
    ~StoredSettings() { PetAnimTuning::setSpeedMultiplier(PetAnimTuning::defaultSpeedMultiplier); }

    Settings &settings() { return m_settings; }

private:
    // A value no double setting can hold ("nan", "inf") is stored as the text a
    // damaged file would carry, for the reader to refuse.
    void storeNumber(const SettingKey &key, const QJsonValue &value)
    {
        // There are three outcomes. A number such as -0.5 is stored as a double. A value that
        // reads as a number but is refused by setDouble() is stored as its text, which relies on
        // it having arrived as a JSON string, since toString() gives nothing for other types. A
        // value that does not read as a number leaves the key unset.
        if (const auto number = numberValue(value); number && !m_settings.setDouble(key, *number))
            m_settings.setString(key, value.toString());
    }

    // Must stay declared before m_settings, whose path is built from it. Destruction runs the
    // other way, so the settings object is gone before the directory is removed.
    QTemporaryDir m_dir;
    Settings m_settings;
};

const Registrar registrar{{
    {u"PetAnimationAction.lookup"_s, u"An action by raw value (exact): its place, label, icon name and frames per second; null for any other text"_s,
     uR"({"rawValue":"runright"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const auto found = PetAnimationActions::fromRawValue(string(arguments, "rawValue"_L1));
         // Unknown text is a result here and not a mistake in the call, so it answers null instead
         // of throwing.
         if (!found)
             return QJsonValue::Null;
         // The index is the position in allCases(), counted from 0, so it moves if the declaration
         // order changes.
         return QJsonObject{{u"action"_s, PetAnimationActions::rawValue(*found)},
                            {u"index"_s, int(PetAnimationActions::allCases().indexOf(*found))},
                            {u"label"_s, PetAnimationActions::label(*found)},
                            {u"systemImage"_s, PetAnimationActions::systemImage(*found)},
                            {u"playbackSpeed"_s, PetAnimationActions::playbackSpeed(*found)}};
     }},
    {u"PetAnimationAction.allCases"_s, u"The sixteen actions in declaration order"_s, u"{}"_s,
     [](const QJsonObject &) -> QJsonValue { return actionNames(PetAnimationActions::allCases()); }},
    {u"PetAnimTuning.frameInterval"_s, u"Seconds between pet redraws, throttled or not"_s, uR"({"throttled":true})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return PetAnimTuning::frameInterval(boolean(arguments, "throttled"_L1)); }},
    {u"PetAppearance.availableCases"_s, u"The pickers' pets in display order (featured selectable pets first)"_s, u"{}"_s,
     [](const QJsonObject &) -> QJsonValue {
         QJsonArray ids;
         for (const PetAppearance &pet : PetAppearance::availableCases())
             ids.append(pet.rawValue());
         return ids;
     }},
    {u"PetAppearance.describe"_s, u"A pet's catalogue data: name, tagline, picker category, frame spec and preview frame"_s,
     uR"({"appearance":"sprout"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const PetAppearance pet = appearance(arguments);
         // Spec and category can both be absent, and each is then answered as null, so the keys
         // are present for every pet. "selectable" is not stored on the pet but worked out by
         // looking it up in availableCases().
         const auto spec = pet.skinSpec();
         const auto category = pet.category();
         return QJsonObject{
             {u"id"_s, pet.rawValue()},
             {u"name"_s, pet.name()},
             {u"tagline"_s, pet.tagline()},
             {u"category"_s, category ? QJsonValue(Enum::rawValue(*category)) : QJsonValue(QJsonValue::Null)},
             {u"skinSpec"_s, spec ? QJsonValue(QJsonObject{{u"idleFrames"_s, spec->idleFrames},
                                                          {u"happyFrames"_s, spec->happyFrames},
                                                          {u"sadFrames"_s, spec->sadFrames},
                                                          {u"runFrames"_s, spec->runFrames}})
                                  : QJsonValue(QJsonValue::Null)},
             {u"previewName"_s, pet.previewName()},
             {u"isImported"_s, pet.isImported()},
             {u"selectable"_s, PetAppearance::availableCases().contains(pet)},
         };
     }},
    {u"PetAppearance.animationFrameCount"_s, u"Frames a pet has for an action; 0 when it cannot play it"_s,
     uR"({"appearance":"mech","action":"shoot"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return appearance(arguments).animationFrameCount(action(arguments)); }},
    {u"PetAppearance.availableAnimationActions"_s, u"The actions a pet can play, in their fixed order"_s,
     uR"({"appearance":"cactuspot"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue { return actionNames(appearance(arguments).availableAnimationActions()); }},
    {u"PetFrameProbe.frameCount"_s, u"Consecutive frame images of a skin's state (at most 24), as probed and cached"_s,
     uR"({"skin":"lucky_cat","state":"happy"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Skin and state are passed on as plain text without a check against the catalogue, so a
         // misspelt name is not refused here and simply gets the count the probe finds for it.
         return PetFrameProbe::frameCount(string(arguments, "skin"_L1), string(arguments, "state"_L1));
     }},
    {u"ImportedPetRegistry.cropRect"_s, u"The atlas cell of an imported pet's frame, in sheet pixels; null when the atlas has none"_s,
     uR"({"state":"happy","index":4})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QString state = string(arguments, "state"_L1);
         const int index = integer(arguments, "index"_L1);
         const auto rect = SpriteSheetFile::cropRect(state, index);
         if (!rect)
             return QJsonValue::Null;
         // Dereferenced without a test: a rectangle for this state and index is taken to mean that
         // location() has a cell for them too. The two functions must go on accepting the same
         // pairs.
         const auto cell = *SpriteSheetFile::location(state, index);
         return QJsonObject{{u"x"_s, rect->x()}, {u"y"_s, rect->y()}, {u"width"_s, rect->width()},
                            {u"height"_s, rect->height()}, {u"row"_s, cell.row}, {u"column"_s, cell.column}};
     }},
    {u"ImportedPetLibrary.normalizedID"_s, u"The pet id a pack's raw id becomes; null when nothing usable is left"_s,
     uR"({"raw":"2048 Cat"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return optional(ImportedPetLibrary::normalizedID(string(arguments, "raw"_L1)));
     }},
    {u"PetDebugState.load"_s,
     u"Start-up on the given stored values: what is loaded, which entries could not be read, and what the start-up wrote back"_s,
     uR"({"stored":{"rulesVersion":1,"appearanceAnimationSettings":{"sprout":{"scale":1.2,"positiveAction":"waving"},"other":{"primaryAction":"moonwalk"}},"animSpeed":-0.5}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Declared outside the inner block because the debug state works on these settings and
         // they are read again after it is gone.
         StoredSettings stored(object(arguments, "stored"_L1));
         QJsonObject out;
         {
             // The block ends the debug state's life before the settings are read, so whatever it
             // writes up to its destruction is part of the answer. What it loaded has to be copied
             // into `out` while it still exists.
             PetDebugState state(stored.settings());
             out = QJsonObject{{u"appearanceSettings"_s, settingsJson(state.appearanceSettings())},
                               {u"unreadableEntries"_s, QJsonArray::fromStringList(state.unreadableEntries())},
                               {u"speedMultiplier"_s, state.speedMultiplier()},
                               {u"overrideEnabled"_s, state.overrideEnabled()},
                               {u"overrideValue"_s, state.overrideValue()}};
         }
         const Settings &settings = stored.settings();
         const auto version = settings.readInteger(SettingsKeys::animationRulesVersion);
         const auto data = settings.readData(SettingsKeys::appearanceAnimationSettings);
         // Null means that no version is stored after start-up; a stored one is converted to
         // double, the number type JSON values use.
         out.insert(u"storedRulesVersion"_s, version ? QJsonValue(double(*version)) : QJsonValue(QJsonValue::Null));
         // Answered as text and not parsed, so stored bytes that are not valid JSON can still be
         // shown.
         out.insert(u"storedSettings"_s, data ? QJsonValue(QString::fromUtf8(*data)) : QJsonValue(QJsonValue::Null));
         return out;
     }},
    {u"PetDebugState.settingsFor"_s,
     u"A pet's effective settings from stored entries (current rules): role actions it cannot play are replaced"_s,
     uR"({"appearance":"robot","entries":{"robot":{"scale":1.4,"hoverAction":"waving"}}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Seeds the current rules version, so start-up meets the entries as already written under
         // today's rules and the answer shows just the per-pet replacement. PetDebugState.load is
         // the call for other versions.
         QJsonObject stored{{u"rulesVersion"_s, PetDebugState::rulesVersion}};
         // Without "entries" the key stays unset, and the call answers what a pet gets when
         // nothing has been stored.
         if (arguments.contains("entries"_L1))
             stored.insert(u"appearanceAnimationSettings"_s, object(arguments, "entries"_L1));
         // Declared before the state, so it is destroyed after it. The speed factor is thus reset
         // last, also when appearance() throws on an unknown id below.
         StoredSettings settings(stored);
         const PetDebugState state(settings.settings());
         return state.settings(appearance(arguments)).encode();
     }},
}};

} // namespace
