#include "Platform/UrlOpener.h"

#include "Platform/PlatformLog.h"

#include <QDesktopServices>
#include <QProcess>

namespace UrlOpener {

bool open(const QUrl &url)
{
    const QString opener = qEnvironmentVariable("TALLYPUP_URL_OPENER");
    const bool opened = opener.isEmpty() ? QDesktopServices::openUrl(url)
                                         : QProcess::startDetached(opener, {url.toString(QUrl::FullyEncoded)});
    if (!opened)
        qCDebug(lcPlatform) << "could not open" << url;
    return opened;
}

} // namespace UrlOpener
