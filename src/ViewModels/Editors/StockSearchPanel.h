#pragma once

#include "Models/Position.h"
#include "Models/WatchIndex.h"

#include <QList>
#include <QString>

#include <optional>

// What the positions editor's search panel shows: one status line, or the
// hits with their add buttons.
namespace StockSearchPanel {

inline constexpr int rowHeight = 42;
inline constexpr int maxListHeight = 132;

enum class Content { error, searching, noMatch, results };

// The store's published search, and whether a typed query still waits out
// its debounce.
struct State {
    bool hasResults = false;
    bool isSearchingStocks = false;
    std::optional<QString> stockSearchError;
    bool isSearchPending = false;
};

// Hits stay listed while a newer search is on its way. Without hits: the
// store's error once the search ended, the searching line while a query waits
// or is searched (never "no match" before the search ran), else the no-match hint.
Content content(const State &state);

QString searchingText();
QString noMatchText();

// A held position has the hit's code, both lower-cased; a position without a
// code never matches.
bool isAlreadyAdded(const StockSearchResult &hit, const QList<Position> &positions);

// "SH600519 · 沪市", "USAAPL · 美股".
QString symbolLine(const StockSearchResult &hit);
QString addLabel(bool alreadyAdded);

// The hits list: rows of 42 with 1-pixel dividers between them, at most 132 (it scrolls beyond).
int listHeight(qsizetype hits);

} // namespace StockSearchPanel
