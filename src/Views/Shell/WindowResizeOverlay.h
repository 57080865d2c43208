#pragma once

#include "ViewModels/Shell/WindowResize.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

// The resize handles over the borderless expanded window: strips along the
// edges and squares in the corners, each with its resize cursor. Dragging
// one resizes the window the overlay lies in, within that window's minimum
// and maximum size; the end of a drag is reported. Elsewhere the pointer
// passes through to the dashboard.
class WindowResizeOverlay final : public QWidget {
    Q_OBJECT
public:
    explicit WindowResizeOverlay(std::function<void()> onResizeEnded, QWidget *parent = nullptr);

    static Qt::CursorShape cursorFor(WindowResizeRegion region);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void resizeWindow(QPoint pointer);

    std::function<void()> m_onResizeEnded;
    WindowResizeRegion m_region = WindowResizeRegion::none;
    std::optional<QRect> m_initialWindowFrame;
    std::optional<QPoint> m_initialMouseLocation;
};
