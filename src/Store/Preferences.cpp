/*
 * Loads the preferences at start and writes them back. Repair comes first, then the restore, both
 * walking the registry that the preferences filled as they were constructed. Every save, whether
 * of all, some or one, ends in the same stage-and-commit step.
 */
#include "Store/Preferences.h"

#include "Store/StoreStorage.h"

#include <algorithm>

Preferences::Preferences(StoreStorage &storage, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
{
    m_registry.saveAlone = [this](const PreferenceBase &preference) { stageAndCommit({&preference}); };
    // A value the user chose that no longer reads comes from the last good copy first.
    for (const PreferenceBase *preference : std::as_const(m_registry.all))
        storage.restoreChoice(preference->key(), [&] { return preference->readsStored(storage.settings()); });
    // Restoring goes through assign(), which would write a whenChanged preference straight back;
    // the flag prevents that, while changes are still announced.
    m_registry.restoring = true;
    for (PreferenceBase *preference : std::as_const(m_registry.all))
        preference->restore(storage.settings());
    m_registry.restoring = false;
}

void Preferences::save()
{
    QList<const PreferenceBase *> staged;
    for (const PreferenceBase *preference : std::as_const(m_registry.all)) {
        // Preferences saved whenChanged are left out, as assign() has already committed them.
        if (preference->savedWhen() == PreferenceSave::withPreferences)
            staged.append(preference);
    }
    stageAndCommit(staged);
}

void Preferences::saveOnly(std::initializer_list<const SettingKey *> keys)
{
    QList<const PreferenceBase *> staged;
    for (const PreferenceBase *preference : std::as_const(m_registry.all)) {
        // Keys match by address, so callers must pass the SettingsKeys objects themselves; a copy
        // would match nothing.
        if (std::find(keys.begin(), keys.end(), &preference->key()) != keys.end())
            staged.append(preference);
    }
    stageAndCommit(staged);
}

void Preferences::stageAndCommit(const QList<const PreferenceBase *> &preferences)
{
    for (const PreferenceBase *preference : preferences)
        preference->stage(m_storage.settings());
    m_storage.commitSettings();
}

std::optional<std::set<NewsProvider>> Preferences::readNewsProviders(const Settings &settings)
{
    // A stored list wins even when nothing in it is known (the default stays then).
    if (settings.readStringList(SettingsKeys::newsProviders))
        return PreferenceFormat<std::set<NewsProvider>>::read(settings, SettingsKeys::newsProviders);
    // A known older name becomes a set of one; an unknown one reads as absent.
    if (const auto legacy = settings.readString(SettingsKeys::legacyNewsProvider)) {
        if (const auto provider = Enum::fromRawValue<NewsProvider>(*legacy))
            return std::set{*provider};
    }
    return std::nullopt;
}

std::optional<bool> Preferences::readLiveBroadcastEnabled(const Settings &settings)
{
    // Only the presence of this key counts, not its value. When it is missing, a stored false for
    // the broadcast is ignored and the default stays.
    if (!settings.readBool(SettingsKeys::broadcastReturnsEnabled))
        return std::nullopt;
    return settings.readBool(SettingsKeys::liveBroadcastEnabled);
}
