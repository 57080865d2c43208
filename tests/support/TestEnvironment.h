#pragma once

#include <QByteArray>
#include <QString>

namespace TestEnvironment {

// Points HOME and the XDG folders at a fresh temporary folder, so no test
// reads or writes the developer's own settings.
void isolateUserFolders();

// The temporary home of this test process.
QString home();

// Reads a file below tests/data.
QByteArray dataFile(const QString &relativePath);
QString dataPath(const QString &relativePath);

// The permission bits of a file or folder (e.g. 0600), 0 when it does not exist.
unsigned posixMode(const QString &path);

} // namespace TestEnvironment
