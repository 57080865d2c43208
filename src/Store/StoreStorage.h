#pragma once

#include "Foundation/Clock.h"
#include "Foundation/SettingsKeys.h"
#include "Store/LastGoodCopy.h"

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
    ~StoreStorage() override;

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
    // The same for a list of the user's, without the records the user
    // removed since the copy was taken: what a restore may bring back.
    std::optional<QByteArray> lastGoodRecords(const SettingKey &key) const;
    // Puts `value`, taken from the last good copy, in place of what the key
    // holds: a missing value, or an unreadable one once it is safe in
    // recovery/. dataRecoveryMessages() names `what` and how many `records`
    // came back. False, with nothing changed, when the stored value could
    // not be kept aside.
    bool restoreFromLastGood(const SettingKey &key, const QString &what, const QByteArray &value, qsizetype records);
    // A value the user chose (LastGoodCopy::choices()) whose key is missing,
    // though the user never cleared it, or whose value does not read
    // (`reads` false) takes the last good copy's value, when that reads,
    // and dataRecoveryMessages() names it. True when restored.
    bool restoreChoice(const SettingKey &key, const std::function<bool()> &reads);
    // The user removed these records (by id) of one of their lists. The
    // last good copy is taken again once the list is written, and until
    // then the settings file keeps their ids, so no start takes their
    // absence for damage.
    void removedByUser(const SettingKey &key, const QStringList &ids);
    // The key's value waits to be written (a delayed save): the last good
    // copy waits for it, so it never holds half of an edit.
    void setWritePending(const SettingKey &key, bool pending);
    // Whether the key's value was moved out of the settings at start as far
    // too large: the key is absent now, but its feature must not act as on a
    // first start.
    bool wasSetAside(const SettingKey &key) const { return m_setAside.contains(QString(key.name)); }
    // Something found at start that the user should know of.
    void noteAtStart(const QString &message);
    // The end of a start. After one that met nothing unreadable, the
    // settings file as it is now becomes the copy a damaged file is restored
    // from; from now on the copy follows every change the user makes.
    void keepLastGoodCopy();

signals:
    void storageErrorChanged();
    void dataRecoveryMessagesChanged();

private:
    void noteSettingsNotAFile();
    void recoverDamagedSettings();
    void setAsideOversizedValues();
    void restoreCheckedChoices();
    // "（持仓数据 3 条、交易记录 1 条）": the user's lists the settings now hold.
    QString listsHeld() const;
    // What of the user's may have changed after the copy was taken, as far
    // as the damaged file at `path` still tells.
    QStringList changedAfterCopy(const QString &path) const;
    // "，副本之后的改动可能丢失" when the key changed after the copy was taken.
    QString doubtAbout(const SettingKey &key) const;
    void noteSinceCopy();
    void aboutToCommit(const QHash<QString, std::optional<QVariant>> &staged);
    void committed();
    // Whether the settings file lost records of the user's that the copy
    // holds and the user did not remove.
    bool wouldLoseRecords() const;
    // Takes the settings file as the last good copy when nothing waits to
    // be written and no list of the user's lost records. True when taken.
    bool refreshLastGoodCopy();

    Settings &m_settings;
    std::unique_ptr<Clock::Timer> m_commitRetry;
    QMap<Problem, QString> m_problems;
    std::optional<QString> m_storageError;
    QStringList m_dataRecoveryMessages;
    // The settings read at start held something damaged, unreadable or set aside.
    bool m_settingsUnsound = false;
    QSet<QString> m_setAside;
    // The start is over: commits are the user's (or the program's) changes.
    bool m_started = false;
    // The copy is being taken: its own commits change nothing the copy follows.
    bool m_refreshing = false;
    // The commit under way writes a list or a choice the copy follows.
    bool m_followedInCommit = false;
    LastGoodCopy::SinceCopy m_sinceCopy;
    QSet<QString> m_writesPending;
};
