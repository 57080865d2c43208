#pragma once

#include <QWidget>

class DebugPanelView;
class MainViewModel;
class PetPickerView;
class QScrollArea;

// The whole debug window "宠物调试": the pet picker fixed at the top and the
// debug card scrolling under it, on a dark diagonal gradient. Escape ends
// debugging and closes the window.
class DebugWindowView final : public QWidget {
    Q_OBJECT
public:
    explicit DebugWindowView(MainViewModel &model, QWidget *parent = nullptr);

    PetPickerView *picker() const { return m_picker; }
    DebugPanelView *panel() const { return m_panel; }
    QScrollArea *panelArea() const { return m_panelArea; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    MainViewModel &m_model;
    PetPickerView *m_picker;
    DebugPanelView *m_panel;
    QScrollArea *m_panelArea;
};
