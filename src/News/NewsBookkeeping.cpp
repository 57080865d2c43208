/*
 * Builds an item's notification keys and keeps ids in a set paired with a list of their order.
 * Each change updates both, so lookups and order stay in agreement.
 */
#include "News/NewsBookkeeping.h"

#include "News/NewsText.h"

namespace NewsBookkeeping {

QStringList notificationKeys(const StockNews &item)
{
    QStringList keys;
    for (const QString &key : {item.id, NewsText::newsTitleFingerprint(item.title)})
        if (!key.isEmpty())
            keys.append(key);
    return keys;
}

OrderedIDs::OrderedIDs(const QStringList &stored)
{
    for (const QString &id : stored) {
        if (m_set.contains(id))
            continue;
        m_set.insert(id);
        m_order.append(id);
    }
}

// An id already present keeps its old place, so inserting it again doesn't protect it from
// keepMostRecent().
bool OrderedIDs::insert(const QStringList &ids)
{
    bool added = false;
    for (const QString &id : ids) {
        if (id.isEmpty() || m_set.contains(id))
            continue;
        m_set.insert(id);
        m_order.append(id);
        added = true;
    }
    return added;
}

void OrderedIDs::keepMostRecent(qsizetype limit)
{
    if (m_order.size() <= limit)
        return;
    m_order = mostRecent(limit);
    // Rebuilt from the shortened list so that contains() forgets the dropped ids too.
    m_set = QSet<QString>(m_order.cbegin(), m_order.cend());
}

QStringList OrderedIDs::mostRecent(qsizetype limit) const
{
    // Five entries with limit 2 start at index 3; a limit above the size starts at 0.
    return limit <= 0 ? QStringList() : m_order.mid(std::max<qsizetype>(0, m_order.size() - limit));
}

} // namespace NewsBookkeeping
