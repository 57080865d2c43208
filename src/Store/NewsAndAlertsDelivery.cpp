// Getting news and alerts in front of the user: the news notification with
// its interval cap, and the pet's alert animation.
#include "Store/NewsAndAlerts.h"

#include "Store/Preferences.h"
#include "Store/StoreLog.h"

void NewsAndAlerts::sendNewsNotification(const QList<StockNews> &items)
{
    if (!m_preferences.notificationsEnabled() || items.isEmpty())
        return;
    const QDateTime now = Clock::current().now();
    // "每 N 分钟最多发 1 条": a refresh sooner than that after the last posted
    // notification (a restart, the card's refresh button) keeps its items
    // fresh for the next refresh. A clock set back does not hold them.
    const int interval = m_preferences.newsPushIntervalMinutes();
    if (interval > 0 && m_lastNewsNotificationAt) {
        const qint64 elapsed = m_lastNewsNotificationAt->secsTo(now);
        if (elapsed >= 0 && elapsed < qint64(interval) * 60) {
            qCDebug(lcStore) << items.size() << "fresh news items wait: the last notification was" << elapsed << "s ago";
            return;
        }
    }
    m_newsNotificationSentAt = now;
    emit newsNotificationRequested(items);
}

void NewsAndAlerts::newsNotificationShown(const QList<StockNews> &items)
{
    // The time it was sent, not shown: the loop's next pass, one interval
    // after this refresh ended, is never held back by the desktop's delay.
    m_lastNewsNotificationAt = m_newsNotificationSentAt.value_or(Clock::current().now());
    markNewsAsNotified(items);
}

void NewsAndAlerts::triggerPriceAlertAnimation()
{
    const QUuid token = QUuid::createUuid();
    m_priceAlertAnimationTask.reset();
    setPriceAlertAnimationToken(token);
    setIsPriceAlertAnimating(true);
    // A newer alert replaces this timer and the token; the check keeps a
    // stale one from ending the newer animation early.
    m_priceAlertAnimationTask = Clock::current().schedule(kPriceAlertAnimation, [this, token] {
        if (m_priceAlertAnimationToken != token)
            return;
        setIsPriceAlertAnimating(false);
        m_priceAlertAnimationTask.reset();
    });
}
