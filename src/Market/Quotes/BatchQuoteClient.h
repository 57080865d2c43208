#pragma once

#include "Foundation/Cancellation.h"
#include "Foundation/Http.h"
#include "Market/Quotes/FetchResult.h"
#include "Market/Quotes/QuoteValue.h"

#include <QStringList>
#include <QUrl>

#include <QCoroTask>

namespace BatchQuoteRequest {

// Security symbols are ASCII letters, digits, "." and "-" (sh600519, usBRK.B,
// usBF-B). Anything else would break the one shared request for every other symbol.
bool isValidSymbol(QStringView symbol);

// The service names a US share class with a dot: usBF-B is asked as usBF.B.
QString wireSymbol(const QString &usSymbol);

struct Codes {
    QStringList codes;    // "s_" + symbol, and the symbol itself again for US symbols
    QStringList rejected; // symbols left out as malformed
    // Symbols asked under another spelling, by that spelling: the answer's
    // records come back under it and are filed under the symbol asked for.
    QHash<QString, QString> symbolOf;
};

// Codes for the valid symbols, in order, each symbol once.
Codes codes(const QStringList &symbols);

// The service address for these codes; invalid when the service has no endpoint.
QUrl url(const QStringList &codes);

} // namespace BatchQuoteRequest

// One request for every symbol's latest quote.
class BatchQuoteClient {
public:
    explicit BatchQuoteClient(HttpClient http = HttpClient());

    // An empty list succeeds empty without a request. Malformed symbols are
    // dropped on their own; when none is left, or the service answers with
    // anything but a 200 carrying quote records, the call fails, so the
    // caller keeps its last good prices.
    QCoro::Task<FetchResult<QuoteMap>> fetch(QStringList symbols, CancellationToken token = {});

private:
    HttpClient m_http;
};
