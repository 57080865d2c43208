#pragma once

#include "Models/News.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The memory behind "not again": ids the user hid, keys already notified and
// flash ids already spoken. Each is a set for lookups plus the order in which
// its entries came, so the most recent ones are what gets stored.
namespace NewsBookkeeping {

inline constexpr qsizetype kStoredHiddenIDs = 100;
inline constexpr qsizetype kRememberedNotificationKeys = 600;
inline constexpr qsizetype kStoredBroadcastIDs = 200;

// An item's notification keys: its id and its title fingerprint, without empty entries.
QStringList notificationKeys(const StockNews &item);

// A set that remembers the order of first insertion.
class OrderedIDs {
public:
    OrderedIDs() = default;
    // Entries as stored, oldest first; repeats count once, at their first place.
    explicit OrderedIDs(const QStringList &stored);

    bool contains(const QString &id) const { return m_set.contains(id); }
    const QSet<QString> &set() const { return m_set; }
    const QStringList &order() const { return m_order; }
    qsizetype size() const { return m_order.size(); }

    // Adds the ids not yet present, at the end; empty ids are ignored.
    // Returns whether anything was added.
    bool insert(const QStringList &ids);
    // Forgets the oldest entries beyond `limit`.
    void keepMostRecent(qsizetype limit);
    // The `limit` most recent entries, oldest first: what is stored.
    QStringList mostRecent(qsizetype limit) const;

private:
    QSet<QString> m_set;
    QStringList m_order;
};

} // namespace NewsBookkeeping
