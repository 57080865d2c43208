#pragma once

#include "Models/News.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class PetStore;

// The compact news card beside the pet: the news the user has not hidden,
// newest first, each with its topic, how long ago, its title (the link to the
// article) and its source; an empty-state line instead when there is none.
namespace NewsCard {

inline constexpr int cardWidth = 245;
inline constexpr int maximumListHeight = 330;

inline constexpr QStringView kTitle = u"持仓热门资讯";

struct Row {
    StockNews item;
    QString time;        // "5分钟前"
    QString titleHelp;   // the title's tooltip: open the article, or that there is none
    // Above every row but the first.
    bool showsDivider = false;
    // What a screen reader says of the row besides its title: topic, time, source.
    QString accessibleDescription;
};

QList<Row> rows(const PetStore &store, const QDateTime &now);

// The line shown without rows: the failure, then "loading", then "nothing new".
QString emptyText(const PetStore &store);

// "刚刚" for an item without a readable time; otherwise whole minutes (at
// least 1) under an hour, whole hours under a day, else whole days. A date
// in the future counts as now.
QString relativeTime(const QDateTime &date, const QDateTime &now);

} // namespace NewsCard
