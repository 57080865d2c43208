#pragma once

#include "Models/Position.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the holdings give the news: the keywords of the holdings-only filter
// and the searches made for them, a window of six moving on each refresh.
namespace HoldingNews {

inline constexpr int kQueriesPerRefresh = 6;

// One planned search: the holding's trimmed name labels what it finds.
struct HoldingNewsQuery {
    QString stock;
    QString query;
    bool operator==(const HoldingNewsQuery &other) const = default;
};

// Per holding in order: its name trimmed of spaces and tabs when longer than
// one character, and the digits of its symbol when more than three. May
// hold duplicates.
QStringList holdingKeywords(const QList<Position> &positions);

// One search per distinct query, in holding order: the symbol's digits when
// more than three, else the trimmed name; holdings with a blank name are skipped.
QList<HoldingNewsQuery> candidates(const QList<Position> &positions);

struct Window {
    QList<HoldingNewsQuery> queries;
    int nextCursor = 0;
};

// Up to `limit` candidates starting at cursor (wrapping), and where the next
// window starts. Without candidates the cursor stays; a negative limit is 0.
Window nextHoldingNewsQueries(const QList<HoldingNewsQuery> &candidates, int cursor, int limit = kQueriesPerRefresh);

} // namespace HoldingNews
