#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Whole-file writes through QSaveFile: a reader sees the old file or the
// complete new one, never a torn one.
namespace SafeFile {

// Owner-only permissions: everything the program keeps is the user's own.
inline constexpr QFileDevice::Permissions kOwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kOwnerOnlyDirectory =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

struct Options {
    // Applied to the temporary file before the rename, so nothing can fail
    // once the new file is in place. Empty: QSaveFile's defaults.
    QFileDevice::Permissions permissions = kOwnerReadWrite;
    // Create missing parent folders (owner-only, whatever the umask).
    bool createDirectory = true;
    // Also set on the file's own folder when it already exists (empty: left alone).
    QFileDevice::Permissions directoryPermissions = {};
};

// True when the file was replaced. error (if given) says why not. Nothing is
// ever written through what stands in the file's place: a FIFO or socket is
// replaced, a device, a folder or a link to anything but a regular file
// makes the write fail.
bool write(const QString &path, const QByteArray &bytes, const Options &options = {}, QString *error = nullptr);

// Creates a folder and any missing parents owner-only (0700), whatever the
// umask; folders that already exist keep their modes.
bool makePrivateDirectory(const QString &path);
// Takes group and other permissions off an existing file or folder; true
// when it is owner-only afterwards (or does not exist).
bool narrowToOwner(const QString &path);

// Whether what stands at path, through a link, is a regular file or nothing
// at all. Looks without opening, so a FIFO there is never waited on.
bool regularOrAbsent(const QString &path);

// Reads a whole regular file without ever blocking: a FIFO, a device or a
// folder in its place is refused before anything is read from it.
struct ReadResult {
    enum class Outcome { read, missing, notRegularFile, tooLarge, failed };
    Outcome outcome = Outcome::failed;
    QByteArray bytes;
};
ReadResult readRegular(const QString &path, qint64 maxBytes);
// Opens a regular file to read as readRegular() does, refusing what it
// refuses before anything is read: `read` when the file is open.
ReadResult::Outcome openRegular(const QString &path, QFile &file);

// Writes a file that must not replace anything: the bytes go to a temporary
// file beside it, which is then renamed to `path` only if no file of that
// name exists (checked by the rename itself, so a file that appears meanwhile
// is never overwritten). A reader never sees a torn file. The new file is
// readable by everyone, writable by its owner.
enum class NewFileResult { written, exists, failed };
NewFileResult writeNew(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace SafeFile
