#pragma once

#include <QWidget>

class PetStore;
class PillButton;

// Three capsule buttons choosing which US extended session's recorded ticks
// the charts fall back to (IntradaySessionPicker). A click stores the choice
// and refreshes; every change the store announces redraws the row, so the
// running session's dot moves with the next refresh.
class IntradaySessionPickerView final : public QWidget {
    Q_OBJECT
public:
    explicit IntradaySessionPickerView(PetStore &store, QWidget *parent = nullptr);

    QList<PillButton *> buttons() const { return m_buttons; }
    void refresh();

private:
    PetStore &m_store;
    QList<PillButton *> m_buttons;
};
