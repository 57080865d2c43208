#pragma once

#include "ViewModels/Compact/PetPointerGesture.h"
#include "ViewModels/Shared/TokenGuardedDelay.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <chrono>
#include <optional>

class QWidget;

// One drag of a top-level window, once a press has become a drag. The window
// manager moves the window when it offers to (QWindow::startSystemMove);
// Qt then sees no more mouse events, so the end is found by polling the
// pointer's left button. Otherwise the window follows the origins handed in
// from the host's mouse events, and the host's release ends the drag.
class WindowDragSession final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds releasePollInterval{50};

    explicit WindowDragSession(QWidget *host);

    // Starts the drag unless it runs; the window then follows the pointer.
    // windowOrigin: where the window belongs now; pointerAtPress: where the
    // drag's press was, on the screen.
    void follow(QPoint windowOrigin, QPoint pointerAtPress);
    // The host saw the button go up.
    void release();

    bool isDragging() const { return m_dragging; }
    bool isSystemMove() const { return m_systemMove; }

signals:
    void started();
    // Where the window manager has moved the window during its move, as
    // polled (Qt is told only when the move ends).
    void systemMoved(QPoint windowOrigin);
    // Once per drag, whichever way it ended.
    void finished();

private:
    void pollRelease();
    void finish();
    void releaseForQt();

    QPointer<QWidget> m_host;
    bool m_dragging = false;
    bool m_systemMove = false;
    std::optional<QPoint> m_polledOrigin;
    TokenGuardedDelay m_releasePoll;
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
