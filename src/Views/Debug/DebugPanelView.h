#pragma once

#include "ViewModels/Debug/DebugPanel.h"
#include "Views/Kit/DebugControls.h"

#include <memory>

#include <QWidget>

class AnimationActionPanel;
class MainViewModel;
class QLabel;
class QLineEdit;
class ReturnLockIndicator;
class SymbolLabel;

// The debug window's card: the chosen pet's scale, a mock return, the global
// animation speed, the action preview and roles, and the play, lock and
// restore buttons. Every control writes the shared debug state, so the pet on
// the desktop follows at once; the card keeps nothing of its own and redraws
// from the view-model whenever the pet or the debug state changes.
class DebugPanelView final : public QWidget {
    Q_OBJECT
public:
    explicit DebugPanelView(MainViewModel &view, QWidget *parent = nullptr);
    ~DebugPanelView() override;

    DebugPanelModel &model() { return *m_model; }

    QString petName() const;
    QLabel *scaleValue() const { return m_scaleValue; }
    QLabel *speedValue() const { return m_speedValue; }
    DebugSlider *scaleSlider() const { return m_scaleSlider; }
    DebugSlider *mockReturnSlider() const { return m_mockSlider; }
    DebugSlider *speedSlider() const { return m_speedSlider; }
    QLineEdit *mockReturnField() const { return m_mockField; }
    QList<DebugButton *> scalePresets() const { return m_scalePresets; }
    QList<DebugButton *> mockReturnPresets() const { return m_mockPresets; }
    QList<DebugButton *> speedPresets() const { return m_speedPresets; }
    DebugButton *playButton() const { return m_play; }
    DebugButton *lockButton() const { return m_lock; }
    DebugButton *restoreButton() const { return m_restore; }
    ReturnLockIndicator *returnIndicator() const { return m_indicator; }
    AnimationActionPanel *actionPanel() const { return m_actions; }

    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // A title row ending in `trailing`, the slider, and a row of presets with an optional note.
    QWidget *valueSection(const QString &title, QWidget *trailing, DebugSlider *slider, QList<DebugButton *> &presets,
                          const DebugValueRange &range, QString (*presetTitle)(double), ControlSize size,
                          void (DebugPanelModel::*apply)(double), const QString &note);
    void commitMockReturnField();

    std::unique_ptr<DebugPanelModel> m_model;
    SymbolLabel *m_title;
    QLabel *m_name;
    ReturnLockIndicator *m_indicator;
    QLabel *m_scaleValue;
    QLabel *m_speedValue;
    DebugSlider *m_scaleSlider;
    DebugSlider *m_mockSlider;
    DebugSlider *m_speedSlider;
    QLineEdit *m_mockField;
    QList<DebugButton *> m_scalePresets;
    QList<DebugButton *> m_mockPresets;
    QList<DebugButton *> m_speedPresets;
    AnimationActionPanel *m_actions;
    DebugButton *m_play;
    DebugButton *m_lock;
    DebugButton *m_restore;
    QColor m_border;
};
