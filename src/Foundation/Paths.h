#pragma once

#include <QString>

#include <optional>

// Where Tallypup keeps its files, following the XDG base directories (and
// their environment overrides, which the tests use).
namespace Paths {

QString configDirectory();   // $XDG_CONFIG_HOME/tallypup
QString settingsFile();      // configDirectory()/tallypup.conf
QString dataDirectory();     // $XDG_DATA_HOME/tallypup: credentials, recovery copies, imported pets
QString cacheDirectory();    // $XDG_CACHE_HOME/tallypup
// The user's downloads folder (XDG_DOWNLOAD_DIR of user-dirs.dirs, else
// ~/Downloads); none when that folder does not exist.
std::optional<QString> downloadsDirectory();
// The user's pictures folder (XDG_PICTURES_DIR, else ~/Pictures); none when
// that folder does not exist.
std::optional<QString> picturesDirectory();
// Where a picture the user makes is saved: the pictures folder; where a home
// has none (or it is the home itself, which is how a user turns it off) but
// has a downloads folder, that one; otherwise the pictures folder, made
// (owner-only). None only when it cannot be made.
std::optional<QString> folderForSavedPictures();

} // namespace Paths
