/*
 * Turns QStandardPaths locations into the paths the program uses. The config, data and cache paths
 * are only put together as text, without a look at the disk. The user's own folders are checked on
 * every call, and only the choice of a folder for saved pictures may create one.
 */
#include "Foundation/Paths.h"

#include "Foundation/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Paths {

namespace {
QString under(QStandardPaths::StandardLocation location)
{
    // The generic locations carry no application name, so it is added here.
    return QStandardPaths::writableLocation(location) + QStringLiteral("/tallypup");
}
} // namespace

QString configDirectory()
{
    return under(QStandardPaths::GenericConfigLocation);
}

QString settingsFile()
{
    return configDirectory() + QStringLiteral("/tallypup.conf");
}

QString dataDirectory()
{
    return under(QStandardPaths::GenericDataLocation);
}

QString cacheDirectory()
{
    return under(QStandardPaths::GenericCacheLocation);
}

std::optional<QString> downloadsDirectory()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

std::optional<QString> picturesDirectory()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

std::optional<QString> folderForSavedPictures()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Compared as files, not as text, so another spelling of the home path still matches.
    const bool turnedOff = pictures.isEmpty() || QFileInfo(pictures) == QFileInfo(QDir::homePath());
    if (!turnedOff && QFileInfo(pictures).isDir())
        return pictures;
    if (const std::optional<QString> downloads = downloadsDirectory())
        return downloads;
    if (pictures.isEmpty())
        return std::nullopt;
    // Only the home folder itself can still pass here: any other existing folder was returned
    // above.
    if (QFileInfo(pictures).isDir())
        return pictures;
    // Fails too when a plain file has the folder's name.
    if (!SafeFile::makePrivateDirectory(pictures))
        return std::nullopt;
    return pictures;
}

} // namespace Paths
