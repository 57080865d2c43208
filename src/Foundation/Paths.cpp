#include "Foundation/Paths.h"

#include <QStandardPaths>

namespace Paths {

namespace {
QString under(QStandardPaths::StandardLocation location)
{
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

} // namespace Paths
