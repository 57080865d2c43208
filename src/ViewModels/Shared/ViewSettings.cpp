/*
 * Reads and writes a handful of user settings straight through to Settings, keeping no copy here,
 * so getters reflect what is stored. Setters commit before they emit, so a listener that reads
 * back in its slot gets the new value.
 */
#include "ViewModels/Shared/ViewSettings.h"

ViewSettings::ViewSettings(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

QString ViewSettings::selectedAppearanceRaw() const
{
    return m_settings.stringOrDefault(SettingsKeys::appearance);
}

void ViewSettings::setSelectedAppearanceRaw(const QString &rawValue)
{
    // Compared with readString, not the defaulted getter: picking the default pet while nothing is
    // stored still writes it and signals.
    if (m_settings.readString(SettingsKeys::appearance) == rawValue)
        return;
    m_settings.setString(SettingsKeys::appearance, rawValue);
    m_settings.commit();
    emit selectedAppearanceRawChanged();
}

bool ViewSettings::expandedWindowStaysOnTop() const
{
    return m_settings.boolOrDefault(SettingsKeys::expandedWindowStaysOnTop);
}

void ViewSettings::setExpandedWindowStaysOnTop(bool staysOnTop)
{
    writeBool(SettingsKeys::expandedWindowStaysOnTop, staysOnTop, &ViewSettings::expandedWindowStaysOnTopChanged);
}

bool ViewSettings::compactToolbarAlwaysVisible() const
{
    return m_settings.boolOrDefault(SettingsKeys::compactToolbarAlwaysVisible);
}

void ViewSettings::setCompactToolbarAlwaysVisible(bool alwaysVisible)
{
    writeBool(SettingsKeys::compactToolbarAlwaysVisible, alwaysVisible, &ViewSettings::compactToolbarAlwaysVisibleChanged);
}

bool ViewSettings::compactInteractionGuideShown() const
{
    return m_settings.boolOrDefault(SettingsKeys::compactInteractionGuideShown);
}

void ViewSettings::setCompactInteractionGuideShown(bool shown)
{
    writeBool(SettingsKeys::compactInteractionGuideShown, shown, &ViewSettings::compactInteractionGuideShownChanged);
}

void ViewSettings::writeBool(const SettingKey &key, bool value, void (ViewSettings::*changed)())
{
    // Written even when equal: the key then holds the value explicitly.
    const bool differs = m_settings.boolOrDefault(key) != value;
    // `differs` has to be taken before this write. With no stored key and a value equal to its
    // default, the key is written but no signal is sent.
    m_settings.setBool(key, value);
    m_settings.commit();
    if (differs)
        emit(this->*changed)();
}
