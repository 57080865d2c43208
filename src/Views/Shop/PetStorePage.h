#pragma once

#include "ViewModels/Shop/PetShop.h"
#include "Models/PriceColorStyle.h"
#include "Views/Sheets/SheetPage.h"

#include <QWidget>

class AnimatedTallypupView;
class DebugButton;
class MainViewModel;
class QLabel;
class QScrollArea;

// One pet on the shop's shelf: a live preview, its name and line, and the
// button that takes it ("免费使用", or "使用中" for the pet in use).
class PetShopCardView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int previewHeight = 112;

    explicit PetShopCardView(const PetAppearance &pet, QWidget *parent = nullptr);

    const PetAppearance &pet() const { return m_pet; }
    AnimatedTallypupView *preview() const { return m_preview; }
    DebugButton *useButton() const { return m_use; }
    QColor outline() const { return m_outline; }

    void setCard(const PetShop::Card &card, const PetShop::Preview &preview, PriceColorStyle style);

signals:
    void useClicked(const PetAppearance &pet);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PetAppearance m_pet;
    AnimatedTallypupView *m_preview;
    QLabel *m_name;
    QLabel *m_tagline;
    DebugButton *m_use;
    QColor m_outline;
};

// The pet shop, 440 × 560: every selectable pet as a card with an animated
// preview, the one in use marked; taking a pet chooses it at once and the
// page stays open. It is a page for the main view's sheet host; the close
// button and Escape ask to dismiss it.
// Only the previews of cards in view move, at the reduced frame rate; all
// stop while the page is hidden. The frames come from the pets' shared cache.
class PetStorePage final : public SheetPage {
    Q_OBJECT
public:
    static constexpr QSize pageSize{440, 560};

    explicit PetStorePage(MainViewModel &model, QWidget *parent = nullptr);

    QList<PetShopCardView *> cards() const { return m_cards; }
    PetShopCardView *card(const QString &rawValue) const;
    DebugButton *closeButton() const { return m_close; }
    QScrollArea *shelf() const { return m_shelf; }

    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updatePreviewsOnScreen();
    // The shelf's first view ends at a row of cards' edge, above a band of the sheet's own.
    void fitShelfToWholeRows();

    MainViewModel &m_model;
    DebugButton *m_close;
    QScrollArea *m_shelf;
    QList<PetShopCardView *> m_cards;
};
