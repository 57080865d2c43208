#pragma once

#include "Foundation/Clock.h"
#include "Foundation/SettingsKeys.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Settings;

// Where the store's parts write: the settings file (commit and its failure),
// values that cannot be encoded, and stored data that could not be read at
// start. Every part reports here, so one status says what is not on disk.
class StoreStorage final : public QObject {
    Q_OBJECT
public:
    // Problems a later successful write clears, each shown in storageError().
    enum class Problem {
        settingsWrite,
        positionsEncoding,
        tradeRecordsEncoding,
        priceAlertsEncoding,
        currencyRatesEncoding,
        tickBooksWrite,
    };

    // How long after a failed settings write it is tried again on its own,
    // so what waits in memory reaches the disk once it is writable, even if
    // nothing else changes.
    static constexpr std::chrono::seconds kCommitRetryDelay{30};

    // Opens the user's files for a start: a damaged settings file gives way
    // to its last good copy, the files and folders become owner-only, and
    // values far too large for their keys are set aside. Each is said in
    // dataRecoveryMessages().
    explicit StoreStorage(Settings &settings, QObject *parent = nullptr);

    Settings &settings() const { return m_settings; }

    // Why the last write of the settings or of a stored list failed, while it
    // still stands; none when everything the store holds is on disk.
    const std::optional<QString> &storageError() const { return m_storageError; }
    // Stored data that could not be read at start and where its copy went.
    const QStringList &dataRecoveryMessages() const { return m_dataRecoveryMessages; }

    // Writes pending settings now; on failure the writes stay pending,
    // storageError() says so until a later commit succeeds, and one is tried
    // kCommitRetryDelay later.
    bool commitSettings();
    void setProblem(Problem problem, std::optional<QString> message);
    // Stores encode() under key and commits. A value that cannot be encoded
    // leaves the stored one in place and is reported under problem.
    void writeEncoded(const SettingKey &key, Problem problem, const QString &unencodable,
                      const std::function<QByteArray()> &encode);
    // Copies the unreadable value aside and says so in dataRecoveryMessages():
    // "<what> 无法读取…在你<whenOverwritten>之前不会覆盖它。"
    void noteUnreadable(const SettingKey &key, const QString &what, const QString &whenOverwritten);
    // The same for a value kept as it is for another reason, which `problem` says.
    void noteKeptAside(const SettingKey &key, const QString &problem, const QString &whenOverwritten);
    // The key's data in the last good copy of the settings, when it holds some.
    std::optional<QByteArray> lastGoodData(const SettingKey &key) const;
    // Puts `value`, taken from the last good copy, in place of what the key
    // holds: a missing value, or an unreadable one once it is safe in
    // recovery/. dataRecoveryMessages() names `what` and how many `records`
    // came back. False, with nothing changed, when the stored value could
    // not be kept aside.
    bool restoreFromLastGood(const SettingKey &key, const QString &what, const QByteArray &value, qsizetype records);
    // How many records a stored list of the user's holds; none when it does not read.
    using RecordCount = std::function<std::optional<qsizetype>(const QByteArray &)>;
    // Guards a list of the user's records: the last good copy is never taken
    // again from a file whose list holds fewer of them than the copy's,
    // unless the user removed the difference.
    void guardRecords(const SettingKey &key, RecordCount count);
    // The user removed `count` records of a guarded list. Once the list is
    // written, the last good copy is taken again, so a later start that finds
    // them gone does not take their absence for damage.
    void removedByUser(const SettingKey &key, qsizetype count);
    // Whether the key's value was moved out of the settings at start as far
    // too large: the key is absent now, but its feature must not act as on a
    // first start.
    bool wasSetAside(const SettingKey &key) const { return m_setAside.contains(QString(key.name)); }
    // Something found at start that the user should know of.
    void noteAtStart(const QString &message);
    // After a start that met nothing unreadable, the settings file as it is
    // now becomes the copy a damaged file is restored from, unless it lost
    // records of a guarded list.
    void keepLastGoodCopy();

signals:
    void storageErrorChanged();
    void dataRecoveryMessagesChanged();

private:
    void noteSettingsNotAFile();
    void recoverDamagedSettings();
    void setAsideOversizedValues();
    // Takes the settings file as the last good copy when nothing it holds
    // is pending and no guarded list lost records. True when taken.
    bool refreshLastGoodCopy();

    Settings &m_settings;
    std::unique_ptr<Clock::Timer> m_commitRetry;
    QMap<Problem, QString> m_problems;
    std::optional<QString> m_storageError;
    QStringList m_dataRecoveryMessages;
    // The settings read at start held something damaged, unreadable or set aside.
    bool m_settingsUnsound = false;
    QSet<QString> m_setAside;
    struct Guarded {
        const SettingKey *key;
        RecordCount count;
    };
    QList<Guarded> m_guarded;
    // Per guarded key: records the user removed this run.
    QHash<QString, qsizetype> m_removedByUser;
    // Guarded keys whose removals the last good copy does not know yet.
    QSet<QString> m_removalsToCopy;
};
