#pragma once

#include "Foundation/Cancellation.h"
#include "Foundation/Http.h"
#include "Market/MarketSessionPhase.h"
#include "Market/Quotes/FetchResult.h"
#include "Market/Quotes/QuoteHttp.h"
#include "Market/Quotes/QuoteValue.h"

#include <QSet>
#include <QStringList>

#include <QCoroTask>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

struct UsQuoteFallbackOptions {
    // Up to three sequential requests per US symbol: without a bound, ten
    // holdings behind a stalled network would hold the quote loop for minutes.
    // One full request time-out fits, with room for the quick answers after it.
    static constexpr std::chrono::milliseconds kStepBudget{10000};

    std::chrono::milliseconds requestTimeout = QuoteHttp::kTimeout;
    std::chrono::milliseconds stepBudget = kStepBudget;
};

// Fresher US prices than the batch service gives outside (and inside) the
// regular session: a comma-separated quote feed, then a chart service, then a
// quote-info service; the first that yields a quote wins. Source failures are
// never shown; the batch quote stays when none answers.
class UsQuoteFallbacks {
public:
    // A quote, no quote (the source had none to give), or the source's error.
    using QuoteResult = FetchResult<std::optional<QuoteValue>>;
    using PhaseOf = std::function<MarketSessionPhase(const QString &symbol)>;

    using Options = UsQuoteFallbackOptions;

    struct StepReport {
        QStringList asked;     // symbols whose chain ran to its end, in order
        QStringList repriced;  // those a source priced
        QStringList unreached; // not finished when time ran out, the one cut off first
    };

    explicit UsQuoteFallbacks(HttpClient http = HttpClient(), Options options = {});

    // A US symbol in a phase whose quotes move the shown price.
    static bool shouldFetchUSPrePostQuote(const QString &symbol, MarketSessionPhase phase);

    // The code the comma-separated feed files a US symbol under: the ticker
    // lower-cased, a class share's "." or "-" as "$" (usBRK.B -> brk$b; the
    // feed answers "brk.b" with nothing). Empty for a malformed symbol.
    static QString feedCode(const QString &symbol);

    // The chain for one symbol; a failure is the last asked source's.
    QCoro::Task<QuoteResult> fetchUSPrePostQuote(QString symbol, MarketSessionPhase phase, CancellationToken token = {});

    // The three sources. A status other than 200 is no quote; transport
    // failures and undecodable JSON are errors.
    QCoro::Task<QuoteResult> fetchSinaUSQuote(QString symbol, MarketSessionPhase phase, CancellationToken token = {});
    QCoro::Task<QuoteResult> fetchYahooUSPrePostQuote(QString symbol, CancellationToken token = {});
    QCoro::Task<QuoteResult> fetchNasdaqUSQuote(QString symbol, CancellationToken token = {});

    // The fallback step of a quote fetch: for each US symbol of `symbols` not
    // in `covered` whose phase (asked when its turn comes) refreshes prices,
    // one after the other, a quote from the chain replaces the entry in
    // `quotes`. The whole step ends after the step budget, cancelling the
    // request in flight. The next step goes on in turn: it starts with the
    // first symbol this one did not start, so the symbol whose chain was cut
    // off comes last. Each step asks at least its first symbol, so with n such
    // symbols every one is asked within n steps. A source that timed out is
    // not asked again in this step.
    QCoro::Task<StepReport> repriceQuotes(QStringList symbols, QSet<QString> covered, PhaseOf phaseOf, QuoteMap *quotes,
                                          CancellationToken token = {});

private:
    enum class Source { feed, chart, quoteInfo };
    static constexpr std::array kChain{Source::feed, Source::chart, Source::quoteInfo};
    QCoro::Task<QuoteResult> chain(QString symbol, MarketSessionPhase phase, CancellationToken token, QSet<Source> *stalled);
    QCoro::Task<QuoteResult> ask(Source source, QString symbol, MarketSessionPhase phase, CancellationToken token);
    QCoro::Task<HttpResponse> send(QUrl url, QList<QPair<QByteArray, QByteArray>> headers, CancellationToken token);
    // A JSON source's quote at `url` (none for an empty or invalid one), asked with a browser's headers.
    template<typename Response>
    QCoro::Task<QuoteResult> fetchJsonQuote(QUrl url, CancellationToken token);

    HttpClient m_http;
    Options m_options;
    QString m_resumeAt;
};
