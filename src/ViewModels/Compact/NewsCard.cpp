/*
 * Builds the news card's texts from the store and a given time. rows() makes one row per visible
 * item, in the store's order, and emptyText() picks the line for an empty list.
 */
#include "ViewModels/Compact/NewsCard.h"

#include "News/NewsText.h"
#include "Store/PetStore.h"

using namespace Qt::Literals::StringLiterals;

namespace NewsCard {

QString relativeTime(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid() || NewsText::isDistantPast(date))
        return u"刚刚"_s;
    // A future date gives a negative span, raised to 0, and reads "1分钟前" like anything under two
    // minutes. Remainders are dropped: 5400 s is "1小时前".
    const qint64 elapsed = std::max<qint64>(0, date.secsTo(now));
    if (elapsed < 3600)
        return QString::number(std::max<qint64>(1, elapsed / 60)) + u"分钟前"_s;
    if (elapsed < 86400)
        return QString::number(elapsed / 3600) + u"小时前"_s;
    return QString::number(elapsed / 86400) + u"天前"_s;
}

QList<Row> rows(const PetStore &store, const QDateTime &now)
{
    QList<Row> out;
    for (const StockNews &item : store.news().visibleNews()) {
        Row row;
        row.item = item;
        row.time = relativeTime(item.publishedAt, now);
        row.titleHelp = item.link ? u"在浏览器中打开原文"_s : u"暂无原文链接"_s;
        row.showsDivider = !out.isEmpty();
        row.accessibleDescription = item.stock + u"，"_s + row.time;
        if (!item.source.isEmpty())
            row.accessibleDescription += u"，"_s + item.source;
        out.append(std::move(row));
    }
    return out;
}

QString emptyText(const PetStore &store)
{
    // While an error is set it wins, even if a new load is running.
    if (const auto &error = store.news().newsError())
        return *error;
    if (store.news().isLoadingNews())
        return u"正在获取最新资讯…"_s;
    return u"暂无新资讯"_s;
}

} // namespace NewsCard
