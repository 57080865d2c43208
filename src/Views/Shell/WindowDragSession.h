#pragma once

#include "ViewModels/Compact/PetPointerGesture.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

// One drag of a top-level window, once a press has become a drag. The
// program moves the window itself, to the origins handed in from the host's
// mouse events, each kept whole on the usable area of the screen under the
// pointer; the host's release ends it. The drag is never handed to the window
// manager's move (_NET_WM_MOVERESIZE): window managers act on a window they
// move at a screen edge (openbox's edge warp, KWin's desktop switch) and flip
// the user's workspace, and Qt, which then never sees the release, ignores
// the pointer leaving its windows until the next click.
class WindowDragSession final : public QObject {
    Q_OBJECT
public:
    explicit WindowDragSession(QWidget *host);

    // Starts the drag unless it runs, and moves the window. windowOrigin:
    // where the drag puts it; pointer: where the pointer is, on the screen.
    void follow(QPoint windowOrigin, QPoint pointer);
    // The host saw the button go up.
    void release();

    bool isDragging() const { return m_dragging; }

signals:
    void started();
    // Once per drag.
    void finished();

private:
    QPointer<QWidget> m_host;
    bool m_dragging = false;
};

// A widget's own empty area as a handle that drags its window: a press that
// moves 3 px becomes a drag; clicks do nothing. The widget's children keep
// their own mouse handling.
class WindowDragArea final : public QObject {
    Q_OBJECT
public:
    explicit WindowDragArea(QWidget *area);

    WindowDragSession *session() const { return m_session; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowDragTracker m_tracker;
    WindowDragSession *m_session;
};
