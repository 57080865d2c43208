/*
 * Converts between slider positions and values on a decimal grid, words and colours the debug
 * card, and carries its operations to the main view. The free functions in DebugPanel take the
 * figures as arguments, while the model's methods fetch them from the view and hand them over, so
 * a rule such as "orange off 1.0" stands in one place. Operations go through the view or its debug
 * state, and the next read picks up the result. Where an operation restarts the animation, it
 * first writes the state the restart should show.
 */
#include "ViewModels/Debug/DebugPanel.h"

#include "Foundation/Numbers.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/MarketFormatting.h"
#include "ViewModels/Shared/Palette.h"
#include "Pet/PetDebugState.h"
#include "Store/PetStore.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Steps per unit: 20 for a step of 0.05, 10 for 0.1.
double stepsPerUnit(const DebugValueRange &range)
{
    // Rounded because 1 / 0.05 may land just beside 20 in binary, and the grid arithmetic below
    // needs a whole count. The step must be above zero and divide 1 evenly: 0.3 would come out as
    // 3 steps per unit.
    return std::round(1 / range.step);
}

} // namespace

int DebugValueRange::steps() const
{
    // For 0.5 to 2.0 by 0.05 this is 1.5 × 20 = 30. Truncating instead could lose the last
    // position to a product a hair under the whole number.
    return int(std::lround((maximum - minimum) * stepsPerUnit(*this)));
}

double DebugValueRange::valueAt(int position) const
{
    // Counts whole steps from zero and divides once, so no error builds up from adding the step
    // again and again: on the mock-return range position 103 is (-100 + 103) / 10 = 0.3. The exact
    // comparisons with 1.0 further down rely on this. A position outside the slider is held at its
    // nearer end.
    const double perUnit = stepsPerUnit(*this);
    return (std::round(minimum * perUnit) + std::clamp(position, 0, steps())) / perUnit;
}

int DebugValueRange::positionOf(double value) const
{
    // NaN compares false and so goes to position 0 with minus infinity; plus infinity goes to the
    // last position. Neither may reach the int conversion below.
    if (!std::isfinite(value))
        return value > 0 ? steps() : 0;
    // On the scale range 0.93 gives 0.43 × 20 = 8.6, so position 9, which reads back as 0.95.
    const double position = std::round((value - minimum) * stepsPerUnit(*this));
    // Clamped while still a double, since converting a number beyond int's range is undefined.
    return int(std::clamp(position, 0.0, double(steps())));
}

namespace DebugPanel {

const DebugValueRange &scaleRange()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // These bounds give positions 0 to 30.
    static const DebugValueRange range{0.5, 2.0, 0.05, {0.5, 0.75, 1.0, 1.25, 1.5, 2.0}};
    return range;
}

const DebugValueRange &mockReturnRange()
{
    // Positions 0 to 200, with zero percent at 100.
    static const DebugValueRange range{-10, 10, 0.1, {-10, -5, 0, 5, 10}};
    return range;
}

const DebugValueRange &speedRange()
{
    // Both bounds lie on the grid of twentieths: 0.25 is 5 steps from zero and 3.0 is 60, which
    // leaves 55 steps between them.
    static const DebugValueRange range{0.25, 3.0, 0.05, {0.5, 1.0, 1.5, 2.0}};
    return range;
}

QString petScaleLabel(double scale)
{
    // Exact comparisons: 0.7 × 10 is exactly 7, the product 0.1 × 7 is not.
    int decimals = 2;
    // Tried from the shortest form up: 1.5 fails here but gives 15 in tenths, while 1.25 gives
    // 12.5 and keeps two digits.
    if (std::round(scale) == scale)
        decimals = 0;
    else if (std::round(scale * 10) == scale * 10)
        decimals = 1;
    return Numbers::fixed(scale, decimals);
}

QString valueText(double value)
{
    return u"×"_s + Numbers::fixed(value, 2);
}

QString scalePresetTitle(double scale)
{
    return u"×"_s + petScaleLabel(scale);
}

QString speedPresetTitle(double speed)
{
    // One decimal is enough for the presets of speedRange(); a preset such as 0.25 would be shown
    // rounded.
    return u"×"_s + (speed == 1.0 ? u"1"_s : Numbers::fixed(speed, 1));
}

QString mockReturnPresetTitle(double percent)
{
    return MarketFormatting::percent(percent);
}

QString mockReturnFieldText(double percent)
{
    return Numbers::decimal(percent, 2);
}

std::optional<double> parseMockReturnField(QStringView text)
{
    QStringView number = text.trimmed();
    // Trimmed again after the cut, so "5 %" leaves "5". One sign is dropped at most: "5%%" reaches
    // the parser as "5%".
    if (number.endsWith(u'%'))
        number = number.chopped(1).trimmed();
    return Numbers::parseDouble(number);
}

QColor secondaryTextColor()
{
    return QColor::fromRgbF(1, 1, 1, 0.55f);
}

QColor gray()
{
    return QColor::fromRgbF(0.56f, 0.56f, 0.58f);
}

QColor speedValueColor(double speed)
{
    // An exact test works for slider values because valueAt() yields exactly 1.0 at position 15,
    // (5 + 15) / 20.
    return speed != 1.0 ? Palette::systemOrange() : secondaryTextColor();
}

QColor scaleValueColor(double scale, const QColor &moodColor)
{
    return scale != 1.0 ? moodColor : secondaryTextColor();
}

LockButton lockButton(bool overrideEnabled, double overrideValue, const QColor &moodColor)
{
    // The locked title shows the locked figure, not the current mock, so the two can be compared
    // before a click replaces it.
    if (overrideEnabled)
        return {u"已锁定 "_s + MarketFormatting::percent(overrideValue) + u" · 点击更新为当前值"_s, u"pin.fill"_s, Palette::systemOrange()};
    return {u"锁定当前收益率（覆盖真实数据）"_s, u"pin"_s, moodColor};
}

QString restoreTitle(bool overrideEnabled)
{
    return overrideEnabled ? u"解除锁定，恢复真实收益率"_s : u"恢复真实收益率"_s;
}

const QList<RoleText> &roles()
{
    using R = AnimationRole;
    static const QList<RoleText> all{
        {R::primary, u"默认兜底"_s, u"star.fill"_s, u"默认兜底"_s, u"star"_s},
        {R::hover, u"鼠标悬停"_s, u"cursorarrow.motionlines"_s, u"悬停"_s, u"cursorarrow"_s},
        {R::positive, u"周期收益上升"_s, u"arrow.up.right"_s, u"周期上升"_s, u"arrow.up"_s},
        {R::negative, u"周期收益下降"_s, u"arrow.down.right"_s, u"周期下降"_s, u"arrow.down"_s},
    };
    return all;
}

namespace {

// Maps a role to its settings field as a member pointer, so that roleAction() and setRoleAction()
// share one table and cannot disagree. A new role needs its case here and its texts in roles().
PetAnimationAction PetAnimationSettings::*roleField(AnimationRole role)
{
    switch (role) {
    case AnimationRole::primary: return &PetAnimationSettings::primaryAction;
    case AnimationRole::hover: return &PetAnimationSettings::hoverAction;
    case AnimationRole::positive: return &PetAnimationSettings::positiveAction;
    case AnimationRole::negative: return &PetAnimationSettings::negativeAction;
    }
    // Reached only by a value that is none of the enumerators; it is then treated as the primary
    // role.
    return &PetAnimationSettings::primaryAction;
}

} // namespace

PetAnimationAction roleAction(const PetAnimationSettings &settings, AnimationRole role)
{
    return settings.*roleField(role);
}

void setRoleAction(PetAnimationSettings &settings, AnimationRole role, PetAnimationAction action)
{
    settings.*roleField(role) = action;
}

QString assignmentPrompt(PetAnimationAction action)
{
    return u"把「"_s + PetAnimationActions::label(action) + u"」设置为"_s;
}

} // namespace DebugPanel

QColor DebugPanelModel::moodColor() const
{
    return m_view.moodColor();
}

QString DebugPanelModel::petName() const
{
    return m_view.selectedAppearance().name();
}

double DebugPanelModel::scale() const
{
    return m_view.selectedAnimationSettings().scale;
}

QString DebugPanelModel::scaleValueText() const
{
    return DebugPanel::valueText(scale());
}

QColor DebugPanelModel::scaleValueColor() const
{
    return DebugPanel::scaleValueColor(scale(), moodColor());
}

double DebugPanelModel::mockReturnRate() const
{
    return m_view.debugState().mockReturnRate();
}

double DebugPanelModel::speed() const
{
    return m_view.debugState().speedMultiplier();
}

QString DebugPanelModel::speedValueText() const
{
    return DebugPanel::valueText(speed());
}

QColor DebugPanelModel::speedValueColor() const
{
    return DebugPanel::speedValueColor(speed());
}

DebugPanel::LockButton DebugPanelModel::lockButton() const
{
    const PetDebugState &state = m_view.debugState();
    return DebugPanel::lockButton(state.overrideEnabled(), state.overrideValue(), moodColor());
}

QString DebugPanelModel::restoreTitle() const
{
    return DebugPanel::restoreTitle(m_view.debugState().overrideEnabled());
}

void DebugPanelModel::applyScalePreset(double scale)
{
    m_view.setAppearanceScale(scale);
}

void DebugPanelModel::applyMockReturnPreset(double percent)
{
    m_view.setMockReturn(percent);
}

void DebugPanelModel::applySpeedPreset(double speed)
{
    m_view.setSpeedMultiplier(speed);
}

void DebugPanelModel::playDebugReaction()
{
    // The alert takes the rate held in the debug state, so it matches the mock controls. Mocking
    // is left on afterwards; restoreRealReturn() turns it off.
    PetDebugState &state = m_view.debugState();
    state.setMockingReturn(true);
    m_view.testAlert(state.mockReturnRate());
    state.restartAnimation();
    m_view.triggerPetMotion();
}

void DebugPanelModel::lockMockReturn()
{
    PetDebugState &state = m_view.debugState();
    // The value goes in before the flag, so the lock is never switched on over an older figure.
    // Calling this while locked simply replaces the locked value.
    state.setOverrideValue(state.mockReturnRate());
    state.setOverrideEnabled(true);
}

void DebugPanelModel::restoreRealReturn()
{
    PetDebugState &state = m_view.debugState();
    // Both flags are cleared before the rate is replaced, so the live total is not written as a
    // mock still in force.
    state.setOverrideEnabled(false);
    state.setMockingReturn(false);
    state.setMockReturnRate(m_view.store().totalReturn());
}

PetAnimationAction DebugPanelModel::selectedAction() const
{
    // The chips, the prompt and the role assignment all ask here, so they agree on one action.
    return m_view.debugState().previewAction().value_or(m_view.selectedAnimationSettings().primaryAction);
}

QList<DebugPanelModel::ActionChip> DebugPanelModel::actionChips() const
{
    // Read once for all chips. If the pet does not offer this action, no chip is marked.
    const PetAnimationAction selected = selectedAction();
    QList<ActionChip> chips;
    for (PetAnimationAction action : m_view.selectedAppearance().availableAnimationActions())
        chips.append({action, PetAnimationActions::label(action), PetAnimationActions::systemImage(action), action == selected});
    return chips;
}

QList<DebugPanelModel::RoleSummary> DebugPanelModel::roleSummaries() const
{
    const PetAnimationSettings settings = m_view.selectedAnimationSettings();
    QList<RoleSummary> out;
    for (const DebugPanel::RoleText &role : DebugPanel::roles())
        out.append({role, DebugPanel::roleAction(settings, role.role)});
    return out;
}

QString DebugPanelModel::assignmentPrompt() const
{
    return DebugPanel::assignmentPrompt(selectedAction());
}

void DebugPanelModel::previewAnimationAction(PetAnimationAction action)
{
    m_view.debugState().setPreviewAction(action);
    m_view.debugState().restartAnimation();
}

void DebugPanelModel::applyRoleAssignment(DebugPanel::AnimationRole role)
{
    // Fixed before the update, because without a preview selectedAction() reads the primary
    // action, a field the update may write. The lambda holds copies of both values and needs
    // nothing from this call's frame.
    const PetAnimationAction action = selectedAction();
    m_view.debugState().updateSettings(m_view.selectedAppearance(), [role, action](PetAnimationSettings &settings) {
        DebugPanel::setRoleAction(settings, role, action);
    });
    m_view.debugState().restartAnimation();
}
