#pragma once

#include <QString>

#include <optional>

// The brokerage key pair, in an owner-only file in the application's data
// folder (never in the settings). Plain results, no errors.
namespace TallypupCredentialStore {

struct Credentials {
    QString apiKey;
    QString apiSecret;
    bool operator==(const Credentials &other) const = default;
};

inline constexpr QLatin1StringView fileName{"market-data-credentials.json"};

// The folder and the file path.
QString directoryPath();
QString filePath();

// Nothing when the file is missing, unreadable or not two strings.
std::optional<Credentials> load();

// The same, and whether something other than a regular file (a FIFO) stood
// in the file's place; it is never opened for reading, so a start cannot
// hang on it. A file found open to others is narrowed to its owner.
struct Loaded {
    std::optional<Credentials> credentials;
    bool notRegularFile = false;
};
Loaded loadChecked();

// Folder 0700, file 0600 (set on the temporary file before it replaces the
// old one, so nothing can fail after the new file is in place).
bool save(const QString &apiKey, const QString &apiSecret);

// True when the file was deleted or did not exist.
bool remove();

} // namespace TallypupCredentialStore
