/*
 * Asks the desktop's file manager over D-Bus to show a file, and opens the file's folder when that
 * fails. showItem() sends the call without blocking, and a watcher turns the reply into the result
 * given to done.
 */
#include "Platform/FileManager.h"

#include "Platform/PlatformLog.h"
#include "Platform/UrlOpener.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QUrl>

namespace FileManager {

namespace {

Shown openFolder(const QString &filePath)
{
    // The parent folder, made absolute: /tmp/a.png gives /tmp.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(filePath).absolutePath());
    return UrlOpener::open(folder) ? Shown::folderOpened : Shown::failed;
}

} // namespace

void showItem(const QString &filePath, Done done, QDBusConnection bus)
{
    auto finish = [done = std::move(done)](Shown how) {
        if (done)
            done(how);
    };
    // Without a bus the fallback runs inside this call, so done is called before showItem()
    // returns.
    if (!bus.isConnected()) {
        finish(openFolder(filePath));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded)} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, int(kCallTimeout.count())));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, filePath, finish = std::move(finish)] {
                         // The watcher has no parent and is still emitting its signal here, so it
                         // is deleted later.
                         watcher->deleteLater();
                         if (!watcher->isError()) {
                             finish(Shown::selected);
                             return;
                         }
                         qCDebug(lcPlatform) << "no file manager showed the file:" << watcher->error().message();
                         finish(openFolder(filePath));
                     });
}

} // namespace FileManager
