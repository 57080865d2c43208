#pragma once

#include <QMargins>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;

// A small dark card floating beside the compact pet, in a window of its own
// that sits above the desktop and shows without taking the keyboard: rounded
// corners (16 px), a thin white outline and a soft shadow below. Its tooltips
// show all the same. It reports the pointer entering and leaving it.
class PopoverCard : public QWidget {
    Q_OBJECT
public:
    // Space between the anchor and the card.
    static constexpr int anchorGap = 8;

    // title: the card's window title and accessible name; width: of the card
    // itself, padding included.
    PopoverCard(const QString &title, int width, int padding, int spacing, double outlineOpacity, double shadowOpacity,
                QWidget *owner);

    // Shows the card beside `anchor` (screen coordinates), on the right when
    // there is room, inside the usable area of the anchor's screen. A card
    // already shown beside the same anchor stays where it is.
    void showBeside(const QRect &anchor);
    // Fits a shown card to its content with its top edge where it was (what
    // is under the pointer stays there), inside the usable area.
    void followContent();
    // Where the card itself lies on the screen (the window adds the shadow's room).
    QRect cardGeometry() const;

    // The card takes the keyboard only when the user clicks into it. Hidden
    // while it has it, it gives it back to the window that had it before,
    // unless leaveKeyboard() came first: the user's press elsewhere has put
    // the keyboard where it belongs.
    void takeKeyboard();
    bool hasKeyboard() const;
    void leaveKeyboard();

signals:
    void hoverChanged(bool hovering);

protected:
    QVBoxLayout *cardLayout() const { return m_layout; }
    // A see-through vertical list of this width with a thin light scroll bar,
    // holding `rows` and added to the card.
    QScrollArea *addList(int width, const QString &accessibleName, QWidget *rows);

    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Brings the content up to date before a hidden card is measured and shown.
    virtual void prepareToShow() { }

private:
    QMargins shadowRoom() const;
    // Where the card itself may lie beside this anchor.
    QRect placingArea(const QRect &anchor) const;

    int m_width;
    QRect m_anchor;
    double m_outlineOpacity;
    double m_shadowOpacity;
    QVBoxLayout *m_layout;
    // The window manager's active window when the card took the keyboard.
    std::optional<quint32> m_keyboardFrom;
};
