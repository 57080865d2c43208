#pragma once

#include "ViewModels/Compact/PositionsCard.h"
#include "Views/Compact/PopoverCard.h"

#include <QColor>

class MainViewModel;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// One holding in the positions card: its name, cut off when too long, and
// today's change in the gain, loss or neutral colour.
class PositionsCardRowView final : public QWidget {
    Q_OBJECT
public:
    PositionsCardRowView(const PositionsCard::Row &row, const QColor &changeColour, QWidget *parent = nullptr);

    const PositionsCard::Row &row() const { return m_row; }
    QColor changeColour() const { return m_changeColour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PositionsCard::Row m_row;
    QColor m_changeColour;
};

// The card of every holding beside the compact pet, largest first; three
// rows show and the rest scroll. It follows the store while it is shown.
class CompactPositionsCard final : public PopoverCard {
    Q_OBJECT
public:
    static constexpr int cardWidth = 168;

    CompactPositionsCard(MainViewModel &model, QWidget *owner);

    QList<PositionsCardRowView *> rowViews() const;
    QLabel *scrollHint() const { return m_hint; }
    QLabel *emptyText() const { return m_empty; }
    QScrollArea *list() const { return m_list; }

protected:
    void prepareToShow() override;

private:
    void refresh();

    MainViewModel &m_model;
    QLabel *m_hint;
    QLabel *m_empty = nullptr;
    QScrollArea *m_list;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
};
