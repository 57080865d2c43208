#include "Store/StoreStorage.h"

#include "Foundation/Paths.h"
#include "Foundation/SafeFile.h"
#include "Foundation/Settings.h"
#include "Foundation/StrictJson.h"
#include "Store/DataRecovery.h"
#include "Store/StoreLog.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

StoreStorage::StoreStorage(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    noteSettingsNotAFile();
    recoverDamagedSettings();
    // Folders an older version (or the umask) left open to every local user.
    for (const QString &folder : QStringList{QFileInfo(m_settings.filePath()).absolutePath(), Paths::dataDirectory(),
                                             Paths::dataDirectory() + u"/recovery"_s})
        SafeFile::narrowToOwner(folder);
    SafeFile::narrowToOwner(m_settings.filePath());
    setAsideOversizedValues();
}

void StoreStorage::noteSettingsNotAFile()
{
    const Settings::Opening &opening = m_settings.opening();
    for (const Settings::Displaced &displaced : opening.displaced) {
        m_settingsUnsound = true;
        const bool isFile = displaced.path == m_settings.filePath();
        QString message = (isFile ? u"设置文件 "_s : u"设置文件的锁 "_s) + displaced.path + u" 不是普通文件，没有读取"_s;
        if (displaced.movedTo.isEmpty())
            message += u"，也没能移开；这次的改动只保留在内存中。"_s;
        else if (!isFile)
            message += u"，已移到 "_s + displaced.movedTo + u"。"_s;
        else
            message += u"，已移到 "_s + displaced.movedTo
                + (opening.restored ? u"；已用上次正常启动时的副本恢复。"_s : u"；没有可恢复的副本，设置从头开始。"_s);
        noteAtStart(message);
    }
}

void StoreStorage::recoverDamagedSettings()
{
    const Settings::Recovery recovery = m_settings.recoverDamagedFile();
    if (!recovery.damaged)
        return;
    m_settingsUnsound = true;
    QString message;
    if (recovery.restored)
        message = u"设置文件已损坏，已用上次正常启动时的副本恢复，之后的改动可能丢失；损坏的文件已备份到 "_s
            + recovery.damagedCopy + u"。"_s;
    else if (!recovery.damagedCopy.isEmpty())
        message = u"设置文件已损坏，损坏处之后的设置无法读取，也没有可恢复的副本；原文件已备份到 "_s
            + recovery.damagedCopy + u"。"_s;
    else
        message = u"设置文件已损坏，损坏处之后的设置无法读取，原文件也没能备份。"_s;
    noteAtStart(message);
}

void StoreStorage::setAsideOversizedValues()
{
    bool removed = false;
    for (const QString &name : m_settings.storedNames()) {
        const QVariant stored = m_settings.rawNamed(name);
        const qint64 size = Settings::storedSize(stored);
        if (size <= Settings::sizeLimit(QLatin1StringView(name.toLatin1())))
            continue;
        // Every commit rewrites the whole file: a value this large would
        // make each one slow. It moves out, whole.
        const QString copy = DataRecovery::preserveNamed(name, stored);
        const QString amount = QString::number(double(size) / (1024 * 1024), 'f', 1) + u" MB"_s;
        if (copy.isEmpty()) {
            m_settingsUnsound = true;
            noteAtStart(u"设置项 "_s + name + u" 大得不合常理（"_s + amount + u"），备份副本没能写入，暂时保留在设置文件中。"_s);
            continue;
        }
        m_settings.removeNamed(name);
        m_setAside.insert(name);
        removed = true;
        m_settingsUnsound = true;
        noteAtStart(u"设置项 "_s + name + u" 大得不合常理（"_s + amount + u"），原内容已备份到 "_s + copy
                    + u"，设置文件中不再保留它。"_s);
    }
    if (removed)
        commitSettings();
}

void StoreStorage::noteAtStart(const QString &message)
{
    m_dataRecoveryMessages.append(message);
    emit dataRecoveryMessagesChanged();
}

void StoreStorage::keepLastGoodCopy()
{
    if (m_settingsUnsound)
        return;
    if (!refreshLastGoodCopy())
        qCDebug(lcStore) << "no last good copy of the settings taken";
}

void StoreStorage::guardRecords(const SettingKey &key, RecordCount count)
{
    m_guarded.append({&key, std::move(count)});
}

void StoreStorage::removedByUser(const SettingKey &key, qsizetype count)
{
    if (count <= 0)
        return;
    m_removedByUser[QString(key.name)] += count;
    m_removalsToCopy.insert(QString(key.name));
}

bool StoreStorage::refreshLastGoodCopy()
{
    if (m_storageError || m_settings.hasPendingChanges())
        return false;
    for (const Guarded &guarded : std::as_const(m_guarded)) {
        const std::optional<QByteArray> copy = lastGoodData(*guarded.key);
        const std::optional<QByteArray> stored = m_settings.readData(*guarded.key);
        // Most starts find the list as the copy has it: nothing to decode.
        if (!copy || copy == stored)
            continue;
        const std::optional<qsizetype> copied = guarded.count(*copy);
        if (!copied)
            continue;
        const qsizetype kept = stored ? guarded.count(*stored).value_or(0) : 0;
        // A start that merely failed to find records must not make the
        // copy forget them too.
        const QString name(guarded.key->name);
        if (kept + m_removedByUser.value(name) < *copied) {
            qCDebug(lcStore).noquote() << name << u"holds" << kept << u"records where the last good copy has"
                                       << *copied << u"- the copy is kept";
            return false;
        }
    }
    if (!m_settings.keepLastGoodCopy())
        return false;
    m_removalsToCopy.clear();
    return true;
}

std::optional<QByteArray> StoreStorage::lastGoodData(const SettingKey &key) const
{
    const QVariant copy = m_settings.lastGoodValue(key);
    if (copy.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return copy.toByteArray();
}

bool StoreStorage::commitSettings()
{
    const bool written = m_settings.commit();
    if (written)
        m_commitRetry.reset();
    else if (!m_commitRetry)
        m_commitRetry = Clock::current().schedule(kCommitRetryDelay, [this] {
            // The handle goes before the attempt, which may need a new one.
            auto finished = std::move(m_commitRetry);
            commitSettings();
        });
    setProblem(Problem::settingsWrite,
               written ? std::nullopt
                       : std::optional(u"设置无法写入磁盘（"_s + m_settings.lastError()
                                       + u"），改动仍保留在内存中，下次保存时会重试。"_s));
    return written;
}

void StoreStorage::setProblem(Problem problem, std::optional<QString> message)
{
    if (message)
        m_problems.insert(problem, *message);
    else
        m_problems.remove(problem);
    std::optional<QString> text;
    if (!m_problems.isEmpty())
        text = QStringList(m_problems.values()).join(u'\n');
    if (text == m_storageError)
        return;
    m_storageError = std::move(text);
    emit storageErrorChanged();
}

void StoreStorage::writeEncoded(const SettingKey &key, Problem problem, const QString &unencodable,
                                const std::function<QByteArray()> &encode)
{
    QByteArray data;
    try {
        data = encode();
    } catch (const Json::EncodeError &error) {
        qCDebug(lcStore).noquote() << key.name << u"not written, it cannot be encoded:" << error.what();
        setProblem(problem, unencodable);
        return;
    }
    setProblem(problem, std::nullopt);
    m_settings.setData(key, data);
    if (commitSettings() && m_removalsToCopy.contains(QString(key.name)))
        refreshLastGoodCopy();
}

void StoreStorage::noteUnreadable(const SettingKey &key, const QString &what, const QString &whenOverwritten)
{
    noteKeptAside(key, what + u"无法读取"_s, whenOverwritten);
}

void StoreStorage::noteKeptAside(const SettingKey &key, const QString &problem, const QString &whenOverwritten)
{
    m_settingsUnsound = true;
    const QString copy = DataRecovery::preserve(key, m_settings.raw(key));
    const QString message = copy.isEmpty()
        ? QString(problem + u"，备份副本也没能写入；在你"_s + whenOverwritten + u"之前不会覆盖原来的内容。"_s)
        : QString(problem + u"，原内容已备份到 "_s + copy + u"；在你"_s + whenOverwritten + u"之前不会覆盖它。"_s);
    noteAtStart(message);
}

bool StoreStorage::restoreFromLastGood(const SettingKey &key, const QString &what, const QByteArray &value,
                                       qsizetype records)
{
    const bool missing = !m_settings.contains(key);
    // What the key holds is only replaced once it is safe elsewhere.
    const QString aside = missing ? QString() : DataRecovery::preserve(key, m_settings.raw(key));
    if (!missing && aside.isEmpty())
        return false;
    m_settingsUnsound = true;
    m_settings.setData(key, value);
    commitSettings();
    const QString restored = u"已用上次正常启动时的副本恢复 "_s + QString::number(records) + u" 条，之后的改动可能丢失"_s;
    noteAtStart(missing ? QString(u"设置文件中找不到"_s + what + u"，"_s + restored + u"。"_s)
                        : QString(what + u"无法读取，"_s + restored + u"；原内容已备份到 "_s + aside + u"。"_s));
    return true;
}
