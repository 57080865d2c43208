// Probe calls for the market refresh and the brokerage client: the polling
// cadence, what a refresh asks for and publishes, and the brokerage answers.
#include "ProbeRegistry.h"

#include "Foundation/Identifiers.h"
#include "Foundation/StrictJson.h"
#include "Market/Brokerage/AlpacaClient.h"
#include "Market/Brokerage/AlpacaCredentials.h"
#include "Market/IntradayTickStore.h"
#include "Market/MarketRefresh.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {


// An absent or null argument gives an empty list, which `MarketRefresh::indexList` in the
// requestSymbols call turns into the default indices. A present value is checked as an array, then
// written back to compact JSON text, because `WatchIndices::decode` reads a serialised document
// and not a parsed value.
QList<WatchIndex> indicesArgument(const QJsonObject &arguments, QLatin1StringView key)
{
    const QJsonValue value = arguments.value(key);
    // Qt reports a missing key as Undefined and a written null as Null, and neither test covers
    // the other, so both are needed for the two spellings of "not given" to mean the same.
    if (value.isUndefined() || value.isNull())
        return {};
    return decoded(QString(key), [&] { return WatchIndices::decode(Json::compact(array(arguments, key))); });
}

// Runs `add` on each member of an optional object argument (absent or null: none).
template<typename Add>
void forEachMember(const QJsonObject &arguments, QLatin1StringView key, Add add)
{
    const QJsonValue value = arguments.value(key);
    if (value.isUndefined() || value.isNull())
        return;
    // Read outside the `decoded` callback, so a value that is not an object is reported by
    // `object` itself, and only errors thrown for a single member pass through `decoded`.
    const QJsonObject entries = object(arguments, key);
    decoded(QString(key), [&] {
        // QJsonObject keeps its members sorted by key, so `add` sees them in key order and not in
        // the order they were written. An exception from `add` ends the walk at that member.
        for (auto it = entries.begin(); it != entries.end(); ++it)
            add(it.key(), it.value());
        // The other callbacks given to `decoded` return the decoded value. This one works through
        // `add` alone, so it returns a dummy that is ignored.
        return 0;
    });
}

// {"symbol": {"price": …, "change": …, "percent": …}}
QuoteMap quotesArgument(const QJsonObject &arguments, QLatin1StringView key)
{
    QuoteMap quotes;
    forEachMember(arguments, key, [&](const QString &symbol, const QJsonValue &value) {
        // Only the price is required: {"price":100} gives a quote whose change and percent are
        // absent, which is not the same as a change of 0.
        const Json::ObjectReader quote(value);
        quotes.insert(symbol, QuoteValue{quote.number("price"_L1), quote.optionalNumber("change"_L1),
                                         quote.optionalNumber("percent"_L1)});
    });
    return quotes;
}

// Keeps order and length, so an entry of `trend` still lines up with the entry at the same index
// in `trendTimes` and `trendXPositions` after the conversion.
QJsonArray numbers(const QList<double> &values)
{
    QJsonArray out;
    for (double value : values)
        out.append(value);
    return out;
}

// The reverse of `numbers`. Each element goes through `Json::toNumber`, so a list holding
// something other than numbers is not quietly filled with zeros. The label is "trend" for every
// caller, including the x positions and the values of a fetched trend.
QList<double> doubles(const QJsonArray &array)
{
    QList<double> out;
    for (const QJsonValue &value : array)
        out.append(Json::toNumber(value, u"trend"));
    return out;
}

// Writes the same keys that `snapshotFrom` reads, so a snapshot printed by one call can be pasted
// into the "previous" or "positionMarkets" argument of another. A key renamed here must be renamed
// there too. Absent numbers stay null and do not become 0.
QJsonObject snapshotJson(const PositionMarketSnapshot &snapshot)
{
    return {{"currentPrice"_L1, optional(snapshot.currentPrice)},
            {"changeAmount"_L1, optional(snapshot.changeAmount)},
            {"changePercent"_L1, optional(snapshot.changePercent)},
            {"trend"_L1, numbers(snapshot.trend)},
            {"trendTimes"_L1, QJsonArray::fromStringList(snapshot.trendTimes)},
            {"trendXPositions"_L1, numbers(snapshot.trendXPositions)},
            {"trendWindowLabel"_L1, snapshot.trendWindowLabel},
            {"source"_L1, Enum::rawValue(snapshot.source)}};
}

// Each field may be left out, so {} decodes to a snapshot without prices, with empty lists and the
// source `none`. Examples can therefore name just the fields that matter to them, as the
// "previous" entry of positionSnapshots does by leaving out both change fields.
PositionMarketSnapshot snapshotFrom(const QJsonValue &value)
{
    const Json::ObjectReader reader(value);
    PositionMarketSnapshot snapshot;
    snapshot.currentPrice = reader.optionalNumber("currentPrice"_L1);
    snapshot.changeAmount = reader.optionalNumber("changeAmount"_L1);
    snapshot.changePercent = reader.optionalNumber("changePercent"_L1);
    snapshot.trend = doubles(reader.optionalArray("trend"_L1).value_or(QJsonArray()));
    snapshot.trendTimes = reader.optionalStringList("trendTimes"_L1).value_or(QStringList());
    snapshot.trendXPositions = doubles(reader.optionalArray("trendXPositions"_L1).value_or(QJsonArray()));
    snapshot.trendWindowLabel = reader.optionalString("trendWindowLabel"_L1).value_or(QString());
    // A missing source is replaced by the word "none" before the lookup, so the default and a
    // written value take the same path. Any other unknown word finds no enumerator and is refused
    // rather than read as `none`.
    const auto source = Enum::fromRawValue<TrendSource>(reader.optionalString("source"_L1).value_or(u"none"_s));
    if (!source)
        throw Json::DecodeError(u"source must be api, recorded or none"_s);
    snapshot.source = *source;
    return snapshot;
}

// `QUuid::fromString` does not throw on malformed text but returns the null id, so the null test
// is the format check; an all-zero id is refused with it. The error is a `DecodeError` because
// callers run this inside the `decoded` callback of `forEachMember`.
QUuid positionId(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        throw Json::DecodeError(u"a key is not a position id"_s);
    return id;
}

// {"<position id>": snapshot}
PositionMarkets marketsArgument(const QJsonObject &arguments, QLatin1StringView key)
{
    PositionMarkets markets;
    forEachMember(arguments, key, [&](const QString &id, const QJsonValue &value) {
        markets.insert(positionId(id), snapshotFrom(value));
    });
    return markets;
}

// Walks the holdings and not the map, so an entry whose id is not held is left out, and a holding
// without an entry is skipped rather than written as null. `order` only selects the ids:
// QJsonObject sorts its members by key whatever the order of insertion.
QJsonObject marketsJson(const PositionMarkets &markets, const QList<Position> &order)
{
    QJsonObject out;
    for (const Position &position : order)
        if (markets.contains(position.id))
            out.insert(Identifiers::uuidText(position.id), snapshotJson(markets.value(position.id)));
    return out;
}

// An array, because the order of the index row is part of the result. The price is always a
// number, so an index without a quote shows as 0 with a null change, and the null is what tells it
// from a real quote.
QJsonArray indexSnapshotsJson(const QList<MarketIndexSnapshot> &snapshots)
{
    QJsonArray out;
    for (const MarketIndexSnapshot &snapshot : snapshots)
        out.append(QJsonObject{{"id"_L1, snapshot.id},
                               {"name"_L1, snapshot.name},
                               {"price"_L1, snapshot.price},
                               {"change"_L1, optional(snapshot.change)},
                               {"changePercent"_L1, optional(snapshot.changePercent)}});
    return out;
}

// {"<position id>": {"values": […], "times": […]}}
QHash<QUuid, MinuteTrend> trendsArgument(const QJsonObject &arguments)
{
    QHash<QUuid, MinuteTrend> trends;
    forEachMember(arguments, "trends"_L1, [&](const QString &id, const QJsonValue &value) {
        // Unlike a snapshot's lists, "values" and "times" are both required, since an entry here
        // stands for a trend that was actually fetched. A holding with no fetched trend is simply
        // left out of the object.
        const Json::ObjectReader trend(value);
        trends.insert(positionId(id), MinuteTrend{doubles(trend.array("values"_L1)), trend.stringList("times"_L1)});
    });
    return trends;
}

// Takes the books in the format the tick store saves, the same one positionSnapshots prints, so
// the books returned by one pass can be fed into the next to follow recording over several
// refreshes.
IntradayBooks booksArgument(const QJsonObject &arguments)
{
    const QJsonValue value = arguments.value("books"_L1);
    if (value.isUndefined() || value.isNull())
        return {};
    const IntradayTickStore::Decoded books = IntradayTickStore::decode(Json::compact(object(arguments, "books"_L1)));
    // The store's decoder reports trouble through its result and may drop single symbols while
    // keeping the rest. Here one dropped symbol is enough to refuse the argument; otherwise the
    // call would compute from fewer books than the caller wrote, with no sign of it.
    if (books.unreadable || !books.droppedSymbols.isEmpty())
        throw Error(u"argument \"books\" is not a stored tick document"_s);
    return books.books;
}

// Keeps three cases apart: absent gives no session, a known word gives that session, and an
// unknown word throws. The callers read "no session" differently: `preferredSession` takes it as
// no choice made, while the barsRequest call refuses it.
std::optional<USExtendedSession> optionalSession(const QJsonObject &arguments, QLatin1StringView key)
{
    const auto raw = optionalString(arguments, key);
    if (!raw)
        return std::nullopt;
    const auto session = Enum::fromRawValue<USExtendedSession>(*raw);
    if (!session)
        throw Error(u"argument \""_s + QString(key) + u"\" must be overnight, preMarket or afterHours"_s);
    return session;
}

// Turns an Alpaca error into an ordinary result, {"error": text}. An answer that cannot be decoded
// is thus an outcome the call reports, whereas a malformed argument throws.
QJsonValue errorOr(const AlpacaMarketError &error)
{
    return QJsonObject{{"error"_L1, error.description()}};
}

// A fragment without outer braces, so each example wraps it and adds its own members. The ids
// matter: "previous" in the positionSnapshots example refers to the second one, so changing it
// here alone would leave that entry matching no holding.
const char *kPositionsExample =
    R"("positions":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"苹果","value":19000,"change":0.5,"symbol":"usAAPL"},{"id":"7F9619FF-8B86-D011-B42D-00C04FC964FF","name":"贵州茅台","value":52000,"change":2.35,"symbol":"sh600519"}])";

// Each entry holds the call's name, its summary, an example argument document and the handler.
// Constructing this namespace-scope object registers the table during static initialisation, so
// nothing here calls it by name. `kPositionsExample` can be used in it because a pointer to a
// literal is set before any such constructor runs.
const Registrar registrar{{
    {u"MarketPollingCadence.delaySeconds"_s,
     u"Seconds the market loop waits: 3 live, 15 live but throttled, 60 closed; ×2 per failure up to ×16, at most 300"_s,
     uR"({"isMarketLive":true,"isThrottled":false,"consecutiveFailures":2})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // By the rule in the summary, the example (live, not throttled, two failures) gives 3 × 2
         // × 2 = 12. A closed market with three failures would reach 60 × 8 = 480 and is held at
         // 300.
         return MarketPollingCadence::delaySeconds(boolean(arguments, "isMarketLive"_L1),
                                                   boolean(arguments, "isThrottled"_L1),
                                                   integer(arguments, "consecutiveFailures"_L1));
     }},
    {u"MarketPollingCadence.isTrendDue"_s,
     u"Whether a pass asks for minute trends: the first one, then 30 s or more after the last that did"_s,
     uR"({"lastTrendPass":"2026-03-10T09:00:00Z","now":"2026-03-10T09:00:30Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // An absent "lastTrendPass" stands for "no pass has asked yet", which makes the first
         // pass due. The example's instants are exactly 30 s apart and show that the limit itself
         // counts as due.
         return MarketPollingCadence::isTrendDue(optionalInstant(arguments, "lastTrendPass"_L1),
                                                 instant(arguments, "now"_L1));
     }},
    {u"MarketRefresh.requestSymbols"_s,
     u"The symbols of one batch request: watched indices (the defaults when none), then the holdings' symbols, each once"_s,
     u"{\"watchIndices\":[]," + QString::fromUtf8(kPositionsExample) + u"}"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The defaults are filled in by `indexList` before the symbols are gathered. The
         // example's empty list therefore still yields index symbols ahead of the two holdings.
         const QList<WatchIndex> indices = MarketRefresh::indexList(indicesArgument(arguments, "watchIndices"_L1));
         return QJsonArray::fromStringList(MarketRefresh::requestSymbols(indices, positions(arguments, "positions"_L1)));
     }},
    {u"MarketRefresh.hasLiveSession"_s,
     u"Whether any symbol is in pre-market, regular, after-hours or overnight trading at the instant"_s,
     uR"({"symbols":["sh000001","usAAPL"],"now":"2026-03-10T09:00:00Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // At 09:00 UTC on this date it is 17:00 in Shanghai, after the close, and 05:00 in New
         // York, in pre-market. The example is true because of usAAPL alone; one live symbol is
         // enough.
         return MarketRefresh::hasLiveSession(Json::toStringList(array(arguments, "symbols"_L1), u"symbols"),
                                              instant(arguments, "now"_L1));
     }},
    {u"MarketRefresh.preferredSession"_s,
     u"The extended session whose ticks are charted: the chosen one, else the one under way, else overnight"_s,
     uR"({"selected":null,"now":"2026-03-10T09:00:00Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return Enum::rawValue(MarketRefresh::preferredSession(optionalSession(arguments, "selected"_L1),
                                                               instant(arguments, "now"_L1)));
     }},
    {u"MarketRefresh.indexSnapshots"_s,
     u"The published index row: each index in order with its quote, or price 0 and no change without one"_s,
     uR"({"indices":[{"symbol":"sh000001","name":"上证指数"},{"symbol":"sz399001","name":"深证成指"}],"quotes":{"sh000001":{"price":3365.98,"change":12.34,"percent":0.37}}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // In the example only sh000001 has a quote. The row still has two entries, the second
         // with price 0 and null changes, so a missing quote never shifts or shortens the row.
         return indexSnapshotsJson(MarketRefresh::indexSnapshots(indicesArgument(arguments, "indices"_L1),
                                                                 quotesArgument(arguments, "quotes"_L1)));
     }},
    {u"MarketRefresh.positionSnapshots"_s,
     u"One refresh's snapshots at an instant: price by phase, change from the quote, US extended ticks recorded into the books, trend fetched/kept/recorded/none"_s,
     u"{" + QString::fromUtf8(kPositionsExample)
         + uR"(,"quotes":{"usAAPL":{"price":190.5,"change":1.2,"percent":0.63},"sh600519":{"price":1688,"change":-12,"percent":-0.71}},"previous":{"7F9619FF-8B86-D011-B42D-00C04FC964FF":{"currentPrice":1690,"trend":[1689,1690],"trendTimes":["14:59","15:00"],"source":"api"}},"books":{"usAAPL":{"tradingDayKey":"2026-03-10","sessions":{"preMarket":{"session":"preMarket","ticks":[{"time":794826240,"price":190.1}]}}}},"now":"2026-03-10T09:05:00Z","preferredSession":null})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QList<Position> held = Probe::positions(arguments, "positions"_L1);
         const QuoteMap quotes = quotesArgument(arguments, "quotes"_L1);
         const PositionMarkets previous = marketsArgument(arguments, "previous"_L1);
         // The example gives no "trends", so nothing counts as fetched, and its holdings can only
         // show a trend that was kept from "previous", recorded in the books, or none.
         const QHash<QUuid, MinuteTrend> trends = trendsArgument(arguments);
         // Not const, unlike its neighbours: `positionSnapshots` records ticks into it. The books
         // printed at the end are the updated ones, so they must be encoded after that call.
         IntradayBooks books = booksArgument(arguments);
         const QDateTime now = instant(arguments, "now"_L1);
         // Filled by position, so the order must follow the members of `SnapshotInputs`. The same
         // `now` serves the pass and the choice of session, which keeps the charted session and
         // the pricing phase on one instant.
         const MarketRefresh::SnapshotInputs inputs{
             quotes, previous, trends, now,
             MarketRefresh::preferredSession(optionalSession(arguments, "preferredSession"_L1), now)};
         const MarketRefresh::SnapshotPass pass = MarketRefresh::positionSnapshots(held, inputs, books);
         return QJsonObject{{"snapshots"_L1, marketsJson(pass.snapshots, held)},
                            {"booksChanged"_L1, pass.booksChanged},
                            {"books"_L1, Json::parseObject(IntradayTickStore::encode(books).value_or("{}"))}};
     }},
    {u"MarketRefresh.failure"_s,
     u"What a failed refresh publishes: the count (at most 16), the message, index placeholders only for an empty row, empty snapshots only for holdings without one"_s,
     u"{\"consecutiveFailures\":0,\"hasSucceededBefore\":false,\"indices\":[{\"symbol\":\"sh000001\",\"name\":\"上证指数\"}],\"published\":[],"
         + QString::fromUtf8(kPositionsExample) + u",\"positionMarkets\":{}}"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         QList<MarketIndexSnapshot> published;
         for (const QJsonValue &value : array(arguments, "published"_L1)) {
             const Json::ObjectReader reader(value);
             // Reads the keys that `indexSnapshotsJson` writes, so an index row printed by another
             // call can be given as "published". The values are matched to the members of
             // `MarketIndexSnapshot` by position.
             published.append({reader.string("id"_L1), reader.string("name"_L1), reader.number("price"_L1),
                               reader.optionalNumber("change"_L1), reader.optionalNumber("changePercent"_L1)});
         }
         const QList<Position> held = Probe::positions(arguments, "positions"_L1);
         const MarketRefresh::FailureOutcome outcome = MarketRefresh::failure(
             integer(arguments, "consecutiveFailures"_L1), boolean(arguments, "hasSucceededBefore"_L1),
             indicesArgument(arguments, "indices"_L1), published, held,
             marketsArgument(arguments, "positionMarkets"_L1));
         // For "indices" and "positionMarkets", null means the failure publishes nothing new and
         // what is on show stays. That differs from an empty list or object, so the two optionals
         // must not be flattened into empty values.
         return QJsonObject{
             {"consecutiveFailures"_L1, outcome.consecutiveFailures},
             {"message"_L1, outcome.message},
             {"indices"_L1, outcome.indices ? QJsonValue(indexSnapshotsJson(*outcome.indices)) : QJsonValue()},
             {"positionMarkets"_L1,
              outcome.positionMarkets ? QJsonValue(marketsJson(*outcome.positionMarkets, held)) : QJsonValue()}};
     }},
    {u"AlpacaClient.overnightQuotes"_s,
     u"Quotes from an overnight snapshot answer at an instant: midpoint, else minute close, else last trade (first above 0); change against the batch quote, else the close of the last regular session over by then (the daily bar once its session has ended, else the bar before it), above 0"_s,
     uR"({"symbols":["usaapl","usMSFT"],"answer":{"AAPL":{"latestQuote":{"ap":101.5,"bp":100.5}},"MSFT":{"latestTrade":{"p":400},"dailyBar":{"t":"2026-03-09T04:00:00Z","c":395},"prevDailyBar":{"c":390}}},"fallbackQuotes":{"usaapl":{"price":100,"change":1,"percent":1}},"now":"2026-03-10T06:00:00Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The answer is turned back into bytes so that it passes through the decoder for a
         // response body. This happens outside `attempt`, so a missing or mistyped argument is not
         // mistaken for an undecodable answer.
         const QByteArray answer = Json::compact(object(arguments, "answer"_L1));
         const auto snapshots = Json::attempt([&] { return AlpacaRecords::decodeSnapshots(answer); });
         if (!snapshots)
             return errorOr({AlpacaMarketError::Kind::undecodable, 0});
         // In the example AAPL has a midpoint of (101.5 + 100.5) / 2 = 101, a change of 1 against
         // the batch price 100. MSFT has only a last trade, 400, and no batch quote. At 02:00 New
         // York time on 10 March the session of the 9 March daily bar is over, so its close of 395
         // is the base and the change is 5.
         return Quotes::encode(AlpacaClient::overnightQuotes(Json::toStringList(array(arguments, "symbols"_L1), u"symbols"),
                                                             *snapshots, quotesArgument(arguments, "fallbackQuotes"_L1),
                                                             instant(arguments, "now"_L1)));
     }},
    {u"AlpacaClient.trend"_s,
     u"The trend in a bars answer for one ticker (exact key): closes above 0 with New York HH:mm labels"_s,
     uR"({"ticker":"AAPL","answer":{"bars":{"AAPL":[{"t":"2026-03-10T08:00:00Z","c":189.2},{"t":"2026-03-10T08:01:00.5Z","c":189.4},{"c":189.5}]}}})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QByteArray answer = Json::compact(object(arguments, "answer"_L1));
         const auto response = Json::attempt([&] { return AlpacaRecords::decodeBars(answer); });
         if (!response)
             return errorOr({AlpacaMarketError::Kind::undecodable, 0});
         // The ticker is used as the key exactly as given, so it must be "AAPL" and not the app's
         // "usAAPL". The example's first two bars fall at 04:00 and 04:01 in New York.
         return AlpacaClient::trend(*response, string(arguments, "ticker"_L1)).encode();
     }},
    {u"AlpacaClient.barsRequest"_s,
     u"The bars request for a symbol's extended session at an instant, or null before the session has begun"_s,
     uR"({"symbol":"usAAPL","session":"overnight","now":"2026-03-10T02:00:00Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const auto session = optionalSession(arguments, "session"_L1);
         // `optionalSession` accepts an absent argument, but a bars request has no default
         // session, so the missing value is refused here.
         if (!session)
             throw Error(u"argument \"session\" is required"_s);
         const auto span = AlpacaClient::barsSpan(*session, instant(arguments, "now"_L1));
         // No span means the session has not begun, which is a normal answer and therefore null,
         // not an error. The example's instant is 22:00 in New York on 9 March, after the
         // overnight session opened.
         if (!span)
             return QJsonValue();
         const QUrl url = AlpacaClient::barsUrl(AlpacaClient::serviceTicker(string(arguments, "symbol"_L1)), *session,
                                                span->start, span->end);
         // Nothing is sent; only the path and query are shown. The query stays percent-encoded, so
         // it reads as it would on the wire.
         return QJsonObject{{"path"_L1, url.path()}, {"query"_L1, url.query(QUrl::FullyEncoded)}};
     }},
    {u"AlpacaClient.easternMinuteLabel"_s, u"HH:mm in New York of an ISO 8601 instant (with or without fraction), or null"_s,
     uR"({"timestamp":"2025-01-15T14:30:00.500Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // An absent timestamp is passed on as absent. The example's date is in winter, when New
         // York is five hours behind UTC, so 14:30 becomes 09:30.
         return optional(AlpacaClient::easternMinuteLabel(optionalString(arguments, "timestamp"_L1)));
     }},
    {u"AlpacaClient.validate"_s, u"The error text of a response status, or null for 200 (401/403: invalid keys)"_s,
     uR"({"status":429})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const auto error = AlpacaClient::validate(integer(arguments, "status"_L1));
         return error ? QJsonValue(error->description()) : QJsonValue();
     }},
    {u"AlpacaCredentials.check"_s,
     u"A key pair as stored or saved (trimmed first): usable, incomplete, or unsafe when a key holds a line break or control character"_s,
     uR"({"apiKey":" PKTEST\n","apiSecret":"sec\u0007ret"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Trimming comes first because a pasted key often carries a line break at its end. In the
         // example that saves " PKTEST\n", but trimming touches only the ends, so the control
         // character inside the secret remains and the pair is unsafe.
         switch (AlpacaCredentials::check(string(arguments, "apiKey"_L1).trimmed(),
                                          string(arguments, "apiSecret"_L1).trimmed())) {
         case AlpacaCredentials::Check::usable:
             return u"usable"_s;
         case AlpacaCredentials::Check::incomplete:
             return u"incomplete"_s;
         // Leaves the switch for the return below, so the handler returns a value on every path
         // without a `default`, and the compiler can still warn when a new enumerator has no case.
         case AlpacaCredentials::Check::unsafe:
             break;
         }
         return u"unsafe"_s;
     }},
}};

} // namespace
