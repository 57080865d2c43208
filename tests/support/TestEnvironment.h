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

} // namespace TestEnvironment
