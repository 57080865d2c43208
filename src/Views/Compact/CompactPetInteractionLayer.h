#pragma once

#include "ViewModels/Compact/PetPointerGesture.h"

#include <QWidget>

class QMenu;
class Settings;
class WindowDragSession;

// The transparent square over the pet that takes its clicks, double clicks,
// drags and context menu. A press that activates the window is handled like
// any other, so the pet answers while the program is in the background.
class CompactPetInteractionLayer final : public QWidget {
    Q_OBJECT
public:
    CompactPetInteractionLayer(std::function<void()> onClick, std::function<void()> onClose, Settings &settings,
                               QWidget *parent = nullptr);

    const PetPointerGesture &gesture() const { return m_gesture; }
    WindowDragSession *dragSession() const { return m_session; }
    // The menu a secondary click opens: one item, "关闭人物".
    QMenu *buildContextMenu();

signals:
    void hoverChanged(bool hovering);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void press(int clickCount, QMouseEvent *event);

    PetPointerGesture m_gesture;
    WindowDragSession *m_session;
};
