#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AnimatedTallypupView;
class CompactNewsCard;
class CompactPetInteractionLayer;
class CompactPositionsCard;
class CompactToolbar;
class InteractionGuide;
class PointerPresses;
class MainViewModel;
class ReturnBadge;
class WindowDragArea;

// The compact pet: the animated pet standing on a transparent background,
// its return badge below, and on demand the toolbar, the first-hover guide
// and the positions and news cards beside the window. Pressing the empty
// area drags the window; the pet's own square takes clicks (interaction
// layer). To screen readers the whole view is one button named after the
// pet's mood and return.
class CompactPetView final : public QWidget {
    Q_OBJECT
public:
    CompactPetView(MainViewModel &model, std::function<void()> onClick, std::function<void()> onClose,
                   QWidget *parent = nullptr);
    ~CompactPetView() override;

    AnimatedTallypupView *petView() const { return m_pet; }
    CompactPetInteractionLayer *interactionLayer() const { return m_layer; }
    ReturnBadge *badge() const { return m_badge; }
    // Made when first asked for (shown): laying out its bold text loads a font
    // face that a pet nobody hovers long enough never needs.
    InteractionGuide *guide();
    CompactToolbar *toolbar() const { return m_toolbar; }
    CompactPositionsCard *positionsCard() const { return m_positionsCard; }
    CompactNewsCard *newsCard() const { return m_newsCard; }

    // The pet's square, which takes its clicks and hover: 116 px at every scale.
    QRect petSquare() const;

    void setWalkDirection(int direction);
    // The window moved or was resized: the open cards and the guide follow it.
    void followWindow();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyPet();
    void applyHover();
    void applyCards();
    void layoutLayers();
    // Where the open cards lie on the screen, their windows' shadows included,
    // and the first-hover guide while it shows.
    QList<QRect> openCards() const;
    // The guide above the window (or below it), off the open cards.
    void placeGuide();
    void placeHelpClearOfCards();
    // A press anywhere but on the news card or its button closes the card,
    // on another program's window too, as does the program losing the
    // desktop's focus to another one. A press into the card gives it the
    // keyboard; Escape then closes it. No key of another window is taken.
    void watchOutsidePresses(bool watching);
    void closeNewsOnOutsidePress(QObject *target);
    void closeNewsOnPressAt(QPoint globalPosition);

    MainViewModel &m_model;
    AnimatedTallypupView *m_pet;
    CompactPetInteractionLayer *m_layer;
    ReturnBadge *m_badge;
    InteractionGuide *m_guide = nullptr;
    CompactToolbar *m_toolbar;
    CompactPositionsCard *m_positionsCard;
    CompactNewsCard *m_newsCard;
    WindowDragArea *m_dragArea;
    int m_walkDirection = 0;
    std::optional<bool> m_toolbarAlwaysVisible;
    bool m_watchingPresses = false;
    QPointer<PointerPresses> m_displayPresses;
};
