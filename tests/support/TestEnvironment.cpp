/*
 * Gives a test process a throwaway home by rewriting its environment variables, and reads recorded
 * data and permission bits for the tests. The folder lives in a function-local static, so it lasts
 * until the process exits and is then removed.
 */
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <sys/stat.h>
#include <memory>

namespace TestEnvironment {

namespace {
std::unique_ptr<QTemporaryDir> &homeDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

void isolateUserFolders()
{
    auto &dir = homeDir();
    // A second call makes the new folder first and then deletes the previous one, so paths taken
    // from home() earlier stop being valid.
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tallypup-test-XXXXXX"));
    const QString root = dir->path();
    for (const char *sub : {"config", "data", "cache", "runtime"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
    // A test must never reach out to real services.
    qunsetenv("TALLYPUP_ENDPOINTS");
    qputenv("http_proxy", "");
    qputenv("https_proxy", "");
}

QString home()
{
    // Null until isolateUserFolders() has run.
    return homeDir() ? homeDir()->path() : QString();
}

QString dataPath(const QString &relativePath)
{
    return QStringLiteral(TALLYPUP_TEST_DATA_DIR "/") + relativePath;
}

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray dataFile(const QString &relativePath)
{
    QFile file(dataPath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

unsigned posixMode(const QString &path)
{
    struct stat info {};
    // The mask drops the file type and the setuid, setgid and sticky bits, leaving 0600 from
    // 0100600.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0u;
}

} // namespace TestEnvironment
