#pragma once

#include <xcb/xcb.h>

// The program's own display connection, for the X11 parts of this layer.
namespace X11Connection {

// None off X11.
xcb_connection_t *connection();
xcb_window_t rootWindow(xcb_connection_t *c);

} // namespace X11Connection
