#pragma once

#include <QLatin1StringView>

// How the desktop knows the program: the installed desktop entry's name
// (without ".desktop"), which is also its icon's name and what notification
// servers and docks match it by. The build sets it (TALLYPUP_APP_ID), so the
// installed files and the program cannot disagree.
namespace AppIdentity {

inline constexpr QLatin1StringView desktopId{TALLYPUP_APP_ID};

} // namespace AppIdentity
