#pragma once

#include "Foundation/Cancellation.h"
#include "Models/WatchIndex.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>

class MarketFeed;

// The index-bar sheet without its widgets: the watched indices, the search
// hits and the catalogue, each row marked when its symbol is watched; and the
// sheet's own debounced search.
namespace IndexSettingsSheet {

inline constexpr std::chrono::milliseconds searchDelay{300};

// "已选 · 5（点勾去除）".
QString selectedHeader(qsizetype count);
QString emptyNote();

struct Row {
    WatchIndex index;
    bool watched = false;
};

struct Group {
    QString title;
    QList<Row> rows;
};

struct Sections {
    QString selectedHeader;
    QList<Row> selected;
    bool isSearching = false;
    QList<Row> searchHits;
    QList<Group> catalogue;
};

// Rows are matched by their exact symbol, so one index shows the same mark
// wherever it appears.
Sections sections(const MarketFeed &market);

// The entry a search hit adds.
WatchIndex watchIndex(const StockSearchResult &hit);

} // namespace IndexSettingsSheet

// The sheet's search: each change of the text cancels the pending search
// (its wait, or its request in flight), clears at once when the text is
// blank, and otherwise searches the trimmed text after 300 ms without a
// further change. It keeps the service's indices among the hits. Going away
// cancels what is pending.
class IndexSearch final : public QObject {
    Q_OBJECT
public:
    explicit IndexSearch(MarketFeed &market, QObject *parent = nullptr);
    ~IndexSearch() override;

    void runSearch(const QString &text);

private:
    QPointer<MarketFeed> m_market;
    std::unique_ptr<CancellationSource> m_pending;
};
