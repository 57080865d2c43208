#include "Foundation/Settings.h"

#include "Foundation/Logging.h"
#include "Foundation/Numbers.h"
#include "Foundation/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

std::unique_ptr<Settings> &sharedInstance()
{
    static std::unique_ptr<Settings> instance;
    return instance;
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
std::optional<T> logAbsent(const SettingKey &key, const QVariant &value, std::optional<T> read)
{
    if (!read && value.isValid())
        qCDebug(lcFoundation).noquote() << u"setting" << key.name << u"holds a" << value.typeName()
                                        << u"that does not read as the declared kind; taken as absent";
    return read;
}

} // namespace

Settings::Settings(QString filePath)
    : m_filePath(std::move(filePath))
    , m_settings(open())
{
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
    auto settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    settings->setFallbacksEnabled(false);
    return settings;
}

bool Settings::contains(const SettingKey &key) const
{
    return raw(key).isValid();
}

QVariant Settings::raw(const SettingKey &key) const
{
    const QString name(key.name);
    if (auto it = m_pending.constFind(name); it != m_pending.cend())
        return it->value_or(QVariant());
    return m_settings->value(name);
}

std::optional<bool> Settings::readBool(const SettingKey &key) const
{
    const QVariant value = raw(key);
    return logAbsent(key, value, readBoolValue(value));
}

std::optional<qint64> Settings::readInteger(const SettingKey &key) const
{
    const QVariant value = raw(key);
    return logAbsent(key, value, readIntegerValue(value));
}

std::optional<double> Settings::readDouble(const SettingKey &key) const
{
    const QVariant value = raw(key);
    return logAbsent(key, value, readDoubleValue(value));
}

std::optional<QString> Settings::readString(const SettingKey &key) const
{
    const QVariant value = raw(key);
    return logAbsent(key, value, readStringValue(value));
}

std::optional<QStringList> Settings::readStringList(const SettingKey &key) const
{
    const QVariant value = raw(key);
    return logAbsent(key, value, readStringListValue(value));
}

std::optional<QByteArray> Settings::readData(const SettingKey &key) const
{
    const QVariant value = raw(key);
    return logAbsent(key, value, readDataValue(value));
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

void Settings::remove(const SettingKey &key)
{
    put(key, std::nullopt);
}

bool Settings::commit()
{
    if (m_pending.isEmpty())
        return true;
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // A fresh object: QSettings keeps a failed status forever.
    auto settings = open();
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it->has_value())
            settings->setValue(it.key(), **it);
        else
            settings->remove(it.key());
    }
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        m_lastError = settings->status() == QSettings::AccessError
            ? QStringLiteral("cannot write ") + m_filePath
            : QStringLiteral("cannot format ") + m_filePath;
        return false;
    }
    m_pending.clear();
    m_lastError.clear();
    m_settings = std::move(settings);
    return true;
}
