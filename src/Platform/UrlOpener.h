#pragma once

#include <QUrl>

// Opens a web address with the desktop's handler (the user's browser).
// When TALLYPUP_URL_OPENER names a program, that program is started with the
// address as its one argument instead, so tests can see what would have
// been opened without a browser.
namespace UrlOpener {

// False when nothing could be started.
bool open(const QUrl &url);

} // namespace UrlOpener
