#include "Foundation/Settings.h"

#include "Foundation/Clock.h"
#include "Foundation/Logging.h"
#include "Foundation/Numbers.h"
#include "Foundation/Paths.h"
#include "Foundation/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cstdio>

namespace {

// Far beyond what the keys' own limits let the file grow to.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;

std::unique_ptr<Settings> &sharedInstance()
{
    static std::unique_ptr<Settings> instance;
    return instance;
}

// path + infix + the time, and a number when that name is taken.
QString unusedName(const QString &path, QStringView infix)
{
    const QString stamp = path + infix + Clock::current().now().toUTC().toString(u"yyyyMMdd-HHmmss");
    QString name = stamp;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = stamp + u'-' + QString::number(n);
    return name;
}

// Stored scalars are written as plain text so the file is the same whatever
// the locale, and read back strictly.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

std::optional<bool> readBoolValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == u"true")
            return true;
        if (text == u"false")
            return false;
    }
    return std::nullopt;
}

std::optional<qint64> readIntegerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::QString:
        return Numbers::parseInteger(value.toString());
    default:
        return std::nullopt;
    }
}

std::optional<double> readDoubleValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return Numbers::sane(value.toDouble());
    case QMetaType::QString:
        return Numbers::parseDouble(value.toString());
    default:
        return std::nullopt;
    }
}

std::optional<QString> readStringValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QStringList> readStringListValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QStringList:
        return value.toStringList();
    case QMetaType::QString:
        // INI stores a one-element list as a plain value.
        return QStringList{value.toString()};
    case QMetaType::QVariantList: {
        QStringList out;
        for (const QVariant &element : value.toList()) {
            if (element.typeId() != QMetaType::QString)
                return std::nullopt;
            out.append(element.toString());
        }
        return out;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QByteArray> readDataValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

// A value of the wrong kind reads as absent; whoever looks is told which.
template<typename T>
std::optional<T> logAbsent(const SettingKey &key, const QVariant &value, std::optional<T> read, bool quiet)
{
    if (!read && value.isValid() && !quiet)
        qCDebug(lcFoundation).noquote() << u"setting" << key.name << u"holds a" << value.typeName()
                                        << u"that does not read as the declared kind; taken as absent";
    return read;
}

// Writes the file with a time later than `before`: the settings reader keeps
// what it parsed per path and reads again only when the size or the time
// changed, and two writes can fall within the time's resolution.
bool writeNewer(const QString &path, const QByteArray &bytes, const QDateTime &before)
{
    if (!SafeFile::write(path, bytes))
        return false;
    if (before.isValid() && QFileInfo(path).lastModified() <= before) {
        QFile written(path);
        if (written.open(QIODevice::ReadWrite))
            written.setFileTime(before.addSecs(1), QFileDevice::FileModificationTime);
    }
    return true;
}

// A key or section name as the file's reader decodes it: UTF-8, '\\' for
// '/', and %XX or %UXXXX for each character its writer escapes.
QString decodedName(QByteArrayView raw)
{
    const QString text = QString::fromUtf8(raw);
    QString name;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'\\') {
            name += u'/';
            ++i;
            continue;
        }
        const bool wide = i + 1 < text.size() && text[i + 1] == u'U';
        const qsizetype first = i + (wide ? 2 : 1);
        const qsizetype digits = wide ? 4 : 2;
        bool escaped = false;
        const ushort code = text[i] == u'%' && first + digits <= text.size()
            ? QStringView(text).sliced(first, digits).toUShort(&escaped, 16)
            : 0;
        if (!escaped) {
            name += text[i++];
            continue;
        }
        name += QChar(code);
        i = first + digits;
    }
    return name;
}

} // namespace

Settings::Settings(QString filePath)
    : m_filePath(std::move(filePath))
{
    setAsideWhatIsNoFile();
    m_settings = open();
}

void Settings::setAsideWhatIsNoFile()
{
    for (const QString &path : QStringList{m_filePath, m_filePath + QStringLiteral(".lock")}) {
        if (SafeFile::regularOrAbsent(path))
            continue;
        Displaced displaced{path, unusedName(path, u".not-a-file-")};
        // rename() itself: QFile::rename may fall back to copying, which reads.
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(displaced.movedTo).constData()) != 0) {
            displaced.movedTo.clear();
            m_standIn = std::make_unique<QTemporaryDir>();
        }
        qCWarning(lcFoundation).noquote() << path << u"is not a regular file; moved to" << displaced.movedTo;
        m_opening.displaced.append(displaced);
    }
    if (m_standIn || m_opening.displaced.isEmpty() || m_opening.displaced.first().path != m_filePath)
        return;
    if (const auto &copy = lastGood())
        m_opening.restored = SafeFile::write(m_filePath, copy->bytes);
}

const std::optional<Settings::LastGoodCopy> &Settings::lastGood() const
{
    if (m_lastGoodRead)
        return m_lastGood;
    m_lastGoodRead = true;
    const SafeFile::ReadResult copy = SafeFile::readRegular(lastGoodPath(), kMaxFileBytes);
    if (copy.outcome != SafeFile::ReadResult::Outcome::read)
        return m_lastGood;
    const QSettings reader(lastGoodPath(), QSettings::IniFormat);
    const QStringList keys = reader.allKeys();
    if (reader.status() != QSettings::NoError || !readsWhole(copy.bytes, keys))
        return m_lastGood;
    LastGoodCopy good{copy.bytes, {}};
    for (const QString &key : keys)
        good.values.insert(key, reader.value(key));
    m_lastGood = std::move(good);
    return m_lastGood;
}

Settings::~Settings() = default;

Settings &Settings::shared()
{
    auto &instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<Settings>(Paths::settingsFile());
    return *instance;
}

void Settings::resetShared()
{
    sharedInstance().reset();
}

std::unique_ptr<QSettings> Settings::open() const
{
    auto settings = std::make_unique<QSettings>(
        m_standIn ? m_standIn->filePath(QStringLiteral("tallypup.conf")) : m_filePath, QSettings::IniFormat);
    settings->setFallbacksEnabled(false);
    return settings;
}

void Settings::makePrivate() const
{
    SafeFile::narrowToOwner(QFileInfo(m_filePath).absolutePath());
    SafeFile::narrowToOwner(m_filePath);
}

bool Settings::readsWhole(const QByteArray &bytes, const QStringList &keysRead)
{
    // The writer ends every line, so a file that stops mid-line was cut.
    if (bytes.isEmpty() || !bytes.endsWith('\n'))
        return false;
    const QSet<QString> known(keysRead.cbegin(), keysRead.cend());
    QString section;
    qsizetype keyLines = 0;
    for (const QByteArray &physical : bytes.split('\n')) {
        // The reader ends a line at a carriage return too.
        const QList<QByteArray> segments = physical.split('\r');
        for (qsizetype n = 0; n < segments.size(); ++n) {
            const QByteArray line = segments[n].trimmed();
            if (line.isEmpty() || line.startsWith(';'))
                continue;
            if (line.startsWith('[')) {
                if (!line.endsWith(']'))
                    return false;
                const QByteArray name = line.mid(1, line.size() - 2).trimmed();
                // The writer puts a key with a '/' in a section of its own.
                section = name.compare("general", Qt::CaseInsensitive) == 0 ? QString() : decodedName(name) + u'/';
                continue;
            }
            const qsizetype equals = line.indexOf('=');
            // A key name broken by a carriage return costs only that key; the
            // rest of a line broken anywhere else is a value cut in two.
            if (equals <= 0 && n + 1 < segments.size())
                continue;
            if (equals <= 0)
                return false;
            const QString key = decodedName(line.left(equals).trimmed());
            // A line the reader did not take as a key was swallowed by the
            // one before it (an open quote, a trailing backslash).
            if (!known.contains(section + key))
                return false;
            // A heading (a damaged "[General]", say) hides the keys of ours after it.
            if (!section.isEmpty() && SettingsKeys::find(QLatin1StringView(key.toLatin1())))
                return false;
            ++keyLines;
        }
    }
    return keyLines == known.size();
}

Settings::Recovery Settings::recoverDamagedFile()
{
    Recovery recovery;
    const SafeFile::ReadResult file = SafeFile::readRegular(m_filePath, kMaxFileBytes);
    if (file.outcome == SafeFile::ReadResult::Outcome::missing && !m_standIn) {
        const std::optional<LastGoodCopy> &copy = lastGood();
        if (!copy)
            return recovery;
        recovery.missing = true;
        recovery.restored = SafeFile::write(m_filePath, copy->bytes);
        qCWarning(lcFoundation).noquote() << m_filePath << u"is gone;"
                                          << (recovery.restored ? u"restored from the last good copy" : u"the copy could not take its place");
        m_settings = open();
        return recovery;
    }
    // What cannot be read at all cannot be judged (nor moved to safety).
    if (file.outcome != SafeFile::ReadResult::Outcome::read && file.outcome != SafeFile::ReadResult::Outcome::tooLarge)
        return recovery;
    if (file.outcome == SafeFile::ReadResult::Outcome::read && m_settings->status() == QSettings::NoError
        && readsWhole(file.bytes, m_settings->allKeys()))
        return recovery;

    const QString damagedPath = unusedName(m_filePath, u".damaged-");

    const std::optional<LastGoodCopy> &lastGoodCopy = lastGood();
    const bool haveLastGood = lastGoodCopy.has_value();
    // A file too large to judge is only replaced when there is something to
    // replace it with; otherwise its oversized values are the store's to set aside.
    if (file.outcome == SafeFile::ReadResult::Outcome::tooLarge && !haveLastGood)
        return recovery;
    recovery.damaged = true;
    m_settings.reset();
    if (haveLastGood) {
        // The damaged file moves aside whole; only then does the copy replace it.
        const QDateTime damagedAt = QFileInfo(m_filePath).lastModified();
        if (QFile::rename(m_filePath, damagedPath)) {
            recovery.damagedCopy = damagedPath;
            recovery.restored = writeNewer(m_filePath, lastGoodCopy->bytes, damagedAt);
            if (!recovery.restored && QFile::rename(damagedPath, m_filePath))
                recovery.damagedCopy.clear();
        }
    } else if (file.outcome == SafeFile::ReadResult::Outcome::read && !file.bytes.isEmpty()
               && SafeFile::write(damagedPath, file.bytes)) {
        // Nothing to restore: the keys before the damage are read as they are.
        recovery.damagedCopy = damagedPath;
    }
    if (!recovery.damagedCopy.isEmpty())
        SafeFile::narrowToOwner(recovery.damagedCopy);
    qCWarning(lcFoundation).noquote() << m_filePath << u"is damaged;"
                                      << (recovery.restored ? u"restored from the last good copy" : u"no copy to restore")
                                      << u"- the damaged file is at" << recovery.damagedCopy;
    m_settings = open();
    return recovery;
}

bool Settings::keepLastGoodCopy(const SettingKey *leftOut)
{
    const SafeFile::ReadResult file = SafeFile::readRegular(m_filePath, kMaxFileBytes);
    if (file.outcome != SafeFile::ReadResult::Outcome::read || !readsWhole(file.bytes, m_settings->allKeys()))
        return false;
    // The writer writes a plain key as it is, one line.
    QByteArray bytes = file.bytes;
    if (leftOut) {
        const QByteArray line = QByteArray(leftOut->name.data(), leftOut->name.size()) + '=';
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeIf([&](const QByteArray &each) { return each.startsWith(line); });
        bytes = lines.join('\n');
    }
    if (const auto &copy = lastGood(); copy && copy->bytes == bytes)
        return true;
    if (!writeNewer(lastGoodPath(), bytes, QFileInfo(lastGoodPath()).lastModified())) {
        m_lastGoodRead = false;
        m_lastGood.reset();
        return false;
    }
    // The copy holds what this reader holds: no need to read it back.
    LastGoodCopy kept{bytes, {}};
    for (const QString &key : m_settings->allKeys()) {
        if (!leftOut || key != leftOut->name)
            kept.values.insert(key, m_settings->value(key));
    }
    m_lastGood = std::move(kept);
    return true;
}

QVariant Settings::lastGoodValue(const SettingKey &key) const
{
    const auto &copy = lastGood();
    return copy ? copy->values.value(QString(key.name)) : QVariant();
}

QStringList Settings::storedNames() const
{
    return m_settings->allKeys();
}

qint64 Settings::storedSize(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return value.toByteArray().size();
    case QMetaType::QString:
        return value.toString().size();
    case QMetaType::QStringList: {
        qint64 size = 0;
        for (const QString &element : value.toStringList())
            size += element.size() + 1;
        return size;
    }
    case QMetaType::QVariantList: {
        qint64 size = 0;
        for (const QVariant &element : value.toList())
            size += storedSize(element) + 1;
        return size;
    }
    default:
        return value.toString().size();
    }
}

qint64 Settings::sizeLimit(QLatin1StringView name)
{
    const SettingKey *key = SettingsKeys::find(name);
    if (!key)
        return 64 * kKiB;
    // A journal of some ten thousand trades; tick books older versions kept
    // here, which go to their own file at start.
    if (key->name == SettingsKeys::tradeRecords.name)
        return 4 * kMiB;
    if (key->name == SettingsKeys::intradayTicks.name)
        return 16 * kMiB;
    // The ids of records removed since the last good copy.
    if (key->name == SettingsKeys::lastGoodPending.name)
        return kMiB;
    switch (key->type) {
    case SettingType::JsonData:
        return key->name == SettingsKeys::positions.name || key->name == SettingsKeys::priceAlerts.name ? kMiB
                                                                                                         : 256 * kKiB;
    case SettingType::StringList:
        return kMiB;
    default:
        return 4 * kKiB;
    }
}

QVariant Settings::rawNamed(const QString &name) const
{
    if (auto it = m_pending.constFind(name); it != m_pending.cend())
        return it->value_or(QVariant());
    return m_settings->value(name);
}

void Settings::removeNamed(const QString &name)
{
    m_pending.insert(name, std::nullopt);
}

bool Settings::contains(const SettingKey &key) const
{
    return raw(key).isValid();
}

QVariant Settings::raw(const SettingKey &key) const
{
    return rawNamed(QString(key.name));
}

std::optional<bool> Settings::readBool(const SettingKey &key) const
{
    const QVariant value = raw(key);
    return logAbsent(key, value, readBoolValue(value), m_quiet);
}

std::optional<qint64> Settings::readInteger(const SettingKey &key) const
{
    const QVariant value = raw(key);
    return logAbsent(key, value, readIntegerValue(value), m_quiet);
}

std::optional<double> Settings::readDouble(const SettingKey &key) const
{
    const QVariant value = raw(key);
    return logAbsent(key, value, readDoubleValue(value), m_quiet);
}

std::optional<QString> Settings::readString(const SettingKey &key) const
{
    const QVariant value = raw(key);
    return logAbsent(key, value, readStringValue(value), m_quiet);
}

std::optional<QStringList> Settings::readStringList(const SettingKey &key) const
{
    const QVariant value = raw(key);
    return logAbsent(key, value, readStringListValue(value), m_quiet);
}

std::optional<QByteArray> Settings::readData(const SettingKey &key) const
{
    const QVariant value = raw(key);
    return logAbsent(key, value, readDataValue(value), m_quiet);
}

bool Settings::boolOrDefault(const SettingKey &key) const
{
    if (auto value = readBool(key))
        return *value;
    const bool *fallback = std::get_if<bool>(&key.defaultValue);
    return fallback ? *fallback : false;
}

qint64 Settings::integerOrDefault(const SettingKey &key) const
{
    if (auto value = readInteger(key))
        return *value;
    const int *fallback = std::get_if<int>(&key.defaultValue);
    return fallback ? *fallback : 0;
}

double Settings::doubleOrDefault(const SettingKey &key) const
{
    if (auto value = readDouble(key))
        return *value;
    const double *fallback = std::get_if<double>(&key.defaultValue);
    return fallback ? *fallback : 0.0;
}

QString Settings::stringOrDefault(const SettingKey &key) const
{
    if (auto value = readString(key))
        return *value;
    const char *const *fallback = std::get_if<const char *>(&key.defaultValue);
    return fallback ? QString::fromUtf8(*fallback) : QString();
}

void Settings::put(const SettingKey &key, std::optional<QVariant> value)
{
    m_pending.insert(QString(key.name), std::move(value));
}

void Settings::setBool(const SettingKey &key, bool value)
{
    put(key, QVariant(boolText(value)));
}

void Settings::setInteger(const SettingKey &key, qint64 value)
{
    put(key, QVariant(QString::number(value)));
}

bool Settings::setDouble(const SettingKey &key, double value)
{
    if (!Numbers::isSane(value))
        return false;
    put(key, QVariant(Numbers::shortest(value)));
    return true;
}

void Settings::setString(const SettingKey &key, const QString &value)
{
    put(key, QVariant(value));
}

void Settings::setStringList(const SettingKey &key, const QStringList &value)
{
    put(key, QVariant(value));
}

void Settings::setData(const SettingKey &key, const QByteArray &value)
{
    put(key, QVariant(value));
}

void Settings::setRaw(const SettingKey &key, const QVariant &value)
{
    put(key, value);
}

void Settings::remove(const SettingKey &key)
{
    put(key, std::nullopt);
}

void Settings::discard(const SettingKey &key)
{
    m_pending.remove(QString(key.name));
}

bool Settings::commit()
{
    if (m_pending.isEmpty())
        return true;
    if (m_standIn) {
        m_lastError = m_filePath + QStringLiteral(" is not a regular file");
        return false;
    }
    if (m_observer.aboutToCommit)
        m_observer.aboutToCommit(QHash(m_pending));
    SafeFile::makePrivateDirectory(QFileInfo(m_filePath).absolutePath());
    // The open reader writes: a fresh one would parse the whole file again
    // on every commit. It keeps a failed status for good, so after a failure
    // (or a file it could not read) the next commit starts from the disk.
    if (m_settings->status() != QSettings::NoError)
        m_settings = open();
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it->has_value())
            m_settings->setValue(it.key(), **it);
        else
            m_settings->remove(it.key());
    }
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        m_lastError = m_settings->status() == QSettings::AccessError
            ? QStringLiteral("cannot write ") + m_filePath
            : QStringLiteral("cannot format ") + m_filePath;
        return false;
    }
    m_pending.clear();
    m_lastError.clear();
    makePrivate();
    if (m_observer.committed)
        m_observer.committed();
    return true;
}
