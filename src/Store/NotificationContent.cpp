/*
 * Turns a news batch, a price-alert crossing or a test alert into a SystemNotification value and
 * posts nothing itself. Each kind works out its own identifier and texts, then goes through
 * make(), where the thread decides urgency and category. Nothing is kept between calls.
 */
#include "Store/NotificationContent.h"
#include "Foundation/Numbers.h"

#include "Foundation/Identifiers.h"
#include "News/PriceAlerting.h"
#include "News/WebLinks.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace NotificationContent {

SystemNotification make(const QString &identifier, const QString &title, const QString &body,
                        const QString &threadIdentifier, const QVariantMap &userInfo)
{
    SystemNotification notification;
    notification.identifier = identifier;
    notification.title = title;
    notification.body = body;
    notification.threadIdentifier = threadIdentifier;
    notification.userInfo = userInfo;
    notification.urgency = threadIdentifier == newsThread ? NotificationUrgency::low : NotificationUrgency::normal;
    // Without a thread the category keeps its default, so no bare prefix is ever stored.
    if (!threadIdentifier.isEmpty())
        notification.category = u"x-tallypup."_s + threadIdentifier;
    return notification;
}

SystemNotification news(const QList<StockNews> &items, bool holdingsOnly)
{
    Q_ASSERT(!items.isEmpty());
    const StockNews &first = items.first();
    const bool single = items.size() == 1;
    // holdingsOnly matters only for a batch: one item is titled by its own feed, while three items
    // read "新增 3 条 · " and the first title.
    const QString title = single ? first.stock + u" · 最新资讯"_s : holdingsOnly ? u"持仓资讯更新"_s : u"财经资讯更新"_s;
    const QString body = single ? first.title : u"新增 "_s + QString::number(items.size()) + u" 条 · "_s + first.title;
    QVariantMap userInfo;
    // userInfo stays empty when the link is absent or refused, so a reader must expect the key to
    // be missing.
    if (first.link) {
        if (const auto link = WebLinks::openableLink(first.link->toString(QUrl::FullyEncoded)))
            userInfo.insert(QString(linkKey), link->toString(QUrl::FullyEncoded));
    }
    return make(u"stock-news-"_s + first.id, title, body, QString(newsThread), userInfo);
}

QString testAlertSentence(double returnRate)
{
    // Infinities become 0 as well as NaN, and 0 counts as rising. The word carries the sign, so
    // -1.5 is formatted as 1.5 after "下跌".
    const double rate = std::isfinite(returnRate) ? returnRate : 0;
    const bool rising = rate >= 0;
    return u"你的总仓位当前"_s + (rising ? u"上涨"_s : u"下跌"_s) + u' ' + Numbers::fixed(std::abs(rate), 2)
        + u"%，"_s + (rising ? u"牛宠物正在庆祝。"_s : u"熊宠物上线了。"_s);
}

PriceAlertDelivery priceAlert(const Position &position, double price, const PriceAlertRule &rule,
                              PriceAlertBoundary boundary, bool liveBroadcastEnabled, const QUuid &fresh)
{
    // Built once, so the notification and the spoken text rest on the same body.
    const QString body = PriceAlerting::body(price, rule, boundary);
    PriceAlertDelivery delivery;
    delivery.notification = make(PriceAlerting::identifier(position.id, boundary, fresh),
                                 PriceAlerting::title(position.name), body, QString(PriceAlerting::kThread));
    if (liveBroadcastEnabled)
        delivery.spoken = PriceAlerting::spokenText(position.name, body);
    return delivery;
}

SystemNotification testAlert(double returnRate, const QUuid &id)
{
    return make(u"stock-alert-"_s + Identifiers::uuidText(id), u"持仓异动提醒"_s, testAlertSentence(returnRate),
                QString(testAlertThread));
}

} // namespace NotificationContent
