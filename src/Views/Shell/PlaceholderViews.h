#pragma once

#include <QWidget>

class MainViewModel;
class PetStore;
class QLabel;

// Stand-ins until the debug panel and the preferences are built.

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

// The settings window's content.
class PreferencesPlaceholderView final : public QWidget {
    Q_OBJECT
public:
    explicit PreferencesPlaceholderView(PetStore &store, QWidget *parent = nullptr);
};
