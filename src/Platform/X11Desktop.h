#pragma once

#include <QByteArray>
#include <QColor>

#include <optional>

class QWindow;

// What Qt does not say about the X11 desktop: the pointer's buttons as the X
// server has them, and whether a window shows on every workspace. Off X11
// each call falls back to what Qt knows or does nothing.
namespace X11Desktop {

// The left button is down now, as the X server has it (Qt knows only what
// its own windows were told).
bool leftButtonPressed();

// The window the window manager calls active (_NET_ACTIVE_WINDOW); none off
// X11 or when there is none.
std::optional<quint32> activeWindow();

// Asks the window manager to give the keyboard to this window, as the user's
// own choice; nothing when it is gone.
void activate(quint32 window);

// Gives the keyboard to a window the window manager does not manage (a
// popup card), which a request to the window manager would not reach. Off
// X11, Qt's own activation.
void focusUnmanaged(QWindow *window);

// Shown on every workspace (sticky) or only on the current one. Works before
// and after the window is mapped; the window must have a native handle. A
// window meant for every workspace stays there: a window manager may put it
// on one of them (one that flips workspaces at a screen edge takes a window it
// moves along, openbox and KWin do; the program moves its own windows itself,
// so this is a guard); whenever its _NET_WM_DESKTOP or
// _NET_WM_STATE changes to say so, the request is made again (a few times
// in a row at most, for a window manager that keeps refusing).
void setOnAllWorkspaces(QWindow *window, bool onAll);

// Left out of the taskbar, the window switcher and the pager (a floating
// panel), or listed like any window. Works before and after the window is
// mapped; the window must have a native handle.
void setSkipTaskbarAndPager(QWindow *window, bool skip);

// What the X server shows in the window after it is resized, until the
// program paints it: the fill (see-through by default; black without a
// compositor) rather than the server's own, which flashes white across a dark
// window as it grows. The picture from before is dropped, not kept in the
// window's corner, where it would show at a place it no longer belongs (the
// window moves as it grows) beside unpainted area.
void setResizeFill(QWindow *window, const QColor &fill = Qt::transparent);

// Tells the launcher that the launch with this startup id is complete (its
// busy cursor stops), for a launch that shows no window of its own.
void completeStartup(const QByteArray &startupId);

} // namespace X11Desktop
