/*
 * Looks after the settings file: repairs what a start finds damaged, gathers the messages about
 * it, and keeps a last good copy in step with later commits. The constructor runs the recovery
 * steps in a fixed order and then registers a commit observer. From then on aboutToCommit notes
 * which followed keys differ from the copy, and committed tries to take a new one. m_sinceCopy,
 * stored under lastGoodPending, ties the two halves together: it tells a later start what was
 * changed, cleared or removed after the copy. Following begins only once keepLastGoodCopy has been
 * called.
 */
#include "Store/StoreStorage.h"

#include "Foundation/Paths.h"
#include "Foundation/SafeFile.h"
#include "Foundation/Settings.h"
#include "Foundation/StrictJson.h"
#include "Store/DataRecovery.h"
#include "Store/StoreLog.h"

#include <QFileInfo>
#include <QSettings>

#include <utility>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace {

const QString kRestored = u"已用上次完整保存的副本恢复"_s;

// Whether the key's stored value reads as its declared kind.
bool readsAsDeclared(const Settings &settings, const SettingKey &key)
{
    const Settings::QuietReads quiet(settings);
    switch (key.type) {
    case SettingType::Bool: return settings.readBool(key).has_value();
    case SettingType::Integer: return settings.readInteger(key).has_value();
    case SettingType::Double: return settings.readDouble(key).has_value();
    // An empty string counts as not readable here, unlike an empty value of the other kinds.
    case SettingType::String: return !settings.readString(key).value_or(QString()).isEmpty();
    case SettingType::StringList: return settings.readStringList(key).has_value();
    case SettingType::JsonData: return settings.readData(key).has_value();
    }
    return false;
}

} // namespace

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
    // Read after the file has been recovered and before the choices are restored: restoreChoice
    // needs to know which choices were cleared on purpose, and doubtAbout which keys changed.
    if (const auto noted = m_settings.readData(Keys::lastGoodPending)) {
        if (auto since = LastGoodCopy::SinceCopy::decode(*noted))
            m_sinceCopy = std::move(*since);
        else
            qCDebug(lcStore) << "what changed since the last good copy does not read; taken as nothing";
    }
    restoreCheckedChoices();
    // Registered last, so the commits made by the recovery steps above are not taken for changes
    // by the user.
    m_settings.setCommitObserver({[this](const auto &staged) { aboutToCommit(staged); }, [this] { committed(); }});
}

StoreStorage::~StoreStorage()
{
    // The observer's callbacks hold this object, while the settings belong to someone else and may
    // commit again later.
    m_settings.setCommitObserver({});
}

void StoreStorage::noteSettingsNotAFile()
{
    const Settings::Opening &opening = m_settings.opening();
    for (const Settings::Displaced &displaced : opening.displaced) {
        // An unsound start keeps keepLastGoodCopy from replacing the copy with what is left of the
        // settings. A later commit may still refresh it, if wouldLoseRecords finds nothing
        // missing.
        m_settingsUnsound = true;
        const bool isFile = displaced.path == m_settings.filePath();
        QString message = (isFile ? u"设置文件 "_s : u"设置文件的锁 "_s) + displaced.path + u" 不是普通文件，没有读取"_s;
        if (displaced.movedTo.isEmpty())
            message += u"，也没能移开；这次的改动只保留在内存中。"_s;
        else if (!isFile)
            message += u"，已移到 "_s + displaced.movedTo + u"。"_s;
        else
            message += u"，已移到 "_s + displaced.movedTo
                + (opening.restored ? u"；"_s + kRestored + u"。"_s : u"；没有可恢复的副本，设置从头开始。"_s);
        noteAtStart(message);
    }
}

void StoreStorage::recoverDamagedSettings()
{
    const Settings::Recovery recovery = m_settings.recoverDamagedFile();
    if (!recovery.damaged && !recovery.missing)
        return;
    m_settingsUnsound = true;
    QString message;
    if (recovery.missing)
        message = recovery.restored ? u"设置文件不见了，"_s + kRestored + listsHeld() + u"。"_s
                                    : u"设置文件不见了，上次完整保存的副本也没能放回原处，设置从头开始。"_s;
    else if (recovery.restored) {
        const QStringList doubtful = changedAfterCopy(recovery.damagedCopy);
        message = u"设置文件已损坏，"_s + kRestored + listsHeld()
            + (doubtful.isEmpty() ? QString() : u"；"_s + doubtful.join(u"、"_s) + u"在副本之后的改动可能丢失"_s)
            + u"；损坏的文件已备份到 "_s + recovery.damagedCopy + u"。"_s;
    } else if (!recovery.damagedCopy.isEmpty())
        message = u"设置文件已损坏，损坏处之后的设置无法读取，也没有可恢复的副本；原文件已备份到 "_s
            + recovery.damagedCopy + u"。"_s;
    else
        message = u"设置文件已损坏，损坏处之后的设置无法读取，原文件也没能备份。"_s;
    noteAtStart(message);
}

// Counts the records of each list that reads in the settings as they are now, so it is called
// after the restore. Lists that do not read are left out, and with none the text is empty.
QString StoreStorage::listsHeld() const
{
    QStringList held;
    for (const LastGoodCopy::UserList &list : LastGoodCopy::userLists()) {
        const auto data = m_settings.readData(*list.key);
        if (const auto ids = data ? list.ids(*data) : std::nullopt)
            held.append(list.name + u' ' + QString::number(ids->size()) + u" 条"_s);
    }
    return held.isEmpty() ? QString() : u"（"_s + held.join(u"、"_s) + u"）"_s;
}

// Names the lists and choices whose latest changes the restored copy may lack. The damaged file's
// own note decides when it can be read; otherwise each value is compared with the restored one. It
// reads that note itself because m_sinceCopy is not loaded yet at this point of the start.
QStringList StoreStorage::changedAfterCopy(const QString &path) const
{
    const QSettings damaged(path, QSettings::IniFormat);
    // The writer keeps the keys in name order, so the reader got past every
    // name before the last one it read.
    QString furthest;
    for (const QString &name : damaged.allKeys()) {
        // Names with a slash belong to sections of their own in an INI file, so they do not show
        // how far the reader got among the plain keys.
        if (!name.contains(u'/') && name > furthest)
            furthest = name;
    }
    // If the last plain name read is "kilo", a missing "beta" was really absent, while a missing
    // "zulu" may lie behind the damage.
    const auto covered = [&](const SettingKey &key) { return QString(key.name) <= furthest; };
    // What the file says it changed after the copy, when it says so.
    std::optional<LastGoodCopy::SinceCopy> since;
    const QString noted(Keys::lastGoodPending.name);
    // A note that is absent although the reader got past its place means nothing had changed,
    // since noteSinceCopy removes an empty one. If it is out of reach or does not decode, since
    // stays empty and the values are compared instead.
    if (damaged.contains(noted))
        since = LastGoodCopy::SinceCopy::decode(damaged.value(noted).toByteArray());
    else if (covered(Keys::lastGoodPending))
        since = LastGoodCopy::SinceCopy();
    // Without a note, a key behind the damage counts as changed, because nothing shows that it was
    // not.
    const auto changed = [&](const SettingKey &key) {
        return since ? since->changed.contains(QString(key.name))
                     : !covered(key) || !LastGoodCopy::sameStored(damaged.value(QString(key.name)), m_settings.raw(key));
    };
    QStringList names;
    for (const LastGoodCopy::UserList &list : LastGoodCopy::userLists()) {
        if (changed(*list.key))
            names.append(list.name);
    }
    // A choice the damage hid is named only as one of the rest.
    bool hidden = false;
    for (const LastGoodCopy::Choice &choice : LastGoodCopy::choices()) {
        const QString title = u"「"_s + choice.title + u"」"_s;
        // The title check in the other branch keeps choices that share a title from being named
        // twice.
        if (!since && !covered(*choice.key))
            hidden = true;
        else if (changed(*choice.key) && !names.contains(title))
            names.append(title);
    }
    if (hidden)
        names.append(u"其他设置"_s);
    return names;
}

// A clause to append to a restore message, empty when the note does not list the key as changed.
QString StoreStorage::doubtAbout(const SettingKey &key) const
{
    return m_sinceCopy.changed.contains(QString(key.name)) ? u"，副本之后的改动可能丢失"_s : QString();
}

void StoreStorage::setAsideOversizedValues()
{
    bool removed = false;
    for (const QString &name : m_settings.storedNames()) {
        const QVariant stored = m_settings.rawNamed(name);
        const qint64 size = Settings::storedSize(stored);
        // The limit depends on the key, so the same size can pass for one name and not for
        // another.
        if (size <= Settings::sizeLimit(QLatin1StringView(name.toLatin1())))
            continue;
        // Every commit rewrites the whole file: a value this large would
        // make each one slow. It moves out, whole.
        const QString copy = DataRecovery::preserveNamed(name, stored);
        // 3670016 bytes read as "3.5 MB".
        const QString amount = QString::number(double(size) / (1024 * 1024), 'f', 1) + u" MB"_s;
        // Without a backup the value stays where it is: a slow file is better than lost content.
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
    // One commit covers all removals, since each commit rewrites the file.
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
    // Set before the check below, so that changes are followed after an unsound start too.
    m_started = true;
    if (m_settingsUnsound)
        return;
    if (!refreshLastGoodCopy())
        qCDebug(lcStore) << "no last good copy of the settings taken";
}

// Records that the user meant these to go. wouldLoseRecords then accepts their absence, and
// lastGoodRecords leaves them out of a restore. Call it before the commit that drops the records;
// otherwise the refresh after that commit finds them missing without a reason and keeps the old
// copy.
void StoreStorage::removedByUser(const SettingKey &key, const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    QSet<QString> &removed = m_sinceCopy.removed[QString(key.name)];
    for (const QString &id : ids)
        removed.insert(id);
    noteSinceCopy();
}

// While any key is in this set, refreshLastGoodCopy takes no copy. Calls are not counted: a single
// false clears the key however often it was set.
void StoreStorage::setWritePending(const SettingKey &key, bool pending)
{
    if (pending)
        m_writesPending.insert(QString(key.name));
    else
        m_writesPending.remove(QString(key.name));
}

// An empty note is removed rather than stored, because changedAfterCopy reads its absence as
// "nothing changed". This does not commit by itself.
void StoreStorage::noteSinceCopy()
{
    if (m_sinceCopy.isEmpty())
        m_settings.remove(Keys::lastGoodPending);
    else
        m_settings.setData(Keys::lastGoodPending, m_sinceCopy.encode());
}

// Compares each staged value the copy follows with the copy's value and extends the note where
// they differ. A staged entry without a value is a removal.
void StoreStorage::aboutToCommit(const QHash<QString, std::optional<QVariant>> &staged)
{
    // The second test skips the commit that refreshLastGoodCopy makes to drop the note, which
    // would otherwise be followed in turn.
    if (!m_started || m_refreshing)
        return;
    bool noted = false;
    for (auto it = staged.cbegin(); it != staged.cend(); ++it) {
        const QString &name = it.key();
        const LastGoodCopy::Choice *choice = LastGoodCopy::choice(name);
        const LastGoodCopy::UserList *list = LastGoodCopy::userList(name);
        if (!choice && !list)
            continue;
        // Set even when the value equals the copy's: a list changed and then set back is still in
        // changed, and this lets committed refresh the copy and clear it.
        m_followedInCommit = true;
        if (LastGoodCopy::sameStored(it->value_or(QVariant()), m_settings.lastGoodValue(choice ? *choice->key : *list->key)))
            continue;
        // Only a name not yet in the note makes it worth writing again; a second change to the
        // same list adds nothing.
        noted |= !m_sinceCopy.changed.contains(name);
        m_sinceCopy.changed.insert(name);
        // A choice set back to none is missing from the file on purpose.
        const bool cleared = choice && !it->has_value();
        // Goes both ways: a cleared choice that gets a new value must leave the set, or
        // restoreChoice would later take its loss for the user's wish.
        if (choice && cleared != m_sinceCopy.cleared.contains(name)) {
            noted = true;
            if (cleared)
                m_sinceCopy.cleared.insert(name);
            else
                m_sinceCopy.cleared.remove(name);
        }
    }
    // Done once after the loop, so the note is encoded at most once per commit.
    if (noted)
        noteSinceCopy();
}

void StoreStorage::committed()
{
    // Only a commit of something the copy follows can bring it up to date:
    // the others leave it as it was, without decoding the lists again.
    if (std::exchange(m_followedInCommit, false) && !m_refreshing && !m_sinceCopy.changed.isEmpty())
        refreshLastGoodCopy();
}

// True when a new copy would drop a record that the old one has and the user did not remove. It
// compares record IDs only, so edited records do not hold the copy back.
bool StoreStorage::wouldLoseRecords() const
{
    for (const LastGoodCopy::UserList &list : LastGoodCopy::userLists()) {
        const QString name(list.key->name);
        const std::optional<QByteArray> copy = lastGoodData(*list.key);
        const std::optional<QByteArray> stored = m_settings.readData(*list.key);
        // Most commits find the list as the copy has it: nothing to decode.
        if (copy && copy == stored)
            continue;
        // A list that no longer reads whole is never what the copy takes.
        std::optional<QStringList> kept;
        // Three cases: a stored list gives its IDs, or none if it does not read; a missing key
        // counts as an empty list; a key holding something other than data leaves kept unset. An
        // unset kept refuses the new copy.
        if (stored)
            kept = list.ids(*stored);
        else if (!m_settings.contains(*list.key))
            kept = QStringList();
        if (!kept)
            return true;
        const std::optional<QStringList> copied = copy ? list.ids(*copy) : std::nullopt;
        // With no readable copy of this list there is nothing to lose by replacing it.
        if (!copied)
            continue;
        // A record the copy holds and the file does not: the user removed
        // it, or a start failed to find it, which the copy must not forget.
        const QSet<QString> held(kept->cbegin(), kept->cend());
        const QSet<QString> removed = m_sinceCopy.removed.value(name);
        for (const QString &id : *copied) {
            // With a, b and c in the copy and a and c in the file, the copy may be replaced if the
            // user removed b, and is kept if not.
            if (!held.contains(id) && !removed.contains(id)) {
                qCDebug(lcStore).noquote() << name << u"no longer holds" << id
                                           << u"which the last good copy has and the user did not remove; the copy is kept";
                return true;
            }
        }
    }
    return false;
}

// Replaces the copy with the current settings and returns false if it stays as it was. It refuses
// while a storage problem is reported, changes are uncommitted or a write is pending, because the
// file then does not hold the whole current state.
bool StoreStorage::refreshLastGoodCopy()
{
    if (m_storageError || m_settings.hasPendingChanges() || !m_writesPending.isEmpty() || wouldLoseRecords())
        return false;
    // The copy leaves out the note of what it does not know yet, which the
    // file drops only once the copy is written.
    if (!m_settings.keepLastGoodCopy(&Keys::lastGoodPending))
        return false;
    // Safe to forget only here, after the copy was written: a refusal above must leave the note
    // intact for the next try.
    m_sinceCopy = {};
    if (m_settings.contains(Keys::lastGoodPending)) {
        // The commit below runs the observer again; the flag stops it from following that commit
        // or starting another refresh.
        m_refreshing = true;
        m_settings.remove(Keys::lastGoodPending);
        m_settings.commit();
        m_refreshing = false;
    }
    return true;
}

std::optional<QByteArray> StoreStorage::lastGoodData(const SettingKey &key) const
{
    const QVariant copy = m_settings.lastGoodValue(key);
    // The type is checked because toByteArray would also convert other kinds, such as a string,
    // and pass them off as list data.
    if (copy.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return copy.toByteArray();
}

// The copy's list without the records the user removed since, so that a restore does not bring
// them back. If the filtering fails, the copy is returned unfiltered.
std::optional<QByteArray> StoreStorage::lastGoodRecords(const SettingKey &key) const
{
    const std::optional<QByteArray> copy = lastGoodData(key);
    const QSet<QString> removed = m_sinceCopy.removed.value(QString(key.name));
    const LastGoodCopy::UserList *list = LastGoodCopy::userList(QString(key.name));
    if (!copy || removed.isEmpty() || !list)
        return copy;
    return list->without(*copy, removed).value_or(*copy);
}

// Writes the staged changes, and on failure reports the problem and schedules another try. Callers
// may ignore the result: the changes stay in memory, and the retry calls this method again until a
// write succeeds.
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

// Sets or clears the message of one kind of problem; the others keep theirs. The messages are
// joined with line breaks into m_storageError, which is empty when no problem is left and which
// also blocks refreshLastGoodCopy.
void StoreStorage::setProblem(Problem problem, std::optional<QString> message)
{
    if (message)
        m_problems.insert(problem, *message);
    else
        m_problems.remove(problem);
    std::optional<QString> text;
    if (!m_problems.isEmpty())
        text = QStringList(m_problems.values()).join(u'\n');
    // Repeated failures with the same text, as from the commit retry, do not signal again.
    if (text == m_storageError)
        return;
    m_storageError = std::move(text);
    emit storageErrorChanged();
}

// Encodes a value, stages it and commits. If encoding throws, the value stored before stays
// untouched and nothing is committed; unencodable is the message shown for it.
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
    // Cleared before the commit, because a problem still reported would keep the refresh after
    // that commit from taking a copy.
    setProblem(problem, std::nullopt);
    m_settings.setData(key, data);
    commitSettings();
}

void StoreStorage::noteUnreadable(const SettingKey &key, const QString &what, const QString &whenOverwritten)
{
    noteKeptAside(key, what + u"无法读取"_s, whenOverwritten);
}

// Backs up a value that cannot be used and tells the user, without changing the stored one. Both
// messages promise that it is not overwritten until the user acts, so callers must hold back their
// own writes of this key until then.
void StoreStorage::noteKeptAside(const SettingKey &key, const QString &problem, const QString &whenOverwritten)
{
    m_settingsUnsound = true;
    const QString copy = DataRecovery::preserve(key, m_settings.raw(key));
    const QString message = copy.isEmpty()
        ? QString(problem + u"，备份副本也没能写入；在你"_s + whenOverwritten + u"之前不会覆盖原来的内容。"_s)
        : QString(problem + u"，原内容已备份到 "_s + copy + u"；在你"_s + whenOverwritten + u"之前不会覆盖它。"_s);
    noteAtStart(message);
}

// Puts a list from the last good copy in place of a missing or unreadable one. False means the old
// content could not be backed up and nothing was changed. The count in records serves only the
// message.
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
    // A failed write does not undo the restore: the value is in effect in memory, and
    // commitSettings reports and retries.
    commitSettings();
    const QString restored = kRestored + u" "_s + QString::number(records) + u" 条"_s + doubtAbout(key);
    noteAtStart(missing ? QString(u"设置文件中找不到"_s + what + u"，"_s + restored + u"。"_s)
                        : QString(what + u"无法读取，"_s + restored + u"；原内容已备份到 "_s + aside + u"。"_s));
    return true;
}

void StoreStorage::restoreCheckedChoices()
{
    for (const LastGoodCopy::Choice &choice : LastGoodCopy::choices()) {
        // Preferences are skipped here. The callback reads the settings afresh at each call, which
        // restoreChoice needs for testing the value before and after it puts the copy in.
        if (!choice.isPreference)
            restoreChoice(*choice.key, [this, &choice] { return readsAsDeclared(m_settings, *choice.key); });
    }
}

// Replaces a missing or unreadable choice with the copy's value, and returns true only if it did.
// What counts as readable is up to the caller's reads.
bool StoreStorage::restoreChoice(const SettingKey &key, const std::function<bool()> &reads)
{
    const QString name(key.name);
    const bool missing = !m_settings.contains(key);
    if (!missing && reads())
        return false;
    const QVariant copy = m_settings.lastGoodValue(key);
    // Taken before setRaw below replaces it, since the backup needs the old value.
    const QVariant stored = m_settings.raw(key);
    // A choice the user cleared is missing on purpose; a value the copy
    // holds as well is no better there.
    if (!copy.isValid() || (missing && m_sinceCopy.cleared.contains(name)) || LastGoodCopy::sameStored(stored, copy))
        return false;
    // A trial: the copy's value is staged so that reads can judge it in place, and discard takes
    // it back if it reads no better.
    m_settings.setRaw(key, copy);
    if (!reads()) {
        m_settings.discard(key);
        return false;
    }
    // Backed up only after the copy has proved readable, so a failed trial leaves no needless
    // backup behind.
    const QString aside = missing ? QString() : DataRecovery::preserve(key, stored);
    // The old value could not be saved elsewhere, so the staged one is dropped and the file keeps
    // what it had.
    if (!missing && aside.isEmpty()) {
        m_settings.discard(key);
        return false;
    }
    m_settingsUnsound = true;
    commitSettings();
    const LastGoodCopy::Choice *choice = LastGoodCopy::choice(name);
    // A key that is not among the listed choices is shown by its raw name.
    const QString title = u"「"_s + (choice ? choice->title : name) + u"」"_s;
    const QString restored = kRestored + doubtAbout(key);
    noteAtStart(missing ? QString(u"设置文件中找不到"_s + title + u"，"_s + restored + u"。"_s)
                        : QString(title + u"无法读取，"_s + restored + u"；原内容已备份到 "_s + aside + u"。"_s));
    return true;
}
