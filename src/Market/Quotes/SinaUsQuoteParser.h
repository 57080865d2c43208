#pragma once

#include "Market/Quotes/QuoteValue.h"

#include <QByteArray>
#include <QStringView>

#include <optional>

// The comma-separated US quote feed: `var hq_str_gb_aapl="name,price,pct,…";`.
// Fields 1, 2, 4 hold the regular session's price, percent and change; 21, 22,
// 23 the extended session's, which count only while field 24 is filled in.
// Records are read by position whatever their length (28 fields in older
// answers, 36 now); a record whose fields are shifted is caught by what they
// hold: a number field holding other text, or a time field that is no time.
namespace SinaUsQuoteParser {

// `extendedPhase`: the symbol is in pre-market, after-hours or overnight
// trading, so the extended fields are preferred. No quote without a price
// and a percent within MarketBounds.
std::optional<QuoteValue> parse(const QByteArray &body, bool extendedPhase);
std::optional<QuoteValue> parseText(QStringView text, bool extendedPhase);

// The change implied by a price and its percent against the previous close:
// price × percent ÷ (100 + percent); nullopt when that is not a finite number.
std::optional<double> impliedChange(double price, double percent);

} // namespace SinaUsQuoteParser
