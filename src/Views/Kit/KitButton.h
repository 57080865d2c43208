#pragma once

#include <QAbstractButton>

class KeyboardFocus;

// What every kit button shares: no platform chrome, a pointing hand, hover
// and keyboard-focus tracking for the look (a ring only when the keyboard
// moved the focus there), Space, Enter and Return press it.
class KitButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit KitButton(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    bool hasKeyboardFocus() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_hovered = false;
    KeyboardFocus *m_keyboardFocus;
};
