#pragma once

#include "Pet/PetAnimationAction.h"
#include "Pet/PetAnimationSettings.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class MainViewModel;

// One slider with its presets: its range, its step and the preset values.
struct DebugValueRange {
    double minimum = 0;
    double maximum = 1;
    double step = 0.1;
    QList<double> presets;

    // Slider positions run from 0 to steps().
    int steps() const;
    // The value of a position, as the decimal on the step grid (0.5 + 10 steps of 0.05 is exactly 1.0).
    double valueAt(int position) const;
    // The nearest position, held within the slider.
    int positionOf(double value) const;
};

// The debug window's card without its widgets: the texts and colours it shows
// and the rules behind them.
namespace DebugPanel {

// The selected pet's scale, the mock return in percent and the global speed.
const DebugValueRange &scaleRange();
const DebugValueRange &mockReturnRange();
const DebugValueRange &speedRange();

// A scale without its "×": whole numbers bare, tenths with one digit, else two ("0.75", "1", "0.70" for 0.1 × 7).
QString petScaleLabel(double scale);
// "×1.00".
QString valueText(double value);
QString scalePresetTitle(double scale);
// "×1" for exactly 1, else one decimal ("×2.0").
QString speedPresetTitle(double speed);
QString mockReturnPresetTitle(double percent);

// The mock-return field: 0 to 2 fraction digits, locale-free.
QString mockReturnFieldText(double percent);
// What the user typed, surrounding blanks and a trailing "%" allowed; none
// for anything that is not a number.
std::optional<double> parseMockReturnField(QStringView text);

QColor secondaryTextColor();
QColor gray();
// Orange off the default speed, else secondary.
QColor speedValueColor(double speed);
// The mood colour off natural size, else secondary.
QColor scaleValueColor(double scale, const QColor &moodColor);

struct LockButton {
    QString title;
    QString symbol;
    QColor tint;
};
LockButton lockButton(bool overrideEnabled, double overrideValue, const QColor &moodColor);
QString restoreTitle(bool overrideEnabled);

// The four roles of a pet's settings, in the order the card shows them.
enum class AnimationRole { primary, hover, positive, negative };
struct RoleText {
    AnimationRole role;
    QString summaryTitle;
    QString summarySymbol;
    QString buttonTitle;
    QString buttonSymbol;
};
const QList<RoleText> &roles();
PetAnimationAction roleAction(const PetAnimationSettings &settings, AnimationRole role);
void setRoleAction(PetAnimationSettings &settings, AnimationRole role, PetAnimationAction action);
// "把「挥手」设置为".
QString assignmentPrompt(PetAnimationAction action);

} // namespace DebugPanel

// The card's state and operations on one copy of the main view (the debug
// window's). It keeps nothing: every answer is read from the view, its debug
// state and its store when asked, and every operation writes the debug state.
class DebugPanelModel {
public:
    explicit DebugPanelModel(MainViewModel &view) : m_view(view) { }

    MainViewModel &view() const { return m_view; }

    QColor moodColor() const;
    QString petName() const;

    double scale() const;
    QString scaleValueText() const;
    QColor scaleValueColor() const;
    double mockReturnRate() const;
    double speed() const;
    QString speedValueText() const;
    QColor speedValueColor() const;
    DebugPanel::LockButton lockButton() const;
    QString restoreTitle() const;

    void applyScalePreset(double scale);
    void applyMockReturnPreset(double percent);
    void applySpeedPreset(double speed);
    // Mocks, sends the test alert for the mock, restarts the pets and pulses.
    void playDebugReaction();
    // Locks the mock in place of the live return, in every window and across restarts.
    void lockMockReturn();
    // Unlocks, stops mocking, and puts the live total into the mock controls.
    void restoreRealReturn();

    // ---- Action preview and roles ----
    struct ActionChip {
        PetAnimationAction action;
        QString label;
        QString symbol;
        bool selected = false;
    };
    struct RoleSummary {
        DebugPanel::RoleText text;
        PetAnimationAction action;
    };
    // The preview if any, else the pet's default action.
    PetAnimationAction selectedAction() const;
    QList<ActionChip> actionChips() const;
    QList<RoleSummary> roleSummaries() const;
    QString assignmentPrompt() const;
    // Forces the action on the pets from its start, also when it was already previewed.
    void previewAnimationAction(PetAnimationAction action);
    // Gives the selected action this role for the selected pet and restarts the pets.
    void applyRoleAssignment(DebugPanel::AnimationRole role);

private:
    MainViewModel &m_view;
};
