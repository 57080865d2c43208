#pragma once

#include "Views/Compact/PopoverCard.h"

class MainViewModel;
class QLabel;

// Placeholder for the news card that the toolbar's news button opens: its
// header and a line saying how many items wait, until the news card with its
// rows and actions is built.
class CompactNewsCard final : public PopoverCard {
    Q_OBJECT
public:
    static constexpr int cardWidth = 245;

    CompactNewsCard(MainViewModel &model, QWidget *owner);

    QString statusText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    MainViewModel &m_model;
    QLabel *m_status;
};
