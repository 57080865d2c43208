#pragma once

#include "Foundation/SettingsKeys.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// The user settings file (INI, under Paths::settingsFile()). Reads are typed
// and strict: a value of the wrong kind reads as absent, so one bad entry
// never takes its neighbours down. Writes stay in memory until commit(),
// which syncs and checks the result; a failed commit keeps them pending and
// the next commit tries again, so nothing is lost while the disk is unwritable.
class Settings {
public:
    explicit Settings(QString filePath);
    ~Settings();
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    // The process-wide settings at Paths::settingsFile().
    static Settings &shared();
    // Drops the shared instance so the next shared() reopens (tests move XDG dirs).
    static void resetShared();

    QString filePath() const { return m_filePath; }
    // The last good copy of the file: the file as it was the last time the
    // store took it whole (see StoreStorage).
    QString lastGoodPath() const { return m_filePath + QStringLiteral(".last-good"); }

    // What opening found. A damaged file (cut short, or with a line that
    // swallows or hides the keys after it) is kept beside it under a name of
    // its own and, when there is a last good copy, that copy takes its place.
    // A file that is gone while its copy is there gives way to the copy too.
    struct Recovery {
        bool damaged = false;
        bool missing = false;
        bool restored = false;
        // Where the damaged file went; empty when it could not be kept.
        QString damagedCopy;
    };
    Recovery recoverDamagedFile();
    // What stood at the file's path or its lock's and was not a regular file
    // (a FIFO, a folder): moved aside unread, since Qt's reader would wait on
    // a FIFO for good. When it cannot be moved, this run keeps its settings
    // in memory and every commit fails.
    struct Displaced {
        QString path;
        // Empty when it could not be moved.
        QString movedTo;
    };
    struct Opening {
        QList<Displaced> displaced;
        // The last good copy took the place of what stood at the file's path.
        bool restored = false;
    };
    const Opening &opening() const { return m_opening; }
    // Copies the file, when it reads whole, to lastGoodPath(), without the
    // key `leftOut` when one is given.
    bool keepLastGoodCopy(const SettingKey *leftOut = nullptr);
    // The key's value in the last good copy, when that copy reads whole;
    // invalid otherwise. The copy is read once, when first needed.
    QVariant lastGoodValue(const SettingKey &key) const;
    // Whether the bytes of a settings file read whole: every line one that
    // the file's reader took as a key (compared as the reader decodes key
    // names, so an escaped or unknown key is no damage), no key of ours
    // hidden under a heading, and the last line ended.
    static bool readsWhole(const QByteArray &bytes, const QStringList &keysRead);

    // Every stored key name, known or not, and the stored size of its value
    // in bytes. For setting aside values no key of ours can sanely hold.
    QStringList storedNames() const;
    static qint64 storedSize(const QVariant &value);
    // The largest value a key may hold; unknown names get little room.
    static qint64 sizeLimit(QLatin1StringView name);
    QVariant rawNamed(const QString &name) const;
    void removeNamed(const QString &name);

    // While one lives, a value that does not read is not logged (it is
    // only being checked; whoever reads it next says so).
    class QuietReads {
    public:
        explicit QuietReads(const Settings &settings) : m_settings(settings) { m_settings.m_quiet = true; }
        ~QuietReads() { m_settings.m_quiet = false; }
        QuietReads(const QuietReads &) = delete;
        QuietReads &operator=(const QuietReads &) = delete;

    private:
        const Settings &m_settings;
    };

    bool contains(const SettingKey &key) const;
    // The raw stored value; invalid when absent.
    QVariant raw(const SettingKey &key) const;

    std::optional<bool> readBool(const SettingKey &key) const;
    std::optional<qint64> readInteger(const SettingKey &key) const;
    std::optional<double> readDouble(const SettingKey &key) const;
    std::optional<QString> readString(const SettingKey &key) const;
    std::optional<QStringList> readStringList(const SettingKey &key) const;
    std::optional<QByteArray> readData(const SettingKey &key) const;

    // The key's declared default when absent or unreadable.
    bool boolOrDefault(const SettingKey &key) const;
    qint64 integerOrDefault(const SettingKey &key) const;
    double doubleOrDefault(const SettingKey &key) const;
    QString stringOrDefault(const SettingKey &key) const;

    void setBool(const SettingKey &key, bool value);
    void setInteger(const SettingKey &key, qint64 value);
    // Refuses (returns false, writes nothing) a non-finite or insane number.
    bool setDouble(const SettingKey &key, double value);
    void setString(const SettingKey &key, const QString &value);
    void setStringList(const SettingKey &key, const QStringList &value);
    void setData(const SettingKey &key, const QByteArray &value);
    // A value as another settings file stores it (the last good copy's).
    void setRaw(const SettingKey &key, const QVariant &value);
    void remove(const SettingKey &key);
    // Drops what is staged for the key.
    void discard(const SettingKey &key);

    // Told of every commit: before it, with what is staged (what the
    // observer stages then goes with it), and once it is on disk.
    struct CommitObserver {
        std::function<void(const QHash<QString, std::optional<QVariant>> &staged)> aboutToCommit;
        std::function<void()> committed;
    };
    void setCommitObserver(CommitObserver observer) { m_observer = std::move(observer); }

    // Writes pending changes to disk. False when the file could not be written;
    // the changes stay pending and lastError() says why.
    bool commit();
    bool hasPendingChanges() const { return !m_pending.isEmpty(); }
    QString lastError() const { return m_lastError; }

private:
    void put(const SettingKey &key, std::optional<QVariant> value);
    // The settings file and its folder owner-only.
    void makePrivate() const;
    std::unique_ptr<QSettings> open() const;
    void setAsideWhatIsNoFile();

    struct LastGoodCopy {
        QByteArray bytes;
        QHash<QString, QVariant> values;
    };
    // The last good copy as read whole; none when it is missing or does not read whole.
    const std::optional<LastGoodCopy> &lastGood() const;

    QString m_filePath;
    Opening m_opening;
    // Where the settings live this run when their own path cannot be used.
    std::unique_ptr<QTemporaryDir> m_standIn;
    std::unique_ptr<QSettings> m_settings;
    mutable bool m_lastGoodRead = false;
    mutable std::optional<LastGoodCopy> m_lastGood;
    // Name -> value to write, or nullopt to remove.
    QHash<QString, std::optional<QVariant>> m_pending;
    QString m_lastError;
    CommitObserver m_observer;
    mutable bool m_quiet = false;
};
