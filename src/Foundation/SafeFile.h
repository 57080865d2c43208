#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Whole-file writes through QSaveFile: a reader sees the old file or the
// complete new one, never a torn one.
namespace SafeFile {

struct Options {
    // Applied to the temporary file before the rename, so nothing can fail
    // once the new file is in place. Empty: QSaveFile's defaults.
    QFileDevice::Permissions permissions = {};
    // Create missing parent folders with these permissions (empty: defaults).
    bool createDirectory = true;
    QFileDevice::Permissions directoryPermissions = {};
};

// True when the file was replaced. error (if given) says why not.
bool write(const QString &path, const QByteArray &bytes, const Options &options = {}, QString *error = nullptr);

// Writes a file that must not replace anything: the bytes go to a temporary
// file beside it, which is then renamed to `path` only if no file of that
// name exists (checked by the rename itself, so a file that appears meanwhile
// is never overwritten). A reader never sees a torn file. The new file is
// readable by everyone, writable by its owner.
enum class NewFileResult { written, exists, failed };
NewFileResult writeNew(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Owner-only permissions, for secrets.
inline constexpr QFileDevice::Permissions kOwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kOwnerOnlyDirectory =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace SafeFile
