#pragma once

#include "Market/Quotes/QuoteValue.h"

#include <QByteArray>
#include <QStringView>

// The batch quote service's answer: records `v_<code>="f0~f1~…";`, in GBK.
namespace BatchQuoteParser {

struct Answer {
    QuoteMap quotes;
    // Records shaped like quote rows (a key and a quoted payload of six or
    // more fields), priced or not. None at all means the body was no quote
    // answer: empty, a block page, or cut before its first record.
    int recordCount = 0;
};

// Whether this Qt build can decode GB18030 (it needs ICU).
bool decoderAvailable();

// Decodes the body as GB18030 first: 118 GBK characters end in the byte of
// "~", so splitting undecoded bytes can shift a record's fields.
Answer parse(const QByteArray &body);
Answer parseText(QStringView text);

} // namespace BatchQuoteParser
