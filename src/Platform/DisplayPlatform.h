#pragma once

#include <QByteArray>

#include <optional>

// The pet needs a window that stays above others and can be placed where the
// user left it; Wayland gives clients neither, so under a Wayland session the
// program runs on X11 (XWayland), falling back to native Wayland when that is
// missing. A platform the user chose is always kept.
namespace DisplayPlatform {

struct Environment {
    QByteArray qpaPlatform;   // QT_QPA_PLATFORM
    QByteArray sessionType;   // XDG_SESSION_TYPE
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
};

// The QT_QPA_PLATFORM value to set, or none to leave it alone.
std::optional<QByteArray> forcedPlatform(const Environment &environment);

// Applies forcedPlatform() to this process. Call before the application object exists.
void preferX11UnderWayland();

} // namespace DisplayPlatform
