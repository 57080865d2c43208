#pragma once

#include <QWidget>

class PetStore;

// Stand-in until the preferences are built.

// The settings window's content.
class PreferencesPlaceholderView final : public QWidget {
    Q_OBJECT
public:
    explicit PreferencesPlaceholderView(PetStore &store, QWidget *parent = nullptr);
};
