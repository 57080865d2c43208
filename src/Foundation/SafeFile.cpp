#include "Foundation/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFile {

namespace {

// What is at path now, following links; none when nothing is there.
std::optional<struct stat> statOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

// A FIFO or socket in the file's place holds nothing and is simply replaced;
// a device, a folder or a link to anything but a regular file is not ours to replace.
bool replaceable(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    if (S_ISLNK(info.st_mode)) {
        const auto target = statOf(path);
        return !target || S_ISREG(target->st_mode);
    }
    return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
}

} // namespace

bool regularOrAbsent(const QString &path)
{
    // A link that leads nowhere counts as nothing.
    const auto info = statOf(path);
    return !info || S_ISREG(info->st_mode);
}

bool makePrivateDirectory(const QString &path)
{
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    while (!statOf(current)) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            return false;
        current = parent;
    }
    // mkdir's mode is only narrowed by the umask, never widened.
    for (const QString &folder : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    const auto made = statOf(path);
    return made && S_ISDIR(made->st_mode);
}

bool narrowToOwner(const QString &path)
{
    struct stat info = {};
    const QByteArray native = QFile::encodeName(path);
    // A link is left alone: what it points to need not be ours.
    if (::lstat(native.constData(), &info) != 0 || S_ISLNK(info.st_mode))
        return true;
    if ((info.st_mode & 077) == 0)
        return true;
    return ::chmod(native.constData(), info.st_mode & 0700) == 0;
}

ReadResult::Outcome openRegular(const QString &path, QFile &file)
{
    // Non-blocking, so a FIFO's open returns at once instead of waiting for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Outcome::missing : ReadResult::Outcome::failed;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadResult::Outcome::notRegularFile;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ReadResult::Outcome::failed;
    }
    return ReadResult::Outcome::read;
}

ReadResult readRegular(const QString &path, qint64 maxBytes)
{
    ReadResult result;
    QFile file;
    result.outcome = openRegular(path, file);
    if (result.outcome != ReadResult::Outcome::read)
        return result;
    if (file.size() > maxBytes) {
        result.outcome = ReadResult::Outcome::tooLarge;
        return result;
    }
    result.bytes = file.read(maxBytes + 1);
    if (result.bytes.size() > maxBytes) {
        result.bytes.clear();
        result.outcome = ReadResult::Outcome::tooLarge;
        return result;
    }
    result.outcome = file.error() == QFileDevice::NoError ? ReadResult::Outcome::read : ReadResult::Outcome::failed;
    return result;
}

bool write(const QString &path, const QByteArray &bytes, const Options &options, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QString directory = QFileInfo(path).absolutePath();
    if (options.createDirectory && !makePrivateDirectory(directory))
        return fail(QStringLiteral("cannot create ") + directory);
    if (!replaceable(path))
        return fail(path + QStringLiteral(" is not a regular file"));
    if (options.directoryPermissions && !QFile::setPermissions(directory, options.directoryPermissions))
        return fail(QStringLiteral("cannot set permissions of ") + directory);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Before any byte is written: the temporary file is what becomes the target.
    if (options.permissions && !file.setPermissions(options.permissions)) {
        file.cancelWriting();
        return fail(QStringLiteral("cannot set permissions of ") + path);
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

NewFileResult writeNew(const QString &path, const QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return NewFileResult::failed;
    };
    if (QFileInfo::exists(path))
        return NewFileResult::exists;
    const QFileInfo target(path);
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        return fail(file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // QFile's rename refuses an existing target (without a window on Linux).
    if (!file.rename(path)) {
        if (QFileInfo::exists(path))
            return NewFileResult::exists;
        return fail(file.errorString());
    }
    file.setAutoRemove(false);
    return NewFileResult::written;
}

} // namespace SafeFile
