#pragma once

#include <QWidget>

class MainView;
class MainViewModel;
class QLabel;
class QPushButton;

// Stand-ins until the expanded dashboard and the debug panel are built. They
// show what the pet shows and offer the controls the windows need meanwhile.

// The expanded window's content: the return, the pet's status sentence and
// storage problems, with buttons to collapse back to the pet, pin the window
// on top, and open the debug and settings windows. Dragging its background
// moves the window.
class DashboardPlaceholderView final : public QWidget {
    Q_OBJECT
public:
    DashboardPlaceholderView(MainView &view, QWidget *parent = nullptr);

    QPushButton *collapseButton() const { return m_collapse; }
    QPushButton *pinButton() const { return m_pin; }
    QString returnText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    MainView &m_view;
    QLabel *m_return;
    QLabel *m_status;
    QLabel *m_storage;
    QPushButton *m_collapse;
    QPushButton *m_pin;
};

// The debug window's content: the return its own pet would show (the mock
// while mocking) and the pet's status sentence.
class DebugPanelPlaceholderView final : public QWidget {
    Q_OBJECT
public:
    DebugPanelPlaceholderView(MainViewModel &model, QWidget *parent = nullptr);

    QString returnText() const;

private:
    void refresh();

    MainViewModel &m_model;
    QLabel *m_return;
    QLabel *m_status;
};
