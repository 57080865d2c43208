/*
 * Picks Qt's platform before the application starts: preferX11UnderWayland() reads three variables
 * and forcedPlatform() decides from them alone.
 */
#include "Platform/DisplayPlatform.h"

#include <QtGlobal>

namespace DisplayPlatform {

std::optional<QByteArray> forcedPlatform(const Environment &environment)
{
    if (!environment.qpaPlatform.isEmpty())
        return std::nullopt;
    const QByteArray session = environment.sessionType.toLower();
    // WAYLAND_DISPLAY counts only when the session type is empty: session "x11" with display
    // "wayland-0" gives no forced platform.
    const bool wayland = session == "wayland" || (session.isEmpty() && !environment.waylandDisplay.isEmpty());
    if (!wayland)
        return std::nullopt;
    return QByteArray("xcb;wayland");
}

void preferX11UnderWayland()
{
    const Environment environment{qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY")};
    if (const auto platform = forcedPlatform(environment))
        qputenv("QT_QPA_PLATFORM", *platform);
}

} // namespace DisplayPlatform
