/*
 * Adds hover state, keyboard-focus tracking and Enter handling to QAbstractButton, leaving the
 * painting to subclasses.
 */
#include "Views/Kit/KitButton.h"

#include "Views/Kit/KeyboardFocus.h"
#include "Views/Kit/KitAccessibility.h"

#include <QKeyEvent>

KitButton::KitButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_keyboardFocus(new KeyboardFocus(this))
{
    KitAccessibility::install();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void KitButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void KitButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

bool KitButton::hasKeyboardFocus() const
{
    return m_keyboardFocus->isShown();
}

void KitButton::keyPressEvent(QKeyEvent *event)
{
    // The base class handles Space itself. Returning here keeps the key from travelling on to the
    // parent, where a dialog could press its default button as well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
