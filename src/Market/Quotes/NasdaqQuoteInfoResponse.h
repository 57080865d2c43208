#pragma once

#include "Market/Quotes/QuoteValue.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The quote-info service's answer, as far as the US fallback reads it: the
// primary quote's texts ("$1,034.50", "+5.25", "+0.43%"). Strict decoding:
// a present value of the wrong type fails the whole answer; null is absent.
struct NasdaqQuotePriceData {
    std::optional<QString> lastSalePrice;
    std::optional<QString> netChange;
    std::optional<QString> percentageChange;
};

struct NasdaqQuoteData {
    std::optional<NasdaqQuotePriceData> primaryData;
};

struct NasdaqQuoteInfoResponse {
    std::optional<NasdaqQuoteData> data;

    // Throws Json::DecodeError.
    static NasdaqQuoteInfoResponse decode(const QByteArray &body);

    // No quote unless the last sale price reads as a number above zero.
    std::optional<QuoteValue> quote() const;
};

// A market number written for people: surrounding white space, "$", "%" and
// "+" are dropped, and commas that group thousands; "N/A" (any case), empty,
// a comma anywhere else and anything that does not then read strictly as a
// number give nullopt.
std::optional<double> parseMarketNumber(const std::optional<QString> &text);
