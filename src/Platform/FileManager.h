#pragma once

#include <QDBusConnection>
#include <QString>

#include <chrono>
#include <functional>

// Shows a file selected in the desktop's file manager, through the
// freedesktop FileManager1 interface on the session bus (Nautilus, Dolphin,
// Nemo, Thunar, Caja and others implement it). Where no file manager answers,
// the file's folder is opened through the desktop's handler instead
// (UrlOpener, so TALLYPUP_URL_OPENER sees it in tests).
namespace FileManager {

// A file manager that must first be started over D-Bus may take a while.
inline constexpr std::chrono::milliseconds kCallTimeout{10000};

enum class Shown { selected, folderOpened, failed };
using Done = std::function<void(Shown how)>;

// Returns at once; done (if given) runs on the GUI thread when it is decided.
void showItem(const QString &filePath, Done done = {}, QDBusConnection bus = QDBusConnection::sessionBus());

} // namespace FileManager
