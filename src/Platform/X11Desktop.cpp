#include "Platform/X11Desktop.h"

#include "Platform/X11Connection.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace X11Connection {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    return screens.rem ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace X11Connection

namespace X11Desktop {

using X11Connection::connection;
using X11Connection::rootWindow;

namespace {

// Atoms live as long as the display connection, which is the program's one.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    static QHash<QByteArray, xcb_atom_t> known;
    const QByteArray key(name);
    if (const auto it = known.constFind(key); it != known.cend())
        return *it;
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(key.size()), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    if (found != XCB_ATOM_NONE)
        known.insert(key, found);
    return found;
}

quint32 currentDesktop(xcb_connection_t *c, xcb_window_t root)
{
    const xcb_atom_t current = atom(c, "_NET_CURRENT_DESKTOP");
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, current, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    quint32 desktop = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        desktop = *static_cast<const quint32 *>(xcb_get_property_value(reply));
    std::free(reply);
    return desktop;
}

void sendToWindowManager(xcb_connection_t *c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                         std::initializer_list<quint32> data)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    int i = 0;
    for (quint32 value : data)
        event.data.data32[i++] = value;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

} // namespace

std::optional<quint32> activeWindow()
{
    xcb_connection_t *c = connection();
    if (!c)
        return std::nullopt;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, rootWindow(c), atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::optional<quint32> active;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        active = *static_cast<const quint32 *>(xcb_get_property_value(reply));
    std::free(reply);
    if (active == 0u)
        active.reset();
    return active;
}

void activate(quint32 window)
{
    xcb_connection_t *c = connection();
    if (!c || window == 0)
        return;
    // Source 2: a request on the user's behalf, which the window manager does not weigh against focus stealing.
    sendToWindowManager(c, rootWindow(c), window, atom(c, "_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, 0});
    xcb_flush(c);
}

void focusUnmanaged(QWindow *window)
{
    if (!window)
        return;
    xcb_connection_t *c = connection();
    if (!c || !window->handle()) {
        window->requestActivate();
        return;
    }
    // To nothing when it goes, not to whatever lies under the pointer: the
    // window manager then hands the keyboard on.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_NONE, xcb_window_t(window->winId()), XCB_CURRENT_TIME);
    xcb_flush(c);
}

bool leftButtonPressed()
{
    if (xcb_connection_t *c = connection()) {
        xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, rootWindow(c)), nullptr);
        if (reply) {
            const bool pressed = reply->mask & XCB_BUTTON_MASK_1;
            std::free(reply);
            return pressed;
        }
    }
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

namespace {

constexpr quint32 allWorkspaces = 0xFFFFFFFFu;

bool isMapped(xcb_connection_t *c, xcb_window_t id)
{
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    return mapped;
}

void requestWorkspace(xcb_connection_t *c, xcb_window_t id, bool onAll)
{
    const xcb_window_t root = rootWindow(c);
    const xcb_atom_t desktopAtom = atom(c, "_NET_WM_DESKTOP");
    const quint32 desktop = onAll ? allWorkspaces : currentDesktop(c, root);
    if (isMapped(c, id)) {
        // A managed window's workspace is the window manager's to change, on
        // request (source 1: an application); what it then writes is its answer.
        sendToWindowManager(c, root, id, desktopAtom, {desktop, 1});
        sendToWindowManager(c, root, id, atom(c, "_NET_WM_STATE"),
                            {onAll ? 1u : 0u, atom(c, "_NET_WM_STATE_STICKY"), 0, 1});
    } else {
        // Read by the window manager when it takes the window.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktopAtom, XCB_ATOM_CARDINAL, 32, 1, &desktop);
    }
    xcb_flush(c);
}

std::optional<quint32> workspaceOf(xcb_connection_t *c, xcb_window_t id)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<quint32> desktop;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        desktop = *static_cast<const quint32 *>(xcb_get_property_value(reply));
    std::free(reply);
    return desktop;
}

// Windows meant for every workspace, put back there when the window manager
// moves them to one. Their property changes reach the program anyway: Qt
// listens to its windows' properties.
class WorkspaceWatch final : public QAbstractNativeEventFilter {
public:
    static WorkspaceWatch &instance()
    {
        // Never destroyed: the event dispatcher it is installed in may be gone by then.
        static auto *watch = new WorkspaceWatch;
        return *watch;
    }

    void want(QWindow *window, bool onAll)
    {
        m_windows.removeIf([window](const Watched &w) { return !w.window || w.window == window; });
        if (onAll)
            m_windows.append({window, xcb_window_t(window->winId()), 0});
        if (!m_installed && !m_windows.isEmpty()) {
            if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
                dispatcher->installNativeEventFilter(this);
                m_installed = true;
            }
        }
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_property_notify_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        xcb_connection_t *c = connection();
        if (!c || (event->atom != atom(c, "_NET_WM_DESKTOP") && event->atom != atom(c, "_NET_WM_STATE")))
            return false;
        const bool watched = std::any_of(m_windows.cbegin(), m_windows.cend(),
                                         [event](const Watched &w) { return w.window && w.id == event->window; });
        // A flip sends several changes at once: one look after them all.
        if (watched && !m_check.isActive())
            m_check.start();
        return false;
    }

private:
    struct Watched {
        QPointer<QWindow> window;
        xcb_window_t id;
        // Requests in a row that the window manager answered with one workspace.
        int refused;
    };
    // A window manager that keeps one workspace is asked this many times, not forever.
    static constexpr int mostRequestsInARow = 3;

    WorkspaceWatch()
    {
        m_check.setSingleShot(true);
        m_check.setInterval(30);
        QObject::connect(&m_check, &QTimer::timeout, &m_check, [this] { restore(); });
    }

    void restore()
    {
        xcb_connection_t *c = connection();
        if (!c)
            return;
        for (Watched &w : m_windows) {
            if (!w.window || !w.window->isVisible())
                continue;
            const std::optional<quint32> desktop = workspaceOf(c, w.id);
            if (!desktop || *desktop == allWorkspaces) {
                w.refused = 0;
                continue;
            }
            if (w.refused >= mostRequestsInARow)
                continue;
            ++w.refused;
            requestWorkspace(c, w.id, true);
        }
    }

    QList<Watched> m_windows;
    QTimer m_check;
    bool m_installed = false;
};

} // namespace

void setOnAllWorkspaces(QWindow *window, bool onAll)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    WorkspaceWatch::instance().want(window, onAll);
    requestWorkspace(c, xcb_window_t(window->winId()), onAll);
}

void setSkipTaskbarAndPager(QWindow *window, bool skip)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t taskbar = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t pager = atom(c, "_NET_WM_STATE_SKIP_PAGER");
    if (isMapped(c, id)) {
        // A managed window's states are the window manager's to change, on request.
        sendToWindowManager(c, rootWindow(c), id, state, {skip ? 1u : 0u, taskbar, pager, 1});
    } else {
        // Read when the window manager takes the window; Qt keeps what it finds there.
        QList<xcb_atom_t> states;
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
        if (reply && reply->format == 32) {
            const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
            for (int i = 0; i < count; ++i) {
                if (values[i] != taskbar && values[i] != pager)
                    states.append(values[i]);
            }
        }
        std::free(reply);
        if (skip)
            states << taskbar << pager;
        if (states.isEmpty())
            xcb_delete_property(c, id, state);
        else
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, quint32(states.size()),
                                states.constData());
    }
    xcb_flush(c);
}

void setResizeFill(QWindow *window, const QColor &fill)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    // A pixel of the window's visual: premultiplied ARGB, or RGB alone without alpha.
    QRgb pixel = qPremultiply(fill.rgba());
    if (!window->format().hasAlpha())
        pixel &= 0x00ffffffu;
    // In the order of their bits: the background pixel, then the bit gravity.
    const quint32 values[] = {quint32(pixel), XCB_GRAVITY_BIT_FORGET};
    xcb_change_window_attributes(c, xcb_window_t(window->winId()), XCB_CW_BACK_PIXEL | XCB_CW_BIT_GRAVITY, values);
    xcb_flush(c);
}

void completeStartup(const QByteArray &startupId)
{
    xcb_connection_t *c = connection();
    if (!c || startupId.isEmpty())
        return;
    // The startup-notification message: "remove: ID=…", NUL-terminated, in
    // pieces of 20 bytes, the first as _NET_STARTUP_INFO_BEGIN.
    QByteArray id;
    for (const char byte : startupId) {
        if (byte == ' ' || byte == '"' || byte == '\\')
            id.append('\\');
        id.append(byte);
    }
    const QByteArray message = "remove: ID=" + id + '\0';
    const xcb_window_t root = rootWindow(c);
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = root;
    event.type = atom(c, "_NET_STARTUP_INFO_BEGIN");
    for (qsizetype sent = 0; sent < message.size(); sent += 20) {
        if (sent > 0)
            event.type = atom(c, "_NET_STARTUP_INFO");
        std::memset(event.data.data8, 0, sizeof(event.data.data8));
        std::memcpy(event.data.data8, message.constData() + sent, size_t(std::min<qsizetype>(20, message.size() - sent)));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
    }
    xcb_flush(c);
}

} // namespace X11Desktop
