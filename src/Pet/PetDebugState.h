#pragma once

#include "Foundation/Clock.h"
#include "Foundation/Settings.h"
#include "Pet/PetAnimationSettings.h"
#include "Pet/PetAppearance.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>



// The pet state that outlives a view: each pet's size and role actions, the
// global animation speed, the debug window's mock return, the locked
// demonstration return and the forced preview action. The application owns
// one and hands it to the main and debug windows. Main thread only.
//
// Stored per-pet settings are read entry by entry: an entry this build cannot
// read (say, one written by a newer build) is left out in memory but written
// back unchanged with every save, so one bad entry never costs the others.
class PetDebugState : public QObject {
    Q_OBJECT
public:
    // Version of the role rules; stored settings older than this are migrated
    // once at start-up.
    static constexpr int rulesVersion = 2;
    // Saves wait this long after the last change, so a dragged slider writes once.
    static constexpr std::chrono::milliseconds saveDelay{400};
    // A stored speed outside (0, maximumStoredSpeed] loads as 1.0.
    static constexpr double maximumStoredSpeed = 10.0;

    // Loads, and migrates once, from the user's settings unless given others.
    explicit PetDebugState(Settings &settings = Settings::shared(), QObject *parent = nullptr);
    ~PetDebugState() override;

    bool isMockingReturn() const { return m_isMockingReturn; }
    void setMockingReturn(bool mocking);
    double mockReturnRate() const { return m_mockReturnRate; }
    // Ignores a value that is not finite.
    void setMockReturnRate(double percent);

    QUuid actionToken() const { return m_actionToken; }
    // A new token: the pet view starts its animation over.
    void restartAnimation();

    std::optional<PetAnimationAction> previewAction() const { return m_previewAction; }
    void setPreviewAction(std::optional<PetAnimationAction> action);

    // Stored settings by pet id, ids of pets that no longer exist included.
    const QMap<QString, PetAnimationSettings> &appearanceSettings() const { return m_appearanceSettings; }
    // Ids of stored entries that could not be read; they stay on disk as stored.
    QStringList unreadableEntries() const { return m_unreadableEntries.keys(); }

    double speedMultiplier() const { return m_speedMultiplier; }
    // Also sets the global animation speed and saves it; not clamped (the
    // editor keeps its range). Ignores a value that is not finite.
    void setSpeedMultiplier(double factor);

    bool overrideEnabled() const { return m_overrideEnabled; }
    void setOverrideEnabled(bool enabled);
    double overrideValue() const { return m_overrideValue; }
    void setOverrideValue(double percent);

    // The pet's settings with every role action it cannot play replaced.
    PetAnimationSettings settings(const PetAppearance &appearance) const;
    // Edits the effective settings, clamps the scale, stores and saves.
    void updateSettings(const PetAppearance &appearance, const std::function<void(PetAnimationSettings &)> &edit);

    // Writes pending changes now (also done on destruction).
    bool flush();

signals:
    void mockingReturnChanged(bool mocking);
    void mockReturnRateChanged(double percent);
    void actionTokenChanged(const QUuid &token);
    void previewActionChanged();
    void appearanceSettingsChanged();
    void speedMultiplierChanged(double factor);
    void overrideEnabledChanged(bool enabled);
    void overrideValueChanged(double percent);

private:
    void load();
    void writeAppearanceSettings();
    void scheduleSave();

    Settings &m_settings;
    bool m_isMockingReturn = false;
    double m_mockReturnRate = 0;
    QUuid m_actionToken;
    std::optional<PetAnimationAction> m_previewAction;
    QMap<QString, PetAnimationSettings> m_appearanceSettings;
    QJsonObject m_unreadableEntries;
    // The stored value is not a settings document at all; a save replaces it.
    bool m_storedDocumentUnreadable = false;
    double m_speedMultiplier = PetAnimTuning::defaultSpeedMultiplier;
    bool m_overrideEnabled = false;
    double m_overrideValue = 0;
    std::unique_ptr<Clock::Timer> m_saveTimer;
};
