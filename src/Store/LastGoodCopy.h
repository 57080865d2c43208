#pragma once

#include "Foundation/SettingsKeys.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// What the last good copy of the settings guards: the user's lists of
// records and the values the user chose, and what the settings file holds
// that the copy does not know yet.
namespace LastGoodCopy {

// A list of the user's records.
struct UserList {
    const SettingKey *key;
    // What notices call it: "持仓数据".
    QString name;
    // The ids of the records a stored value holds; none when it does not read whole.
    std::function<std::optional<QStringList>(const QByteArray &)> ids;
    // The stored value without the records of these ids; none when it does not read whole.
    std::function<std::optional<QByteArray>(const QByteArray &, const QSet<QString> &)> without;
};
// Holdings, journal, price alerts and the watched indices, in that order.
const QList<UserList> &userLists();
const UserList *userList(QStringView keyName);

// A value the user chose, and what notices call it.
struct Choice {
    const SettingKey *key;
    QString title;
    // Read by the store's preferences, which say whether it reads; the
    // others are checked against their declared kind.
    bool isPreference;
};
const QList<Choice> &choices();
const Choice *choice(QStringView keyName);

// Whether two stored values are the same, whatever form the file's reader
// gave them (a list of one is read back as text).
bool sameStored(const QVariant &a, const QVariant &b);

// What the user changed since the copy was taken. Kept in the settings
// file under SettingsKeys::lastGoodPending, committed with the change
// itself, until the copy is taken again, so a start after a crash (or a
// run that could not take the copy) still knows it.
struct SinceCopy {
    // Keys of the user's lists and choices the copy holds in an older form.
    QSet<QString> changed;
    // Per list key: ids of the records the user removed.
    QHash<QString, QSet<QString>> removed;
    // Choices the user set back to none (their key removed).
    QSet<QString> cleared;

    bool isEmpty() const { return changed.isEmpty() && removed.isEmpty() && cleared.isEmpty(); }
    QByteArray encode() const;
    // None when the stored value does not read.
    static std::optional<SinceCopy> decode(const QByteArray &data);
};

} // namespace LastGoodCopy
