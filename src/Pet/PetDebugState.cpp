/*
 * Keeps the pet settings in memory, copies changes into Settings and delays the commit that makes
 * them last. load runs once from the constructor and migrates old role actions. Later, each setter
 * of a stored value updates its field, writes its key and calls scheduleSave, whose timer ends in
 * flush. The mock return, the action token and the preview action are signalled but not stored.
 * settings filters a pet's stored choices by what it can play, and updateSettings edits that
 * filtered result.
 */
#include "Pet/PetDebugState.h"

#include "Foundation/Settings.h"
#include "Foundation/StrictJson.h"
#include "Pet/PetLog.h"

#include <cmath>

namespace {

// Wait before a failed commit is tried again, so a lasting failure costs one attempt every five
// seconds.
constexpr std::chrono::milliseconds kRetryDelay{5000};

bool contains(const QList<PetAnimationAction> &actions, PetAnimationAction action)
{
    return actions.contains(action);
}

// Earlier choices win. Idle is the last resort and is returned without a check that the pet can
// play it.
PetAnimationAction firstPlayable(const QList<PetAnimationAction> &playable, std::initializer_list<PetAnimationAction> choices)
{
    for (PetAnimationAction choice : choices)
        if (contains(playable, choice))
            return choice;
    return PetAnimationAction::idle;
}

} // namespace

PetDebugState::PetDebugState(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_actionToken(QUuid::createUuid())
{
    load();
}

PetDebugState::~PetDebugState()
{
    // Writes a change still waiting out the save delay. The Settings object is held by reference
    // and must therefore outlive this one.
    flush();
}

void PetDebugState::load()
{
    using A = PetAnimationAction;
    // A missing version reads as 0, so a first start takes the migration path as well.
    const bool migrationDue = m_settings.readInteger(SettingsKeys::animationRulesVersion).value_or(0) < rulesVersion;

    const auto data = m_settings.readData(SettingsKeys::appearanceAnimationSettings);
    // The key exists but does not hold data. Noting this keeps the migration below from writing
    // over it.
    if (m_settings.contains(SettingsKeys::appearanceAnimationSettings) && !data)
        m_storedDocumentUnreadable = true;
    if (data) {
        try {
            const QJsonObject document = Json::parseObject(*data);
            for (auto it = document.begin(); it != document.end(); ++it) {
                try {
                    PetAnimationSettings entry = PetAnimationSettings::decode(it.value());
                    if (migrationDue) {
                        // Both roles are reset whatever was stored; the scale, primary action and
                        // hover action are kept.
                        entry.positiveAction = A::jump;
                        entry.negativeAction = A::failed;
                    }
                    m_appearanceSettings.insert(it.key(), entry);
                } catch (const Json::DecodeError &error) {
                    // Kept as stored and written back untouched.
                    qCDebug(lcPet).noquote() << u"pet settings of" << it.key() << u"unreadable:" << error.what();
                    m_unreadableEntries.insert(it.key(), it.value());
                }
            }
        } catch (const Json::DecodeError &error) {
            qCDebug(lcPet).noquote() << SettingsKeys::appearanceAnimationSettings.name << u"unreadable:" << error.what();
            m_storedDocumentUnreadable = true;
        }
    }

    m_overrideEnabled = m_settings.readBool(SettingsKeys::mockOverrideEnabled).value_or(false);
    m_overrideValue = m_settings.readDouble(SettingsKeys::mockOverrideValue).value_or(0);
    const double storedSpeed = m_settings.readDouble(SettingsKeys::animationSpeed).value_or(0);
    // A missing speed was read as 0 and not-a-number fails the comparison, so both end at the
    // default, while 2.5 is kept.
    m_speedMultiplier = storedSpeed > 0 && storedSpeed <= maximumStoredSpeed ? storedSpeed
                                                                             : PetAnimTuning::defaultSpeedMultiplier;
    PetAnimTuning::setSpeedMultiplier(m_speedMultiplier);

    if (migrationDue) {
        // Recorded even when the document cannot be read, so the migration does not run again at
        // the next start.
        m_settings.setInteger(SettingsKeys::animationRulesVersion, rulesVersion);
        // A document we cannot read at all may be a newer build's: leave it be.
        if (!m_storedDocumentUnreadable)
            writeAppearanceSettings();
        flush();
    }
}

void PetDebugState::writeAppearanceSettings()
{
    // Starting from the unreadable entries carries them into the new document. load files each id
    // on one side only and updateSettings removes an edited id from this side, so the two sets do
    // not overlap.
    QJsonObject document = m_unreadableEntries;
    for (auto it = m_appearanceSettings.cbegin(); it != m_appearanceSettings.cend(); ++it)
        document.insert(it.key(), it->encode());
    m_settings.setData(SettingsKeys::appearanceAnimationSettings, Json::compact(document));
    m_storedDocumentUnreadable = false;
}

void PetDebugState::scheduleSave()
{
    // Replacing the timer starts the wait again: changes at 0, 200 and 400 ms lead to one flush at
    // about 800 ms.
    m_saveTimer = Clock::current().schedule(saveDelay, [this] { flush(); });
}

bool PetDebugState::flush()
{
    // Dropped first, so a direct call does not leave a second flush waiting.
    m_saveTimer.reset();
    if (!m_settings.hasPendingChanges())
        return true;
    if (m_settings.commit())
        return true;
    // The changes stay pending; try again a little later.
    m_saveTimer = Clock::current().schedule(kRetryDelay, [this] { flush(); });
    return false;
}

void PetDebugState::setMockingReturn(bool mocking)
{
    if (m_isMockingReturn == mocking)
        return;
    m_isMockingReturn = mocking;
    emit mockingReturnChanged(mocking);
}

void PetDebugState::setMockReturnRate(double percent)
{
    if (!std::isfinite(percent) || m_mockReturnRate == percent)
        return;
    m_mockReturnRate = percent;
    emit mockReturnRateChanged(percent);
}

void PetDebugState::restartAnimation()
{
    // There is no test for equality as in the setters: a fresh token differs from the last, so
    // each call restarts the animation.
    m_actionToken = QUuid::createUuid();
    emit actionTokenChanged(m_actionToken);
}

void PetDebugState::setPreviewAction(std::optional<PetAnimationAction> action)
{
    if (m_previewAction == action)
        return;
    m_previewAction = action;
    emit previewActionChanged();
}

void PetDebugState::setSpeedMultiplier(double factor)
{
    if (!std::isfinite(factor))
        return;
    // Compared before the field is overwritten. The signal goes out only for a real change,
    // although the value is written each time.
    const bool changed = m_speedMultiplier != factor;
    m_speedMultiplier = factor;
    // Set before the signal, so a slot that computes a speed already gets the new factor.
    PetAnimTuning::setSpeedMultiplier(factor);
    // Written on every assignment, as the editor expects.
    m_settings.setDouble(SettingsKeys::animationSpeed, factor);
    scheduleSave();
    if (changed)
        emit speedMultiplierChanged(factor);
}

void PetDebugState::setOverrideEnabled(bool enabled)
{
    const bool changed = m_overrideEnabled != enabled;
    m_overrideEnabled = enabled;
    m_settings.setBool(SettingsKeys::mockOverrideEnabled, enabled);
    scheduleSave();
    if (changed)
        emit overrideEnabledChanged(enabled);
}

void PetDebugState::setOverrideValue(double percent)
{
    if (!std::isfinite(percent))
        return;
    const bool changed = m_overrideValue != percent;
    m_overrideValue = percent;
    m_settings.setDouble(SettingsKeys::mockOverrideValue, percent);
    scheduleSave();
    if (changed)
        emit overrideValueChanged(percent);
}

PetAnimationSettings PetDebugState::settings(const PetAppearance &appearance) const
{
    using A = PetAnimationAction;
    // This is a copy, so the replacements below leave the stored choices alone, and a stored
    // action returns once the pet can play it. The robot plays just idle, happy and sad, so its
    // default waving and jump become happy and failed becomes sad.
    PetAnimationSettings result = m_appearanceSettings.value(appearance.rawValue(), PetAnimationSettings::defaults());
    const QList<A> playable = appearance.availableAnimationActions();
    if (!contains(playable, result.primaryAction))
        result.primaryAction = A::idle;
    if (!contains(playable, result.hoverAction))
        result.hoverAction = firstPlayable(playable, {A::waving, A::happy});
    if (!contains(playable, result.positiveAction))
        result.positiveAction = firstPlayable(playable, {A::jump, A::happy});
    if (!contains(playable, result.negativeAction))
        result.negativeAction = firstPlayable(playable, {A::failed, A::sad});
    return result;
}

void PetDebugState::updateSettings(const PetAppearance &appearance, const std::function<void(PetAnimationSettings &)> &edit)
{
    // The edit starts from the filtered settings, so replacements made there are stored as the
    // pet's own choices.
    PetAnimationSettings updated = settings(appearance);
    edit(updated);
    // Clamped after the edit because the callback may set any scale; 3.0 is stored as 2.0.
    updated.scale = PetAnimationSettings::clampedScale(updated.scale);
    m_appearanceSettings.insert(appearance.rawValue(), updated);
    // The user's edit replaces whatever unreadable entry that pet had.
    m_unreadableEntries.remove(appearance.rawValue());
    // Slots run before the document is written: settings() already gives the new values, while
    // Settings still holds the old document.
    emit appearanceSettingsChanged();
    writeAppearanceSettings();
    scheduleSave();
}
