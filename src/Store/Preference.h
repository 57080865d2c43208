#pragma once

#include "Foundation/Enumerations.h"
#include "Foundation/Identifiers.h"
#include "Foundation/Settings.h"
#include "Foundation/SettingsKeys.h"

#include <QList>
#include <QUuid>

#include <climits>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

// One preference, declared once in its part (see Store/Preferences.h):
//   TALLYPUP_PREFERENCE(int, returnAnimationIntervalSeconds, setReturnAnimationIntervalSeconds,
//                       SettingsKeys::returnAnimationInterval, .accepts = PreferenceRules::oneOf({30, 60}));
// gives the getter, the setter (an equal value changes and announces
// nothing), the signal `<name>Changed()`, the start-up read from the key with
// its validation, the default (from the key table, or `.defaultValue` where
// the table has none) and the save. The class declares
// `PreferenceRegistry m_registry;` before its first preference.

// When a preference reaches the settings file: staged with the others when the
// preferences are saved, or on its own, committed, whenever it changes.
enum class PreferenceSave { withPreferences, whenChanged };

// How a value of type T is kept in the settings. Reads are strict: a value of
// the wrong kind, an unknown name or a number out of range reads as absent.
template<typename T, typename = void>
struct PreferenceFormat;

template<>
struct PreferenceFormat<bool> {
    static std::optional<bool> read(const Settings &settings, const SettingKey &key) { return settings.readBool(key); }
    static void write(Settings &settings, const SettingKey &key, bool value) { settings.setBool(key, value); }
    static std::optional<bool> tableDefault(const SettingDefault &value)
    {
        const bool *flag = std::get_if<bool>(&value);
        return flag ? std::optional(*flag) : std::nullopt;
    }
};

template<>
struct PreferenceFormat<int> {
    static std::optional<int> read(const Settings &settings, const SettingKey &key)
    {
        const auto value = settings.readInteger(key);
        if (!value || *value < INT_MIN || *value > INT_MAX)
            return std::nullopt;
        return int(*value);
    }
    static void write(Settings &settings, const SettingKey &key, int value) { settings.setInteger(key, value); }
    static std::optional<int> tableDefault(const SettingDefault &value)
    {
        const int *number = std::get_if<int>(&value);
        return number ? std::optional(*number) : std::nullopt;
    }
};

// Text forms of the values a preference may hold alone or in a list.
template<typename T>
struct PreferenceText {
    static std::optional<T> parse(QStringView text) { return Enum::fromRawValue<T>(text); }
    static QString text(T value) { return Enum::rawValue(value); }
};

template<>
struct PreferenceText<QUuid> {
    static std::optional<QUuid> parse(QStringView text) { return Identifiers::parseUuid(text); }
    static QString text(const QUuid &value) { return Identifiers::uuidText(value); }
};

// An enumeration, by its raw value.
template<typename E>
struct PreferenceFormat<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::optional<E> read(const Settings &settings, const SettingKey &key)
    {
        const auto text = settings.readString(key);
        return text ? PreferenceText<E>::parse(*text) : std::nullopt;
    }
    static void write(Settings &settings, const SettingKey &key, E value)
    {
        settings.setString(key, PreferenceText<E>::text(value));
    }
    static std::optional<E> tableDefault(const SettingDefault &value)
    {
        const char *const *text = std::get_if<const char *>(&value);
        return text ? PreferenceText<E>::parse(QString::fromLatin1(*text)) : std::nullopt;
    }
};

// A choice that may be none: none is a missing key (and the default).
template<typename T>
struct PreferenceFormat<std::optional<T>> {
    static std::optional<std::optional<T>> read(const Settings &settings, const SettingKey &key)
    {
        const auto text = settings.readString(key);
        if (!text)
            return std::nullopt;
        if (auto value = PreferenceText<T>::parse(*text))
            return std::optional<std::optional<T>>(std::move(value));
        return std::nullopt;
    }
    static void write(Settings &settings, const SettingKey &key, const std::optional<T> &value)
    {
        if (value)
            settings.setString(key, PreferenceText<T>::text(*value));
        else
            settings.remove(key);
    }
    static std::optional<std::optional<T>> tableDefault(const SettingDefault &)
    {
        return std::optional<std::optional<T>>(std::optional<T>());
    }
};

// A set of enumeration values, stored as their raw values in declaration
// order. Unknown names are skipped; a list with none known reads as absent.
template<typename E>
struct PreferenceFormat<std::set<E>> {
    static std::optional<std::set<E>> read(const Settings &settings, const SettingKey &key)
    {
        const auto names = settings.readStringList(key);
        if (!names)
            return std::nullopt;
        std::set<E> values;
        for (const QString &name : *names) {
            if (const auto value = Enum::fromRawValue<E>(name))
                values.insert(*value);
        }
        return values.empty() ? std::nullopt : std::optional(std::move(values));
    }
    static void write(Settings &settings, const SettingKey &key, const std::set<E> &values)
    {
        QStringList names;
        for (E value : Enum::allCases<E>()) {
            if (values.contains(value))
                names.append(Enum::rawValue(value));
        }
        settings.setStringList(key, names);
    }
    static std::optional<std::set<E>> tableDefault(const SettingDefault &) { return std::nullopt; }
};

class PreferenceBase;

// The preferences of one part, in declaration order, and how one of them is
// written alone. Filled in as the part's preferences are constructed.
struct PreferenceRegistry {
    QList<PreferenceBase *> all;
    // Set while the part reads the stored values: nothing is written then.
    bool restoring = false;
    std::function<void(const PreferenceBase &)> saveAlone;
};

class PreferenceBase {
public:
    PreferenceBase(PreferenceRegistry &registry, const SettingKey &key, PreferenceSave save, const SettingKey *replaces)
        : m_registry(registry)
        , m_key(key)
        , m_save(save)
        , m_replaces(replaces)
    {
        registry.all.append(this);
    }
    virtual ~PreferenceBase() = default;
    PreferenceBase(const PreferenceBase &) = delete;
    PreferenceBase &operator=(const PreferenceBase &) = delete;

    const SettingKey &key() const { return m_key; }
    PreferenceSave savedWhen() const { return m_save; }

    // Takes the stored value when it reads and is accepted; otherwise keeps the current one.
    virtual void restore(const Settings &settings) = 0;
    // Whether the value stored under its own key reads and is accepted.
    virtual bool readsStored(const Settings &settings) const = 0;
    // Stages the value for the next commit (and drops the key it replaced).
    void stage(Settings &settings) const
    {
        write(settings);
        if (m_replaces)
            settings.remove(*m_replaces);
    }

protected:
    virtual void write(Settings &settings) const = 0;

    PreferenceRegistry &m_registry;
    const SettingKey &m_key;
    PreferenceSave m_save;
    const SettingKey *m_replaces;
};

template<typename T>
class Preference final : public PreferenceBase {
public:
    using Format = PreferenceFormat<T>;

    struct Rules {
        // Only for a key whose table entry has no default.
        std::optional<T> defaultValue = std::nullopt;
        // What a stored value must also satisfy to be taken.
        std::function<bool(const T &)> accepts = nullptr;
        // Replaces the plain read, for values kept the old way.
        std::function<std::optional<T>(const Settings &)> read = nullptr;
        // The older key this one replaces; removed whenever this one is saved.
        const SettingKey *replaces = nullptr;
        PreferenceSave save = PreferenceSave::withPreferences;
    };

    Preference(PreferenceRegistry &registry, const SettingKey &key, std::function<void()> announce, Rules rules)
        : PreferenceBase(registry, key, rules.save, rules.replaces)
        , m_value(rules.defaultValue ? *rules.defaultValue : Format::tableDefault(key.defaultValue).value_or(T()))
        , m_announce(std::move(announce))
        , m_accepts(std::move(rules.accepts))
        , m_read(std::move(rules.read))
    {
    }

    const T &value() const { return m_value; }

    void assign(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        m_announce();
        if (m_save == PreferenceSave::whenChanged && !m_registry.restoring && m_registry.saveAlone)
            m_registry.saveAlone(*this);
    }

    void restore(const Settings &settings) override
    {
        std::optional<T> stored = m_read ? m_read(settings) : Format::read(settings, m_key);
        if (stored && (!m_accepts || m_accepts(*stored)))
            assign(std::move(*stored));
    }

    bool readsStored(const Settings &settings) const override
    {
        const Settings::QuietReads quiet(settings);
        const std::optional<T> stored = Format::read(settings, m_key);
        return stored && (!m_accepts || m_accepts(*stored));
    }

private:
    void write(Settings &settings) const override { Format::write(settings, m_key, m_value); }

    T m_value;
    std::function<void()> m_announce;
    std::function<bool(const T &)> m_accepts;
    std::function<std::optional<T>(const Settings &)> m_read;
};

namespace PreferenceRules {

// Accepts only these values (a stored interval that is not offered, say).
template<typename T>
std::function<bool(const T &)> oneOf(std::initializer_list<T> allowed)
{
    return [values = QList<T>(allowed)](const T &value) { return values.contains(value); };
}

} // namespace PreferenceRules

#define TALLYPUP_PREFERENCE(Type, name, setter, key, ...)                                                      \
public:                                                                                                        \
    const Type &name() const { return m_##name.value(); }                                                      \
    void setter(Type value) { m_##name.assign(std::move(value)); }                                             \
    Q_SIGNAL void name##Changed();                                                                             \
                                                                                                               \
private:                                                                                                       \
    Preference<Type> m_##name                                                                                  \
    {                                                                                                          \
        m_registry, key, [this] { emit name##Changed(); }, { __VA_ARGS__ }                                     \
    }
