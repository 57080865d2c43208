#include "Foundation/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace SafeFile {

bool write(const QString &path, const QByteArray &bytes, const Options &options, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QString directory = QFileInfo(path).absolutePath();
    if (options.createDirectory && !QDir().mkpath(directory))
        return fail(QStringLiteral("cannot create ") + directory);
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
