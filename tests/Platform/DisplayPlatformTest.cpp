/*
 * Checks which platform list is forced for an environment handed in as three values: a Wayland
 * session gets "xcb;wayland", while other sessions and a platform already chosen get nothing.
 */
#include "Platform/DisplayPlatform.h"

#include <gtest/gtest.h>

TEST(DisplayPlatform, waylandSessionsRunOnX11UnlessThePlatformWasChosen)
{
    struct Case {
        DisplayPlatform::Environment environment;
        std::optional<QByteArray> forced;
    };
    // The session type goes first, in any letter case. An empty type with wayland-1 still counts
    // as Wayland, but x11 with wayland-0 does not.
    const Case cases[] = {
        {{"", "wayland", "wayland-0"}, QByteArray("xcb;wayland")},
        {{"", "Wayland", ""}, QByteArray("xcb;wayland")},
        {{"", "", "wayland-1"}, QByteArray("xcb;wayland")},
        {{"wayland", "wayland", "wayland-0"}, std::nullopt},
        {{"offscreen", "wayland", ""}, std::nullopt},
        {{"", "x11", "wayland-0"}, std::nullopt},
        {{"", "tty", ""}, std::nullopt},
        {{"", "", ""}, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DisplayPlatform::forcedPlatform(c.environment), c.forced)
            << c.environment.qpaPlatform.constData() << "|" << c.environment.sessionType.constData() << "|"
            << c.environment.waylandDisplay.constData();
    }
}
