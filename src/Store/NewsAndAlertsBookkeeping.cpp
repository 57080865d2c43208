// What the user hid, was told about and heard, and how each is stored: the
// most recent entries, oldest first.
#include "Store/NewsAndAlerts.h"

#include "Foundation/Settings.h"
#include "Store/StoreStorage.h"

#include <algorithm>

namespace Keys = SettingsKeys;

QStringList NewsAndAlerts::notificationKeys(const StockNews &item)
{
    return NewsBookkeeping::notificationKeys(item);
}

bool NewsAndAlerts::isNewsNotified(const StockNews &item) const
{
    const QStringList keys = notificationKeys(item);
    return std::any_of(keys.cbegin(), keys.cend(), [this](const QString &key) { return m_notifiedNews.contains(key); });
}

void NewsAndAlerts::markNewsAsNotified(const QList<StockNews> &items)
{
    QStringList keys;
    for (const StockNews &item : items)
        keys.append(notificationKeys(item));
    m_notifiedNews.insert(keys);
    // Two keys an item: roughly the last 300 notified stories are remembered.
    m_notifiedNews.keepMostRecent(NewsBookkeeping::kRememberedNotificationKeys);
    writeStringList(Keys::notifiedNews, m_notifiedNews.order());
}

void NewsAndAlerts::hideNews(const StockNews &item)
{
    m_hiddenNews.insert({item.id});
    setHiddenNewsIDs(m_hiddenNewsIDs + QSet<QString>{item.id});
    persistHiddenNews();
}

void NewsAndAlerts::hideAllNews()
{
    QStringList ids;
    for (const StockNews &item : std::as_const(m_newsItems))
        ids.append(item.id);
    m_hiddenNews.insert(ids);
    setHiddenNewsIDs(m_hiddenNewsIDs + QSet<QString>(ids.cbegin(), ids.cend()));
    persistHiddenNews();
}

void NewsAndAlerts::persistHiddenNews()
{
    // The set in memory keeps growing; what is stored is the 100 hidden last.
    writeStringList(Keys::hiddenNews, m_hiddenNews.mostRecent(NewsBookkeeping::kStoredHiddenIDs));
}

void NewsAndAlerts::markNewsAsBroadcasted(const QStringList &ids)
{
    m_broadcastedNews.insert(ids);
    writeStringList(Keys::broadcastedNews, m_broadcastedNews.mostRecent(NewsBookkeeping::kStoredBroadcastIDs));
}

void NewsAndAlerts::writeStringList(const SettingKey &key, const QStringList &values)
{
    Settings &settings = m_storage.settings();
    // Writing what is already stored would only rewrite the whole file.
    if (settings.readStringList(key) == values)
        return;
    settings.setStringList(key, values);
    m_storage.commitSettings();
}
