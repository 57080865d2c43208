/*
 * Reports pointer presses anywhere on the X display from XInput 2 raw events. Each PointerPresses
 * registers with one shared RawPressFilter, which selects the events for the first watcher and
 * deselects them after the last. The filter picks raw presses out of Qt's native event stream,
 * asks the server where the pointer is and emits pressed() on each watcher. If registering fails,
 * the instance stays unwatched and its destructor leaves the filter alone.
 */
#include "Platform/PointerPresses.h"

#include "Platform/X11Connection.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QScreen>

#include <xcb/xcbext.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// From the XInput 2 protocol; Qt has the library, we have no headers for it.
constexpr quint8 selectEventsOpcode = 46;
constexpr quint16 rawButtonPress = 15;
constexpr quint16 allMasterDevices = 1;

// xcb looks the extension up through this object and keeps its own id in it, so it is one shared,
// writable variable.
xcb_extension_t inputExtension = {"XInputExtension", 0};

using X11Connection::connection;
using X11Connection::rootWindow;

// XISelectEvents on the root window for the master pointers: raw presses, or nothing.
bool selectRawPresses(xcb_connection_t *c, bool select)
{
    // The request as it goes over the wire, header and one event mask together. The static_assert
    // guards the layout. xcb fills in the major opcode and the length when sending.
    struct Request {
        quint8 majorOpcode;
        quint8 minorOpcode;
        quint16 length;
        quint32 window;
        quint16 maskCount;
        quint16 pad;
        quint16 device;
        quint16 maskLength;
        quint32 mask;
    } request{};
    static_assert(sizeof(Request) == 20);
    request.window = rootWindow(c);
    request.maskCount = 1;
    request.device = allMasterDevices;
    // Counted in units of four bytes, so one unit covers events 0 to 31.
    request.maskLength = 1;
    // Event 15 is bit 15, which gives 0x8000. An empty mask ends the selection.
    request.mask = select ? 1u << rawButtonPress : 0;
    // xcb_send_request() may use the two entries before the vector it is given, so the data starts
    // at parts[2].
    iovec parts[4];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof(request);
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    const xcb_protocol_request_t protocol{2, &inputExtension, selectEventsOpcode, 1};
    const xcb_void_cookie_t cookie{xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &protocol)};
    xcb_generic_error_t *error = xcb_request_check(c, cookie);
    std::free(error);
    return error == nullptr;
}

} // namespace

// The one filter of the program's display connection: presses go to every
// live instance; the events are ours alone, Qt never asked for them.
class RawPressFilter final : public QAbstractNativeEventFilter {
public:
    static RawPressFilter &instance()
    {
        // Never destroyed: the event dispatcher it is installed in may be gone by then.
        static auto *filter = new RawPressFilter;
        return *filter;
    }

    bool add(PointerPresses *watcher)
    {
        xcb_connection_t *c = connection();
        if (!c)
            return false;
        // Only the first watcher talks to the server; later ones just join the list. A failure
        // adds nothing, so the next instance tries again.
        if (m_watchers.isEmpty()) {
            const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &inputExtension);
            if (!extension || !extension->present || !selectRawPresses(c, true))
                return false;
            m_opcode = extension->major_opcode;
            // The filter stays installed when the last watcher goes, so a later first watcher must
            // not install it twice.
            if (!m_installed) {
                QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
                m_installed = true;
            }
        }
        m_watchers.append(watcher);
        return true;
    }

    void remove(PointerPresses *watcher)
    {
        if (!m_watchers.removeOne(watcher) || !m_watchers.isEmpty())
            return;
        if (xcb_connection_t *c = connection())
            selectRawPresses(c, false);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_ge_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC || event->extension != m_opcode
            || event->event_type != rawButtonPress)
            return false;
        // The button sits after the device and the time; 4 to 7 are the wheel.
        quint32 button = 0;
        // The fields before the button take 1 + 1 + 2 + 4 + 2 + 2 + 4 = 16 bytes.
        std::memcpy(&button, reinterpret_cast<const char *>(message) + 16, sizeof(button));
        if (button >= 4 && button <= 7)
            return true;
        const std::optional<QPoint> where = pointer();
        if (!where)
            return true;
        // A slot may destroy watchers, which changes m_watchers through remove(). The loop
        // therefore runs over a copy, whose QPointers turn null for those already gone.
        const QList<QPointer<PointerPresses>> watchers(m_watchers.cbegin(), m_watchers.cend());
        for (const QPointer<PointerPresses> &watcher : watchers) {
            if (watcher)
                emit watcher->pressed(*where);
        }
        return true;
    }

private:
    static std::optional<QPoint> pointer()
    {
        xcb_connection_t *c = connection();
        // The position is asked for when the event is handled, which costs a round trip to the
        // server.
        xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, rootWindow(c)), nullptr);
        if (!reply)
            return std::nullopt;
        const QScreen *screen = QGuiApplication::primaryScreen();
        const double ratio = screen && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
        // X counts device pixels: at ratio 2, root_x 1920 becomes 960. The primary screen's ratio
        // is used for the whole display.
        const QPoint where(int(std::lround(reply->root_x / ratio)), int(std::lround(reply->root_y / ratio)));
        std::free(reply);
        return where;
    }

    QList<PointerPresses *> m_watchers;
    quint8 m_opcode = 0;
    bool m_installed = false;
};

PointerPresses::PointerPresses(QObject *parent)
    : QObject(parent)
    , m_watching(RawPressFilter::instance().add(this))
{
}

PointerPresses::~PointerPresses()
{
    if (m_watching)
        RawPressFilter::instance().remove(this);
}
