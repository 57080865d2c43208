#pragma once

#include "Market/Quotes/QuoteValue.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The chart service's answer with pre/post-market one-minute closes, as far
// as the US fallback reads it. Decoding is strict: a present value of the
// wrong type, or any undecodable element of `result` or `quote`, fails the
// whole answer; null is absent.
struct YahooChartMeta {
    std::optional<double> regularMarketPrice;
    std::optional<double> chartPreviousClose;
    std::optional<double> previousClose;
};

struct YahooChartQuote {
    std::optional<QList<std::optional<double>>> close;
};

struct YahooChartIndicators {
    QList<YahooChartQuote> quote;
};

struct YahooChartResult {
    YahooChartMeta meta;
    YahooChartIndicators indicators;
};

struct YahooChart {
    std::optional<QList<YahooChartResult>> result;
};

struct YahooChartResponse {
    YahooChart chart;

    // Throws Json::DecodeError.
    static YahooChartResponse decode(const QByteArray &body);

    // The latest non-null close of the first result, else its regular market
    // price; change and percent against the previous close (the chart's, else
    // the day's) only when that is above zero. No quote without a price above zero.
    std::optional<QuoteValue> quote() const;
};
