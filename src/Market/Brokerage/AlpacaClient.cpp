/*
 * Fetches overnight quotes and minute bars for US symbols and turns the answers into quote maps
 * and trends. Both fetch coroutines build a URL with the static helpers, pass it to fetchRecord,
 * which adds the keys, sends, checks and decodes, and hand the record to a static conversion.
 * Input that leaves nothing to ask for ends in an empty success without a request, whereas a
 * failed request ends in an AlpacaMarketError.
 */
#include "Market/Brokerage/AlpacaClient.h"

#include "Foundation/Clock.h"
#include "Foundation/Endpoints.h"
#include "Foundation/Identifiers.h"
#include "Foundation/Numbers.h"
#include "Foundation/StrictJson.h"
#include "Market/IntradayTickStore.h"
#include "Market/MarketLog.h"
#include "Market/MarketTime.h"
#include "Market/Quotes/FetchResult.h"
#include "Market/Quotes/QuoteHttp.h"
#include "Models/MarketBounds.h"

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

QString AlpacaMarketError::description() const
{
    switch (kind) {
    case Kind::badResponse:
        return u"服务返回 HTTP "_s + QString::number(status);
    case Kind::invalidCredentials:
        return u"API Key 无效或没有行情权限"_s;
    case Kind::timeout:
        return u"请求超时"_s;
    case Kind::network:
        // Leaves the switch, so the network text below also answers for a value outside the enum.
        break;
    case Kind::undecodable:
        return u"返回的数据无法解析"_s;
    case Kind::unsafeKeys:
        return u"密钥含有换行等控制字符，请重新填写"_s;
    }
    return u"网络连接失败"_s;
}

namespace {

QString internetTime(const QDateTime &instant)
{
    // Whole seconds in UTC: a time of 14:30:15.800 is sent with 14:30:15Z.
    return QDateTime::fromSecsSinceEpoch(instant.toSecsSinceEpoch(), Qt::UTC).toString(Qt::ISODate);
}

AlpacaMarketError transportError(const FetchError &error)
{
    switch (error.kind) {
    case FetchError::Kind::timeout:
        return {AlpacaMarketError::Kind::timeout, 0};
    // An answer too large to take in is reported as unreadable data, not as a lost connection.
    case FetchError::Kind::tooLarge:
        return {AlpacaMarketError::Kind::undecodable, 0};
    // The remaining kinds are spelled out without a default, so a compiler that warns about
    // unhandled enum values can point here when one is added.
    case FetchError::Kind::invalidRequest:
    case FetchError::Kind::network:
    case FetchError::Kind::cancelled:
    case FetchError::Kind::badStatus:
    case FetchError::Kind::undecodable:
        break;
    }
    return {AlpacaMarketError::Kind::network, 0};
}

// Sends the keyed request and decodes a 200's body; every way it can fail
// becomes an AlpacaMarketError.
template<typename Record>
QCoro::Task<AlpacaResult<Record>> fetchRecord(HttpClient http, QUrl url, AlpacaKeyPair keys, CancellationToken token,
                                              Record (*decode)(const QByteArray &))
{
    // The parameters are taken by value, so the coroutine frame keeps its own copies across the
    // co_await below. Refused keys end the call here, before anything is sent.
    const std::optional<HttpRequest> request = AlpacaClient::request(url, keys);
    if (!request)
        co_return AlpacaMarketError{AlpacaMarketError::Kind::unsafeKeys, 0};
    const HttpResponse response = co_await http.send(*request, token);
    // Order matters: transport first, then status, so that an error page's body does not reach the
    // decoder and show up as undecodable data.
    if (const auto failure = FetchError::fromTransport(response))
        co_return transportError(*failure);
    if (const auto rejected = AlpacaClient::validate(response.status))
        co_return *rejected;
    auto record = Json::attempt(lcMarket(), u"brokerage answer", [&] { return decode(response.body); });
    if (!record)
        co_return AlpacaMarketError{AlpacaMarketError::Kind::undecodable, 0};
    co_return std::move(*record);
}

} // namespace

AlpacaClient::AlpacaClient(HttpClient http)
    : m_http(http)
{
}

QString AlpacaClient::serviceTicker(const QString &symbol)
{
    // The first two characters go whatever they are, so callers must pass a prefixed symbol. One
    // with nothing after the prefix gives an empty ticker, which the fetches and overnightQuotes
    // take as nothing to price.
    return symbol.mid(2).toUpper();
}

bool AlpacaClient::hasUnsafeCharacters(QStringView key)
{
    // Judged by Unicode category: carriage return, line feed and tab are all Other_Control, while
    // the Unicode line and paragraph separators have categories of their own.
    return std::any_of(key.cbegin(), key.cend(), [](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph;
    });
}

std::optional<HttpRequest> AlpacaClient::request(const QUrl &url, const AlpacaKeyPair &keys)
{
    if (hasUnsafeCharacters(keys.apiKey) || hasUnsafeCharacters(keys.apiSecret))
        return std::nullopt;
    return QuoteHttp::get(url,
                          {{"APCA-API-KEY-ID", keys.apiKey.toUtf8()},
                           {"APCA-API-SECRET-KEY", keys.apiSecret.toUtf8()},
                           {"Accept", "application/json"},
                           {"User-Agent", kUserAgent.toByteArray()}},
                          kTimeout);
}

std::optional<AlpacaMarketError> AlpacaClient::validate(int status)
{
    if (status == 401 || status == 403)
        return AlpacaMarketError{AlpacaMarketError::Kind::invalidCredentials, status};
    if (status == 200)
        return std::nullopt;
    // Even another success code such as 204 lands here, because fetchRecord needs the body of a
    // 200 to decode.
    return AlpacaMarketError{AlpacaMarketError::Kind::badResponse, status};
}

QUrl AlpacaClient::snapshotsUrl(const QStringList &tickers)
{
    return Endpoints::url(Endpoints::Service::BrokerageData, "/v2/stocks/snapshots",
                          {{u"symbols"_s, tickers.join(u',')}, {u"feed"_s, u"overnight"_s}});
}

QUrl AlpacaClient::barsUrl(const QString &ticker, USExtendedSession session, const QDateTime &start, const QDateTime &end)
{
    // Overnight bars come from a different feed than the other sessions. At one bar a minute the
    // limit of 1000 covers 16 hours 40 minutes, and the ascending sort matters because trend()
    // keeps the order it receives.
    return Endpoints::url(Endpoints::Service::BrokerageData, "/v2/stocks/bars",
                          {{u"symbols"_s, ticker},
                           {u"timeframe"_s, u"1Min"_s},
                           {u"start"_s, internetTime(start)},
                           {u"end"_s, internetTime(end)},
                           {u"feed"_s, session == USExtendedSession::overnight ? u"boats"_s : u"iex"_s},
                           {u"adjustment"_s, u"raw"_s},
                           {u"sort"_s, u"asc"_s},
                           {u"limit"_s, u"1000"_s}});
}

std::optional<AlpacaClient::BarsSpan> AlpacaClient::barsSpan(USExtendedSession session, const QDateTime &now)
{
    const auto window = IntradayTickStore::sessionWindow(IntradayTickStore::tradingDayKey(now), session);
    if (!window)
        return std::nullopt;
    // For a window from 04:00 to 09:30, a call at 05:30 covers 04:00 to 05:30, and a call at noon
    // covers the whole window.
    const QDateTime end = std::min(now, window->end);
    // Equality counts as not begun: at the opening instant the span would have no length.
    if (end <= window->start)
        return std::nullopt;
    return BarsSpan{window->start, end};
}

std::optional<double> AlpacaClient::previousClose(const AlpacaSnapshot &snapshot, const QDateTime &at)
{
    // Take a daily bar from Tuesday with a 16:00 close. At 20:30 on Tuesday its own close is
    // returned; at 11:00 that session is still running, so the bar before it, Monday's, is used.
    if (snapshot.dailyBar && snapshot.dailyBar->timestamp) {
        if (const auto opened = ReferenceDate::parseIso(*snapshot.dailyBar->timestamp)) {
            // The day is read from the New York wall clock, since the UTC date is already the next
            // day during the New York evening.
            const QDate day = NewYorkTime::wallClock(*opened).date;
            // The regular session ends where that day's after-hours session begins.
            if (day.isValid()
                && at >= NewYorkTime::instant(
                       day, USExtendedSessions::easternWindow(USExtendedSession::afterHours, day).startMinute))
                return MarketBounds::price(snapshot.dailyBar->close);
        }
    }
    return snapshot.previousDailyBar ? MarketBounds::price(snapshot.previousDailyBar->close) : std::nullopt;
}

QuoteMap AlpacaClient::overnightQuotes(const QStringList &symbols, const AlpacaSnapshots &snapshots,
                                       const QuoteMap &fallbackQuotes, const QDateTime &at)
{
    QuoteMap quotes;
    for (const QString &symbol : symbols) {
        const QString ticker = serviceTicker(symbol);
        if (ticker.isEmpty())
            continue;
        // Tickers are upper-cased, so the exact key is tried first and a lower-case key second.
        auto found = snapshots.constFind(ticker);
        if (found == snapshots.cend())
            found = snapshots.constFind(ticker.toLower());
        if (found == snapshots.cend())
            continue;
        const AlpacaSnapshot &snapshot = *found;
        // A zero in one field is no price; the next field may still have one.
        std::optional<double> price =
            MarketBounds::price(snapshot.latestQuote ? snapshot.latestQuote->midpoint() : std::nullopt);
        if (!price && snapshot.minuteBar)
            price = MarketBounds::price(snapshot.minuteBar->close);
        if (!price && snapshot.latestTrade)
            price = MarketBounds::price(snapshot.latestTrade->price);
        if (!price)
            continue;

        // The batch quote's price, not its change, is the reference: with 200 there and 203
        // overnight, the change is 3 and the percent 1.5.
        std::optional<double> previous;
        if (const auto batch = fallbackQuotes.constFind(symbol); batch != fallbackQuotes.cend())
            previous = MarketBounds::price(batch->price);
        if (!previous)
            previous = previousClose(snapshot, at);
        // Without a reference the quote still carries its price, with change and percent left
        // empty.
        std::optional<QuoteValue> quote = previous
            ? QuoteValue::checked(price, Numbers::sane(*price - *previous), Numbers::sane((*price - *previous) / *previous * 100))
            : QuoteValue::checked(price, std::nullopt, std::nullopt);
        // A change measured against an absurd close says nothing; neither half of it is kept.
        if (quote && !quote->percent)
            quote->change.reset();
        // Keyed by the caller's symbol, not the ticker, so the result lines up with
        // fallbackQuotes.
        if (quote)
            quotes.insert(symbol, *quote);
    }
    return quotes;
}

MinuteTrend AlpacaClient::trend(const AlpacaBarsResponse &response, const QString &ticker)
{
    MinuteTrend trend;
    if (!response.bars)
        return trend;
    const auto bars = response.bars->constFind(ticker);
    if (bars == response.bars->cend())
        return trend;
    for (const AlpacaBar &bar : *bars) {
        if (!MarketBounds::isPrice(bar.close))
            continue;
        trend.values.append(bar.close);
        // An unreadable time still appends an empty label, because values and times are matched by
        // index. Skipped bars add to neither list.
        trend.times.append(easternMinuteLabel(bar.timestamp).value_or(QString()));
    }
    return trend;
}

std::optional<QString> AlpacaClient::easternMinuteLabel(const std::optional<QString> &timestamp)
{
    if (!timestamp)
        return std::nullopt;
    const auto instant = ReferenceDate::parseIso(*timestamp);
    if (!instant)
        return std::nullopt;
    // New York time follows daylight saving: 14:35 UTC reads "09:35" in winter and "10:35" in
    // summer.
    return NewYorkTime::wallClock(*instant).clockText();
}

QCoro::Task<AlpacaResult<QuoteMap>> AlpacaClient::fetchOvernightQuotes(QStringList symbols, QuoteMap fallbackQuotes,
                                                                        AlpacaKeyPair keys, CancellationToken token)
{
    QStringList tickers;
    for (const QString &symbol : symbols)
        if (const QString ticker = serviceTicker(symbol); !ticker.isEmpty())
            tickers.append(ticker);
    // Sorted so that the same holdings in another order ask for the same URL. `symbols` itself
    // keeps its order and prefixes, which overnightQuotes needs later.
    tickers.sort();
    const QUrl url = snapshotsUrl(tickers);
    if (tickers.isEmpty() || !url.isValid() || url.isEmpty())
        co_return QuoteMap();

    const AlpacaResult<AlpacaSnapshots> snapshots =
        co_await fetchRecord(m_http, url, std::move(keys), std::move(token), &AlpacaRecords::decodeSnapshots);
    // A failure is passed on as it is, so the caller can tell it from a successful answer that
    // priced nothing.
    if (!snapshots.ok())
        co_return snapshots.error;
    // Measured at the moment the answer is in hand.
    co_return overnightQuotes(symbols, *snapshots.value, fallbackQuotes, Clock::current().now());
}

QCoro::Task<AlpacaResult<MinuteTrend>> AlpacaClient::fetchExtendedTrend(QString symbol, USExtendedSession session,
                                                                         QDateTime now, AlpacaKeyPair keys,
                                                                         CancellationToken token)
{
    const QString ticker = serviceTicker(symbol);
    const auto span = barsSpan(session, now);
    // A missing ticker or span becomes an empty URL, so the single check below covers every reason
    // not to ask. The span is dereferenced only once it is known to exist.
    const QUrl url = ticker.isEmpty() || !span ? QUrl() : barsUrl(ticker, session, span->start, span->end);
    if (!url.isValid() || url.isEmpty())
        co_return MinuteTrend();

    const AlpacaResult<AlpacaBarsResponse> response =
        co_await fetchRecord(m_http, url, std::move(keys), std::move(token), &AlpacaRecords::decodeBars);
    if (!response.ok())
        co_return response.error;
    // The bars are looked up under the very ticker that was requested.
    co_return trend(*response.value, ticker);
}
