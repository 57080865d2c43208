#pragma once

#include "ViewModels/Dashboard/MarketIndexCard.h"
#include "ViewModels/Dashboard/PositionRow.h"

#include <QHash>
#include <QScrollArea>
#include <QWidget>

class BackdropPatch;

// One market index card (MarketIndexCard): name, level and change on a
// rounded plate tinted by the direction of the change. At least 150 wide (the
// strip may widen it); a long name wraps and the card grows taller. A screen
// reader hears its three texts as one list item.
class MarketIndexCardView final : public QWidget {
    Q_OBJECT
public:
    explicit MarketIndexCardView(QWidget *parent = nullptr);

    void setLook(const MarketIndexCard::Look &look);
    const MarketIndexCard::Look &look() const { return m_look; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The name's font: one face for the whole name, so its digits and its
    // Han characters share one weight.
    QFont nameFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont levelFont() const;
    QFont changeFont() const;
    QRectF nameBox(double cardWidth) const;

    MarketIndexCard::Look m_look;
    // The panel under the card with its plate on it.
    BackdropPatch *m_backdrop;
};

// The strip of index cards: a sideways-scrolling row without scroll bars,
// centred while the cards fit. Cards are kept by index id, so a refresh
// repaints only the cards whose texts or colours changed.
class MarketIndexStrip final : public QScrollArea {
    Q_OBJECT
public:
    explicit MarketIndexStrip(QWidget *parent = nullptr);

    // The cards in order, with their ids.
    void setCards(const QList<std::pair<QString, MarketIndexCard::Look>> &cards);
    QList<MarketIndexCardView *> cards() const;
    // The edges of the table below, in the strip's coordinates: the cards keep to them.
    void setTableBand(const PositionRow::Band &band);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    QWidget *m_row;
    PositionRow::Band m_table;
    QList<QString> m_order;
    QHash<QString, MarketIndexCardView *> m_cards;
};
