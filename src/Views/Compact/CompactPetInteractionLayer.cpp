/*
 * Turns mouse events on a transparent widget into clicks, closing, window drags and a context
 * menu. Left presses, moves and releases feed m_gesture, which holds the click and close
 * callbacks; when a move yields an origin, m_session moves the window from there. The menu's item
 * closes through the same gesture object.
 */
#include "Views/Compact/CompactPetInteractionLayer.h"

#include "Views/Kit/KitIcons.h"
#include "Views/Compact/HoverReporter.h"
#include "Views/Shell/WindowDragSession.h"
#include "Views/Kit/KitMenus.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

using namespace Qt::Literals::StringLiterals;

CompactPetInteractionLayer::CompactPetInteractionLayer(std::function<void()> onClick, std::function<void()> onClose,
                                                       Settings &settings, QWidget *parent)
    : QWidget(parent)
    , m_gesture(std::move(onClick), std::move(onClose), settings)
    , m_session(new WindowDragSession(this))
{
    setObjectName(u"compactPetInteractionLayer"_s);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(new HoverReporter(this), &HoverReporter::hoverChanged, this, &CompactPetInteractionLayer::hoverChanged);
}

void CompactPetInteractionLayer::press(int clickCount, QMouseEvent *event)
{
    const QWidget *top = window();
    // The window's position is recorded with the pointer's at the press, before a drag can move
    // the window.
    m_gesture.press(clickCount, event->globalPosition().toPoint(),
                    top ? std::optional<QPoint>(top->pos()) : std::nullopt);
}

void CompactPetInteractionLayer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        press(1, event);
    event->accept();
}

void CompactPetInteractionLayer::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of the second press, so a double click reaches the gesture as
    // press 1, release, press 2, release.
    if (event->button() == Qt::LeftButton)
        press(2, event);
    event->accept();
}

void CompactPetInteractionLayer::mouseMoveEvent(QMouseEvent *event)
{
    if (!event->buttons().testFlag(Qt::LeftButton))
        return;
    const QPoint pointer = event->globalPosition().toPoint();
    // Without an origin from the gesture the window stays where it is.
    if (const auto origin = m_gesture.moveTo(pointer))
        m_session->follow(*origin, pointer);
}

void CompactPetInteractionLayer::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button during a left drag must not end the drag.
    if (event->button() != Qt::LeftButton)
        return;
    m_session->release();
    m_gesture.release();
}

QMenu *CompactPetInteractionLayer::buildContextMenu()
{
    auto *menu = KitMenus::menu(this);
    // Each call builds a new menu that deletes itself on closing, so the returned pointer must not
    // be kept beyond that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *close = menu->addAction(KitIcons::icon(u"xmark.circle"_s, KitMenus::textColour(), 16),
                                     u"关闭人物"_s);
    close->setToolTip(u"关闭人物"_s);
    connect(close, &QAction::triggered, this, [this] { m_gesture.close(); });
    return menu;
}

void CompactPetInteractionLayer::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns at once, so the event handler does not wait for the user's choice.
    buildContextMenu()->popup(event->globalPos());
    event->accept();
}
