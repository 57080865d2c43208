#pragma once

#include "Models/WatchIndex.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The stock-suggestion answer: `v_hint="sh~600519~name~pinyin~GP-A^…"`.
// Which hits a search keeps. Holdings take stocks, ETFs, LOFs and funds; the
// index bar takes the service's indices too, which no holding can be.
enum class StockSearchScope { holdings, indexBar };

namespace StockSearchParser {

inline constexpr int kMaxHits = 8;

// Whether a hit of a searched market belongs in this scope's results.
bool accepts(const StockSearchResult &hit, StockSearchScope scope);

// Accepted hits of the sh, sz, hk and us markets with a usable code and a
// name that is not blank (control characters taken out of it), first of each
// symbol, at most kMaxHits, in the service's order. nullopt when the body is
// not UTF-8, is markup (a block page) or holds no pair of double quotes: no
// answer at all, as opposed to an answer without hits.
std::optional<QList<StockSearchResult>> parse(const QByteArray &body,
                                              StockSearchScope scope = StockSearchScope::holdings);

} // namespace StockSearchParser
