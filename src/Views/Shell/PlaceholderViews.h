#pragma once

#include <QWidget>

class PetStore;

// The settings window's content, a stand-in until the preferences view is built.
class PreferencesPlaceholderView final : public QWidget {
    Q_OBJECT
public:
    explicit PreferencesPlaceholderView(PetStore &store, QWidget *parent = nullptr);
};
