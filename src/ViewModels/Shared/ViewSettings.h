#pragma once

#include "Foundation/Settings.h"

#include <QObject>
#include <QString>

// The settings the windows bind to: the chosen pet, the pinned dashboard, the
// always-visible toolbar and the one-time interaction guide. Every copy of the
// main view and the preferences window share one instance, so a value written
// by one is seen by all at once. Each write is stored at once.
class ViewSettings final : public QObject {
    Q_OBJECT
public:
    explicit ViewSettings(Settings &settings = Settings::shared(), QObject *parent = nullptr);

    Settings &settings() const { return m_settings; }

    // The stored pet id as stored ("robot" when absent), even one that names no pet.
    QString selectedAppearanceRaw() const;
    void setSelectedAppearanceRaw(const QString &rawValue);

    bool expandedWindowStaysOnTop() const;
    void setExpandedWindowStaysOnTop(bool staysOnTop);

    bool compactToolbarAlwaysVisible() const;
    void setCompactToolbarAlwaysVisible(bool alwaysVisible);

    bool compactInteractionGuideShown() const;
    void setCompactInteractionGuideShown(bool shown);

signals:
    void selectedAppearanceRawChanged();
    void expandedWindowStaysOnTopChanged();
    void compactToolbarAlwaysVisibleChanged();
    void compactInteractionGuideShownChanged();

private:
    void writeBool(const SettingKey &key, bool value, void (ViewSettings::*changed)());

    Settings &m_settings;
};
