/*
 * Grabs the Escape keys on the X root window and turns their presses into a signal. The
 * constructor looks up the keycodes, grabs each under several lock states and installs a native
 * event filter if any grab held. The filter compares root window events with m_grabbed and emits
 * pressed() on the owner. Without an X connection or an event dispatcher the object stays inert.
 */
#include "Platform/EscapeKey.h"

#include "Platform/PlatformLog.h"
#include "Platform/X11Connection.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QPointer>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr xcb_keysym_t escapeSymbol = 0xff1b;

using X11Connection::connection;
using X11Connection::rootWindow;

// The keys that type Escape in the current layout.
QList<xcb_keycode_t> escapeKeys(xcb_connection_t *c)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    // Both ends count: keycodes 8 to 255 make 248.
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t *reply =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, xcb_keycode_t(first), quint8(count)), nullptr);
    QList<xcb_keycode_t> keys;
    if (!reply)
        return keys;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(reply);
    const int perKey = reply->keysyms_per_keycode;
    // The reply holds perKey symbols for each keycode in turn: with first 8 and perKey 7,
    // symbols[7] is level 0 of keycode 9. The break adds a key once even if several of its levels
    // type Escape.
    for (int key = 0; perKey > 0 && key < count; ++key) {
        for (int level = 0; level < perKey; ++level) {
            if (symbols[key * perKey + level] == escapeSymbol) {
                keys.append(xcb_keycode_t(first + key));
                break;
            }
        }
    }
    std::free(reply);
    return keys;
}

} // namespace

// Escape pressed while another program's window has the keyboard arrives on
// the root window, where Qt has no window to give it to.
class EscapeKeyFilter final : public QAbstractNativeEventFilter {
public:
    explicit EscapeKeyFilter(EscapeKey *owner) : m_owner(owner) { }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !m_owner)
            return false;
        const auto *event = static_cast<const xcb_key_press_event_t *>(message);
        const quint8 type = event->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        xcb_connection_t *c = connection();
        // Events reported on another window are left to Qt, so this program's own windows still
        // get their Escape.
        if (!c || event->event != rootWindow(c))
            return false;
        const bool ours = std::any_of(m_owner->m_grabbed.cbegin(), m_owner->m_grabbed.cend(),
                                      [event](const EscapeKey::Grab &grab) { return grab.key == event->detail; });
        // A release is consumed like a press but not reported.
        if (ours && type == XCB_KEY_PRESS)
            emit m_owner->pressed();
        return ours;
    }

private:
    QPointer<EscapeKey> m_owner;
};

EscapeKey::EscapeKey(QObject *parent)
    : QObject(parent)
{
    xcb_connection_t *c = connection();
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!c || !dispatcher)
        return;
    const xcb_window_t root = rootWindow(c);
    // Caps Lock and Num Lock on or off.
    constexpr quint16 lockStates[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
    for (const xcb_keycode_t key : escapeKeys(c)) {
        // A grab matches its modifiers exactly, so each lock state needs its own. One key gives up
        // to four entries, and Shift+Escape matches none of them.
        for (const quint16 modifiers : lockStates) {
            const xcb_void_cookie_t cookie =
                xcb_grab_key_checked(c, 1, root, modifiers, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t *error = xcb_request_check(c, cookie)) {
                qCDebug(lcPlatform) << "Escape is held by another program: error" << error->error_code;
                std::free(error);
                // One refused combination does not end the loop; the others may still be free.
                continue;
            }
            m_grabbed.append({key, modifiers});
        }
    }
    if (m_grabbed.isEmpty())
        return;
    m_filter = std::make_unique<EscapeKeyFilter>(this);
    dispatcher->installNativeEventFilter(m_filter.get());
}

EscapeKey::~EscapeKey()
{
    // The filter takes itself out of the event dispatcher as it goes.
    m_filter.reset();
    xcb_connection_t *c = connection();
    if (!c || m_grabbed.isEmpty())
        return;
    const xcb_window_t root = rootWindow(c);
    for (const Grab &grab : std::as_const(m_grabbed))
        xcb_ungrab_key(c, grab.key, root, grab.modifiers);
    // xcb only buffers the ungrab requests; the flush sends them.
    xcb_flush(c);
}
