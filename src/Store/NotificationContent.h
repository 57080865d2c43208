#pragma once

#include "Models/News.h"
#include "Models/Position.h"
#include "Models/PriceAlert.h"
#include "Store/Services/Notifications.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QUuid>
#include <QVariantMap>

#include <optional>

// What the store's notifications say, and how each kind behaves on the desktop.
namespace NotificationContent {

inline constexpr QLatin1StringView newsThread{"stock-news"};
inline constexpr QLatin1StringView priceAlertThread{"price-alert"};
inline constexpr QLatin1StringView testAlertThread{"stock-alert"};
inline constexpr QLatin1StringView linkKey{"link"};

// A notification with what its thread implies: news is low urgency, anything
// else normal; the category is "x-tallypup." + the thread; a news or test
// notification replaces the previous one of its thread, a price alert the
// previous one of its holding ("price-alert-" + the position id), and any
// other kind nothing.
SystemNotification make(const QString &identifier, const QString &title, const QString &body,
                        const QString &threadIdentifier, const QVariantMap &userInfo = {});

// The one notification for a batch of fresh news (the caller's order, newest
// first; never empty): one item shows its feed and title, several a count and
// the first title. It carries the first item's link, only when that is an
// http(s) address with a host.
SystemNotification news(const QList<StockNews> &items, bool holdingsOnly);

// "你的总仓位当前上涨 1.23%，牛宠物正在庆祝。" and its falling counterpart;
// a return that is not a number counts as 0.
QString testAlertSentence(double returnRate);

// What one band crossing delivers: the notification (under the fresh id) and,
// while the live broadcast is on, the sentence spoken before it.
struct PriceAlertDelivery {
    SystemNotification notification;
    std::optional<QString> spoken;
};
PriceAlertDelivery priceAlert(const Position &position, double price, const PriceAlertRule &rule,
                              PriceAlertBoundary boundary, bool liveBroadcastEnabled, const QUuid &fresh);

// The test alert's notification under the given id.
SystemNotification testAlert(double returnRate, const QUuid &id);

} // namespace NotificationContent
