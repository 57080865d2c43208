/*
 * Asks a US symbol's sources one after another until one gives a quote, and does so for a list of
 * symbols within a time budget. repriceQuotes filters and rotates the list, then runs chain for
 * each symbol whose phase qualifies; chain goes through ask to a fetcher, which builds an address,
 * sends and decodes. A quote ends the chain, while an empty value or an error moves it on.
 * m_resumeAt carries the starting symbol from one step to the next, whereas the stalled set lasts
 * for one step only.
 */
#include "Market/Quotes/UsQuoteFallbacks.h"

#include "Foundation/Clock.h"
#include "Foundation/Endpoints.h"
#include "Foundation/StrictJson.h"
#include "Market/MarketLog.h"
#include "Market/Quotes/BatchQuoteClient.h"
#include "Market/Quotes/NasdaqQuoteInfoResponse.h"
#include "Market/Quotes/SinaUsQuoteParser.h"
#include "Market/Quotes/YahooChartResponse.h"
#include "Models/Currency.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using QuoteResult = UsQuoteFallbacks::QuoteResult;

// The ticker after the "us" prefix; nullopt for a malformed symbol, which
// could otherwise reshape the request path.
std::optional<QString> tickerOf(const QString &symbol)
{
    // The size check rejects a bare "us", so the ticker is never empty. The prefix itself is not
    // compared here; repriceQuotes tests for "us" separately.
    if (!BatchQuoteRequest::isValidSymbol(symbol) || symbol.size() <= 2)
        return std::nullopt;
    return symbol.mid(2);
}

bool isExtendedPhase(MarketSessionPhase phase)
{
    return phase == MarketSessionPhase::preMarket || phase == MarketSessionPhase::afterHours
        || phase == MarketSessionPhase::overnight;
}

// A successful result that holds no value, as distinct from an error: callers have to test both
// ok() and value() before they use a quote.
QuoteResult noQuote()
{
    return std::optional<QuoteValue>();
}

// Transport failure: an error; any status but 200: no quote; else nullopt (read the body).
std::optional<QuoteResult> unusable(const HttpResponse &response)
{
    if (auto error = FetchError::fromTransport(response))
        return QuoteResult(*error);
    // A 404, for example, counts as an answer without a quote, so chain moves on without logging a
    // failure.
    if (response.status != 200)
        return noQuote();
    return std::nullopt;
}

// Response needs a static decode() that takes the body, and a quote() on what it returns. Only
// Json::DecodeError becomes an undecodable result; any other exception leaves this function.
template<typename Response>
QuoteResult decodeQuote(const QByteArray &body)
{
    try {
        return Response::decode(body).quote();
    } catch (const Json::DecodeError &error) {
        return FetchError{FetchError::Kind::undecodable, QString::fromUtf8(error.what())};
    }
}

QList<QPair<QByteArray, QByteArray>> browserHeaders()
{
    return {{"User-Agent", QuoteHttp::kBrowserUserAgent.toByteArray()}, {"Accept", QuoteHttp::kJsonAccept.toByteArray()}};
}

} // namespace

UsQuoteFallbacks::UsQuoteFallbacks(HttpClient http, Options options)
    : m_http(http)
    , m_options(options)
{
}

bool UsQuoteFallbacks::shouldFetchUSPrePostQuote(const QString &symbol, MarketSessionPhase phase)
{
    return Currency::hasMarketPrefix(symbol, "us"_L1) && MarketSessionPhases::shouldRefreshLatestPrice(phase);
}

// "usBRK.B" becomes "brk$b". A malformed symbol gives an empty code, which fetchSinaUSQuote turns
// into no quote without sending a request.
QString UsQuoteFallbacks::feedCode(const QString &symbol)
{
    const std::optional<QString> ticker = tickerOf(symbol);
    if (!ticker)
        return {};
    QString code = ticker->toLower();
    code.replace(u'.', u'$').replace(u'-', u'$');
    return code;
}

// The timeout set here bounds a single request; stepBudget separately bounds a whole repriceQuotes
// step.
QCoro::Task<HttpResponse> UsQuoteFallbacks::send(QUrl url, QList<QPair<QByteArray, QByteArray>> headers,
                                                  CancellationToken token)
{
    co_return co_await m_http.send(QuoteHttp::get(std::move(url), std::move(headers), m_options.requestTimeout), token);
}

template<typename Response>
QCoro::Task<QuoteResult> UsQuoteFallbacks::fetchJsonQuote(QUrl url, CancellationToken token)
{
    // Callers pass an empty address for a malformed symbol, so that case ends here as no quote.
    if (!url.isValid() || url.isEmpty())
        co_return noQuote();
    const HttpResponse response = co_await send(url, browserHeaders(), token);
    if (auto early = unusable(response))
        co_return *early;
    co_return decodeQuote<Response>(response.body);
}

QCoro::Task<QuoteResult> UsQuoteFallbacks::fetchSinaUSQuote(QString symbol, MarketSessionPhase phase, CancellationToken token)
{
    const QString code = feedCode(symbol);
    // "$" is exempt from percent-encoding, so "brk$b" is requested as "gb_brk$b" and not as
    // "gb_brk%24b".
    const QUrl url = code.isEmpty()
        ? QUrl()
        : Endpoints::url(Endpoints::Service::UsQuoteFeed, "/list=gb_" + QUrl::toPercentEncoding(code, "$"));
    if (!url.isValid() || url.isEmpty())
        co_return noQuote();

    QList<QPair<QByteArray, QByteArray>> headers;
    // The feed answers only requests that come from its own finance site.
    const QUrl site = Endpoints::base(Endpoints::Service::UsQuoteFeedSite);
    // Without a configured site host the header is left out and the request is still sent.
    if (site.isValid() && !site.host().isEmpty())
        headers.append({"Referer", site.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                                                 | QUrl::RemoveUserInfo | QUrl::StripTrailingSlash)
                                       .toUtf8()});
    headers.append({QByteArrayLiteral("User-Agent"), QByteArrayLiteral("Mozilla/5.0")});

    const HttpResponse response = co_await send(url, headers, token);
    if (auto early = unusable(response))
        co_return *early;
    co_return SinaUsQuoteParser::parse(response.body, isExtendedPhase(phase));
}

QCoro::Task<QuoteResult> UsQuoteFallbacks::fetchYahooUSPrePostQuote(QString symbol, CancellationToken token)
{
    const std::optional<QString> ticker = tickerOf(symbol);
    const QUrl url = ticker ? Endpoints::url(Endpoints::Service::Chart,
                                             "/v8/finance/chart/" + Endpoints::encoded(ticker->toUpper()),
                                             {{u"range"_s, u"1d"_s}, {u"interval"_s, u"1m"_s}, {u"includePrePost"_s, u"true"_s}})
                            : QUrl();
    co_return co_await fetchJsonQuote<YahooChartResponse>(url, token);
}

QCoro::Task<QuoteResult> UsQuoteFallbacks::fetchNasdaqUSQuote(QString symbol, CancellationToken token)
{
    const std::optional<QString> ticker = tickerOf(symbol);
    const QUrl url = ticker ? Endpoints::url(Endpoints::Service::QuoteInfo,
                                             "/api/quote/" + Endpoints::encoded(ticker->toUpper()) + "/info",
                                             {{u"assetclass"_s, u"stocks"_s}})
                            : QUrl();
    co_return co_await fetchJsonQuote<NasdaqQuoteInfoResponse>(url, token);
}

QCoro::Task<QuoteResult> UsQuoteFallbacks::ask(Source source, QString symbol, MarketSessionPhase phase,
                                               CancellationToken token)
{
    switch (source) {
    case Source::feed:
        co_return co_await fetchSinaUSQuote(symbol, phase, token);
    case Source::chart:
        co_return co_await fetchYahooUSPrePostQuote(symbol, token);
    case Source::quoteInfo:
        // Leaves the switch for the return below, which gives every path a result. A Source added
        // without its own case would be sent there too.
        break;
    }
    co_return co_await fetchNasdaqUSQuote(symbol, token);
}

// When no source gives a quote, the result is that of the last source asked: a timeout followed by
// a 404 comes back as no quote, not as an error. With every source stalled, nothing is asked and
// the result is also no quote. `stalled` may be null, and then no source is skipped or remembered.
QCoro::Task<QuoteResult> UsQuoteFallbacks::chain(QString symbol, MarketSessionPhase phase, CancellationToken token,
                                                 QSet<Source> *stalled)
{
    QuoteResult last = noQuote();
    for (Source source : kChain) {
        if (token.isCancelled())
            co_return FetchError{FetchError::Kind::cancelled, u"cancelled"_s};
        if (stalled && stalled->contains(source))
            continue;
        last = co_await ask(source, symbol, phase, token);
        if (last.ok() && last.value())
            co_return last;
        if (!last.ok())
            qCDebug(lcMarket).noquote() << symbol << u"extended-hours source" << int(source)
                                        << u"failed, trying the next:" << last.error().detail;
        // Only a timeout rules a source out for later symbols, because each further wait would use
        // up the shared budget. Other errors, such as an undecodable body, leave it in use.
        if (stalled && !last.ok() && last.error().kind == FetchError::Kind::timeout)
            stalled->insert(source);
    }
    co_return last;
}

QCoro::Task<QuoteResult> UsQuoteFallbacks::fetchUSPrePostQuote(QString symbol, MarketSessionPhase phase,
                                                               CancellationToken token)
{
    co_return co_await chain(std::move(symbol), phase, std::move(token), nullptr);
}

// `quotes` is written between awaits, so the map must outlive the whole coroutine. Symbols that
// get no quote keep the entry they had.
QCoro::Task<UsQuoteFallbacks::StepReport> UsQuoteFallbacks::repriceQuotes(QStringList symbols, QSet<QString> covered,
                                                                          PhaseOf phaseOf, QuoteMap *quotes,
                                                                          CancellationToken token)
{
    StepReport report;
    QStringList candidates;
    for (const QString &symbol : symbols)
        if (Currency::hasMarketPrefix(symbol, "us"_L1) && tickerOf(symbol) && !covered.contains(symbol) && !candidates.contains(symbol))
            candidates.append(symbol);
    // Start where the last step ran out of time, so no holding waits for ever.
    if (const qsizetype resume = candidates.indexOf(m_resumeAt); resume > 0)
        candidates = candidates.mid(resume) + candidates.first(resume);
    // With candidates A, B, C, D and a resume at C, the order is now C, D, A, B; a remembered
    // symbol no longer in the list changes nothing. Clearing it makes the next step start at the
    // front unless this one stops early.
    m_resumeAt.clear();
    if (candidates.isEmpty())
        co_return report;

    // Cancelled by the caller's token or by the deadline, whichever comes first. It is declared
    // before `link` and `deadline`, whose callbacks refer to it, so it is destroyed after them.
    CancellationSource step;
    const auto link = token.onCancel([&step] { step.cancel(); });
    // A limit on waiting for the sources, so it runs at their speed under a sped-up clock.
    const auto deadline = Clock::current().scheduleTimeout(m_options.stepBudget, [&step] { step.cancel(); });
    QSet<Source> stalled;
    // `i` is the first symbol reported as unreached and `resume` is where the next step starts.
    // The modulo wraps past the end: stopping at the last of four gives resume 4, which becomes
    // index 0. The early return above keeps the divisor from being zero.
    const auto stopAt = [&](qsizetype i, qsizetype resume) {
        report.unreached = candidates.mid(i);
        m_resumeAt = candidates[resume % candidates.size()];
    };
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QString &symbol = candidates[i];
        // Out of time, or every source timed out: nothing more can be asked in this step.
        if (step.isCancelled() || stalled.size() == qsizetype(kChain.size())) {
            // This symbol was not asked, so the next step begins with it.
            stopAt(i, i);
            break;
        }
        const MarketSessionPhase phase = phaseOf ? phaseOf(symbol) : MarketSessionPhase::unknown;
        // A symbol passed over for its phase appears in neither `asked` nor `unreached`.
        if (!shouldFetchUSPrePostQuote(symbol, phase))
            continue;
        const QuoteResult result = co_await chain(symbol, phase, step.token(), &stalled);
        // Tested before the cancellation, so a quote that arrives just as the budget runs out is
        // still kept; the next pass of the loop then stops.
        if (result.ok() && result.value()) {
            quotes->insert(symbol, *result.value());
            report.repriced.append(symbol);
        } else if (step.isCancelled()) {
            // Cut off mid-chain: the next step starts after it. A symbol whose
            // chain always outlasts the budget would otherwise take every step.
            stopAt(i, i + 1);
            break;
        }
        // Counts symbols whose chain finished, with or without a quote. One cut off mid-chain is
        // listed as unreached instead.
        report.asked.append(symbol);
    }
    co_return report;
}
