// Probe calls for the portfolio records, valuation, rates and formatting.
#include "ProbeRegistry.h"

#include "Foundation/Identifiers.h"
#include "Foundation/Numbers.h"
#include "Foundation/Settings.h"
#include "Foundation/StrictJson.h"
#include "Models/CredentialStore.h"
#include "Models/CurrencyRates.h"
#include "Models/MarketCurrency.h"
#include "Models/News.h"
#include "Models/PositionAccounting.h"
#include "Models/PriceAlert.h"
#include "Models/PriceColorStyle.h"
#include "Models/TradeRecord.h"
#include "Models/WatchIndex.h"

#include <QJsonDocument>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Fetching the key and decoding the object both happen inside the callback, so a failure of either
// passes through decoded under the label "position". contextArgument differs, as it fetches its
// object before entering decoded.
Position positionArgument(const QJsonObject &arguments)
{
    return decoded(u"position"_s, [&] { return Position::decode(object(arguments, "position"_L1)); });
}

// Builds the whole accounting input from one JSON object. Only "positions" is read without a
// fallback; the market, rate and US settings may each be absent. The holdings keep the order of
// the array.
PositionAccountingContext contextArgument(const QJsonObject &arguments)
{
    const QJsonObject json = object(arguments, "context"_L1);
    return decoded(u"context"_s, [&] {
        const Json::ObjectReader reader(json);
        PositionAccountingContext context;
        // Each element goes through the same Position::decode as a single "position" argument, so
        // a holding means the same thing in both places. A decode that throws ends the whole
        // context, and no shortened list is returned.
        for (const QJsonValue &value : reader.array("positions"_L1))
            context.positions.append(Position::decode(value));
        // An absent object becomes an empty one, which leaves the holdings without live data and
        // is a valid case to probe. The object is kept in a local because the begin and end
        // iterators must come from the same live object.
        const QJsonObject markets = reader.optionalObject("positionMarkets"_L1).value_or(QJsonObject());
        for (auto it = markets.begin(); it != markets.end(); ++it) {
            // JSON keys are text while the market table is keyed by UUID value, so each key is
            // parsed first. A bad key throws instead of being skipped; otherwise a mistyped id
            // would look just like a holding with no live quote.
            const auto id = Identifiers::parseUuid(it.key());
            if (!id)
                throw Json::DecodeError(u"positionMarkets: key is not a UUID"_s);
            const Json::ObjectReader snapshot(it.value());
            PositionMarketSnapshot market;
            // The three fields are read independently, so a snapshot may be partial. The sample
            // context gives a currentPrice of 320 and a changePercent of 2.5 but no changeAmount.
            market.currentPrice = snapshot.optionalNumber("currentPrice"_L1);
            market.changeAmount = snapshot.optionalNumber("changeAmount"_L1);
            market.changePercent = snapshot.optionalNumber("changePercent"_L1);
            // The id is not compared with the holdings read above, so a snapshot for an unlisted
            // holding is accepted. This matters for the per-position calls, whose holding comes
            // from a separate argument.
            context.positionMarkets.insert(*id, market);
        }
        // Rate keys are taken over as plain text and are not matched against PositionCurrency, so
        // an unknown code still enters the table. currencySetArgument is stricter and refuses such
        // codes.
        const QJsonObject rates = reader.optionalObject("currencyRates"_L1).value_or(QJsonObject());
        for (auto it = rates.begin(); it != rates.end(); ++it)
            context.currencyRates.insert(it.key(), Json::toNumber(it.value(), it.key()));
        // US holdings count in the return unless the caller says otherwise. The sample context
        // passes false, so running the samples exercises the less usual setting.
        context.includeUSInReturn = reader.optionalBoolean("includeUSInReturn"_L1).value_or(true);
        return context;
    });
}

// Turns a rate table into a JSON object, the reverse of rateTableArgument. QJsonObject keeps its
// keys sorted, so the answer reads the same whatever order the table iterates in.
QJsonObject rateTable(const RateTable &rates)
{
    QJsonObject out;
    for (auto it = rates.cbegin(); it != rates.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Reads a currency-to-rate object strictly: the first value that is not a number throws an error
// naming the argument, so a partly filled table is never returned. The range is not checked here,
// so zero and negative rates reach the code being probed.
RateTable rateTableArgument(const QJsonObject &arguments, QLatin1StringView key)
{
    RateTable out;
    const QJsonObject json = object(arguments, key);
    for (auto it = json.begin(); it != json.end(); ++it) {
        const auto rate = numberValue(it.value());
        if (!rate)
            throw Error(QString(key) + u": rates must be numbers"_s);
        out.insert(it.key(), *rate);
    }
    return out;
}

// Maps raw currency codes to enumerators and refuses the whole argument at the first unknown code.
// Since the result is a set, repeats collapse and the caller's order is lost: ["USD","USD"] gives
// one entry.
std::set<PositionCurrency> currencySetArgument(const QJsonObject &arguments, QLatin1StringView key)
{
    std::set<PositionCurrency> out;
    for (const QJsonValue &value : array(arguments, key)) {
        const auto currency = Enum::fromRawValue<PositionCurrency>(value.toString());
        if (!currency)
            throw Error(u"unknown currency: "_s + value.toString());
        out.insert(*currency);
    }
    return out;
}

// The codes come out in the set's order, which follows the enumerator values and not the order of
// the holdings that called for them. Comparisons of the output can rely on that order.
QJsonArray currencyList(const std::set<PositionCurrency> &currencies)
{
    QJsonArray out;
    for (PositionCurrency currency : currencies)
        out.append(Enum::rawValue(currency));
    return out;
}

// Lists an enumeration as one JSON object per case, in the order of Enum::allCases. The extra
// callback receives the case and its entry by reference, so one template serves enumerations with
// very different additional fields.
template<typename E, typename Extra>
QJsonArray casesOf(Extra extra)
{
    QJsonArray out;
    for (E value : Enum::allCases<E>()) {
        QJsonObject entry{{u"rawValue"_s, Enum::rawValue(value)}, {u"label"_s, Enum::label(value)}};
        // Has to run before the append, because the array stores a copy of the entry and later
        // additions would not reach it. The common fields are already set by now, so a callback
        // that reuses "rawValue" or "label" would overwrite them.
        extra(value, entry);
        out.append(entry);
    }
    return out;
}

// The form for enumerations with nothing to add: it passes a callback that leaves the entry alone,
// so the loop exists only once.
template<typename E>
QJsonArray casesOf()
{
    return casesOf<E>([](E, QJsonObject &) {});
}

// Gives "#rrggbb" and drops the alpha channel, so two colours that differ only in opacity produce
// the same text.
QString colorText(const QColor &color)
{
    return color.name(QColor::HexRgb);
}

// Shared by the calls that take one trade. TradeRecord.decode wraps it in a second decoded so that
// encoding the record again is covered too.
TradeRecord tradeArgument(const QJsonObject &arguments)
{
    return decoded(u"record"_s, [&] { return TradeRecord::decode(object(arguments, "record"_L1)); });
}

// Decodes the trades one at a time in the order given and stops at the first that throws. It does
// no sorting; callers leave that to the TradeRecordStore functions they pass the list to.
QList<TradeRecord> tradesArgument(const QJsonObject &arguments)
{
    return decoded(u"records"_s, [&] {
        QList<TradeRecord> out;
        for (const QJsonValue &value : array(arguments, "records"_L1))
            out.append(TradeRecord::decode(value));
        return out;
    });
}

// Encodes the records with the store's own encoder and parses the bytes back, so the answer shows
// the journal in its stored form and not in a layout made up for the probe.
QJsonArray tradesValue(const QList<TradeRecord> &records)
{
    return decoded(u"journal"_s, [&] { return Json::parseArray(TradeRecordStore::encode(records)); });
}

const char *kPosition = R"({"id":"9F0C6C1E-3A57-4E1B-8D2A-4B3C2D1E0F9A","name":"腾讯控股","value":30000,"change":1.2,"symbol":"hk00700","quantity":100,"costPrice":300})";
// The two holdings cover different paths. The first has a quantity, a cost price and a live
// snapshot; the second is a US holding with only a stored value and change, and no entry in
// positionMarkets. Editing one copy of the shared holding means editing kPosition as well.
const char *kContext =
    R"({"positions":[{"id":"9F0C6C1E-3A57-4E1B-8D2A-4B3C2D1E0F9A","name":"腾讯控股","value":30000,"change":1.2,"symbol":"hk00700","quantity":100,"costPrice":300},)"
    R"({"id":"1A2B3C4D-0000-4000-8000-000000000001","name":"苹果","value":2000,"change":-0.5,"symbol":"usAAPL"}],)"
    R"("positionMarkets":{"9F0C6C1E-3A57-4E1B-8D2A-4B3C2D1E0F9A":{"currentPrice":320,"changePercent":2.5}},)"
    R"("currencyRates":{"CNY":1,"USD":7.1,"HKD":0.91},"includeUSInReturn":false})";

// Joins text instead of building a JSON object, so extra must be a ready "name":value fragment
// without a leading comma. With a null extra the result is just {"context":{...}}. It runs while
// the registrar is being initialised, which works because the sample pointers are
// constant-initialised before that.
QString withContext(const char *extra = nullptr)
{
    QString out = u"{\"context\":"_s + QString::fromUtf8(kContext);
    if (extra)
        out += u","_s + QString::fromUtf8(extra);
    return out + u"}"_s;
}

QString withPositionAndContext()
{
    // The pointer from constData belongs to a temporary byte array that lives until the end of
    // this full expression. withContext copies the text before then; keeping the pointer in a
    // variable and using it on a later line would leave it dangling.
    return withContext((u"\"position\":"_s + QString::fromUtf8(kPosition)).toUtf8().constData());
}

// The figures agree with each other, so results can be checked by hand: 1500 × 100 gives the
// amount of 150000, and (1650 − 1500) × 100 gives a reference profit of 15000.
const char *kTrade = R"({"id":"0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9","date":794714340,"type":"buy","category":"spot","name":"贵州茅台","symbol":"sh600519","price":1500,"sellPrice":1650,"quantity":100,"amount":150000,"note":"分批建仓"})";

using PerPosition = double (*)(const Position &, const PositionAccountingContext &);

// Builds the entry for any formula that takes a holding and its context and returns a plain
// number. Formulas with an optional result do not fit PerPosition and are written out in the
// table, where they can answer null.
Call perPositionNumber(const char *name, const char *summary, PerPosition formula)
{
    // The lambda captures the function pointer by value, as it is called long after this function
    // has returned. The holding comes from "position" and is not looked up in the context's list,
    // so a caller may pass one that the context does not contain.
    return {QString::fromLatin1(name), QString::fromUtf8(summary), withPositionAndContext(),
            [formula](const QJsonObject &a) { return QJsonValue(formula(positionArgument(a), contextArgument(a))); }};
}

// Constructing this object hands the table over during static initialisation. Each entry holds a
// name, a summary, JSON text with example arguments and a function from arguments to a JSON value.
// When a lambda starts reading a new required key, its example text has to gain that key as well.
// Apart from the credential calls, the inputs come from the arguments or built-in tables.
Probe::Registrar registrar{
    // Valuation.
    {u"PositionAccounting.currency"_s, u"A holding's currency from its symbol."_s,
     u"{\"position\":"_s + QString::fromUtf8(kPosition) + u"}"_s,
     [](const QJsonObject &a) { return QJsonValue(Enum::rawValue(PositionAccounting::currency(positionArgument(a)))); }},
    perPositionNumber("PositionAccounting.exchangeRateToCNY", "CNY per unit of the holding's currency (default when missing).",
                      &PositionAccounting::exchangeRateToCNY),
    perPositionNumber("PositionAccounting.currentNativeValue", "Value in the holding's own currency.",
                      &PositionAccounting::currentNativeValue),
    perPositionNumber("PositionAccounting.currentValue", "Value in CNY.", &PositionAccounting::currentValue),
    perPositionNumber("PositionAccounting.todayChange", "Today's change in percent, live or stored.",
                      &PositionAccounting::todayChange),
    {u"PositionAccounting.displayableTodayChange"_s, u"Today's change when a live price exists, else null."_s,
     withPositionAndContext(),
     [](const QJsonObject &a) {
         // The optional is passed on as it is, so having no live price stays distinct from a live
         // change of exactly zero.
         return optional(PositionAccounting::displayableTodayChange(positionArgument(a), contextArgument(a)));
     }},
    {u"PositionAccounting.unrealizedProfitLoss"_s, u"Unrealised profit {amount (CNY), percent} or null."_s,
     withPositionAndContext(),
     [](const QJsonObject &a) -> QJsonValue {
         // The lambda spells out its return type because the null enumerator and the QJsonObject
         // below are different types, and deduction would fail on them. Null means that no profit
         // can be given, which differs from a profit of zero.
         const auto profit = PositionAccounting::unrealizedProfitLoss(positionArgument(a), contextArgument(a));
         if (!profit)
             return QJsonValue::Null;
         return QJsonObject{{u"amount"_s, profit->amount}, {u"percent"_s, profit->percent}};
     }},
    {u"PositionAccounting.returnPositions"_s, u"The holdings that count in the return."_s, withContext(),
     [](const QJsonObject &a) {
         // The holdings go through the stored encoding and back into JSON, so they appear with the
         // same keys as a saved list and can be fed into another call's "positions".
         return QJsonValue(Json::parseArray(Positions::encode(PositionAccounting::returnPositions(contextArgument(a)))));
     }},
    {u"PositionAccounting.totalPositionValue"_s, u"Total value of all holdings in CNY (US always counted)."_s,
     withContext(), [](const QJsonObject &a) { return QJsonValue(PositionAccounting::totalPositionValue(contextArgument(a))); }},
    {u"PositionAccounting.totalValue"_s, u"Same as PositionAccounting.totalPositionValue."_s, withContext(),
     [](const QJsonObject &a) { return QJsonValue(PositionAccounting::totalPositionValue(contextArgument(a))); }},
    {u"PositionAccounting.totalReturn"_s, u"Value-weighted day return in percent (the pet's mood)."_s, withContext(),
     [](const QJsonObject &a) { return QJsonValue(PositionAccounting::totalReturn(contextArgument(a))); }},
    {u"PositionAccounting.displayableTotalReturn"_s, u"Day return over live quotes only, or null."_s, withContext(),
     [](const QJsonObject &a) { return optional(PositionAccounting::displayableTotalReturn(contextArgument(a))); }},
    {u"PositionAccounting.estimatedDayProfit"_s, u"Today's profit in CNY; a fall of 99 % or more adds nothing."_s,
     withContext(), [](const QJsonObject &a) { return QJsonValue(PositionAccounting::estimatedDayProfit(contextArgument(a))); }},

    // Exchange rates.
    {u"CurrencyRateService.defaultRates"_s, u"The default CNY rates."_s, u"{}"_s,
     [](const QJsonObject &) { return QJsonValue(rateTable(CurrencyRateService::defaultRates())); }},
    {u"CurrencyRateService.requiredCurrencies"_s, u"Foreign currencies the holdings need."_s,
     u"{\"positions\":["_s + QString::fromUtf8(kPosition) + u"]}"_s,
     [](const QJsonObject &a) {
         return QJsonValue(currencyList(CurrencyRateService::requiredCurrencies(positions(a, "positions"_L1))));
     }},
    {u"CurrencyRateService.shouldRefresh"_s, u"Whether rates must be fetched (freshness defaults to 1800 s)."_s,
     uR"({"requiredCurrencies":["USD","HKD"],"rates":{"USD":7.1,"HKD":0.91},"updatedAt":"2026-03-09T06:30:00Z","now":"2026-03-09T07:00:00Z"})"_s,
     [](const QJsonObject &a) {
         // The current time is an argument, so the answer does not depend on the clock. In the
         // example, 06:30 to 07:00 is 1800 seconds, the same as the default freshness, so it tests
         // the exact boundary. Leaving out updatedAt covers rates that have no recorded time.
         return QJsonValue(CurrencyRateService::shouldRefresh(currencySetArgument(a, "requiredCurrencies"_L1),
                                                              rateTableArgument(a, "rates"_L1), optionalInstant(a, "updatedAt"_L1),
                                                              instant(a, "now"_L1),
                                                              optionalNumber(a, "freshness"_L1).value_or(CurrencyRateService::kFreshnessSeconds)));
     }},
    {u"CurrencyRateService.refreshedRates"_s,
     u"New rate table from fetch outcomes given in \"fetched\" (a number, or null for a failed fetch)."_s,
     uR"({"currentRates":{"CNY":3,"USD":7.0},"requiredCurrencies":["USD","HKD"],"fetched":{"USD":7.25,"HKD":null}})"_s,
     [](const QJsonObject &a) {
         // The fetch outcomes are scripted by the caller, so the refresh logic runs without any
         // network access.
         const QJsonObject fetched = object(a, "fetched"_L1);
         // A currency missing from "fetched" reads as an undefined JSON value and counts as a
         // failed fetch, just like an explicit null. The captured object lives in the lambda and
         // not in the coroutine frame, so fetch must outlive every task it starts.
         auto fetch = [fetched](PositionCurrency currency) -> QCoro::Task<std::optional<double>> {
             co_return numberValue(fetched.value(Enum::rawValue(currency)));
         };
         // Blocks until the coroutine has finished, which turns the asynchronous refresh into a
         // plain call and keeps fetch and its capture alive for as long as they are needed. The
         // example has one success and one failure, so it shows how the two are merged with the
         // current rates.
         const auto result = QCoro::waitFor(CurrencyRateService::refreshedRates(
             rateTableArgument(a, "currentRates"_L1), currencySetArgument(a, "requiredCurrencies"_L1), fetch));
         return QJsonValue(QJsonObject{{u"rates"_s, rateTable(result.rates)}, {u"didFetchRates"_s, result.didFetchRates}});
     }},
    {u"CurrencyRateService.averageFromChart"_s, u"The rate in a chart-service answer (body text), or an error."_s,
     uR"({"body":"{\"chart\":{\"result\":[{\"meta\":{\"regularMarketPrice\":7.21},\"indicators\":{\"quote\":[{\"close\":[null,7.0,0,-1,7.4]}]}}]}}"})"_s,
     [](const QJsonObject &a) -> QJsonValue {
         // The body is passed as text, so the example holds JSON escaped inside a JSON string. Its
         // positive closes average (7.0 + 7.4) / 2 = 7.2 while the market price is 7.21, so the
         // answer shows which figure was used.
         const RateFetchResult result = CurrencyRateService::averageFromChart(string(a, "body"_L1).toUtf8());
         if (!result.rate) {
             // Indexed by the numeric value of the error, so the names must stay in the
             // enumerators' order, starting at zero, with one for each. A new error kind needs its
             // name added at the matching place.
             static const char *names[] = {"badURL", "badServerResponse", "cannotParseResponse", "decoding", "transport"};
             throw Error(QString::fromLatin1(names[int(result.error)]) + u": "_s + result.detail);
         }
         return *result.rate;
     }},
    {u"CurrencyRateCache.decode"_s, u"A stored rate cache record, normalised, or an error."_s,
     uR"({"record":{"rates":{"CNY":1,"USD":7.21},"updatedAt":794732400}})"_s,
     [](const QJsonObject &a) {
         // The cache decoder takes bytes, so the record is written compactly first. Encoding the
         // decoded cache and parsing it again makes any normalisation visible in the answer.
         return QJsonValue(decoded(u"record"_s, [&] {
             return Json::parseObject(CurrencyRateCache::decode(Json::compact(object(a, "record"_L1))).encode());
         }));
     }},

    // Formatting.
    {u"MarketCurrency.forSymbol"_s, u"Display currency of a trade-journal symbol."_s, uR"({"symbol":" usAAPL\n"})"_s,
     [](const QJsonObject &a) { return QJsonValue(Enum::rawValue(MarketCurrencyFormat::forSymbol(string(a, "symbol"_L1)))); }},
    {u"MarketCurrency.format"_s, u"Compact amount with currency code."_s, uR"({"currency":"USD","amount":1234.5})"_s,
     [](const QJsonObject &a) {
         return QJsonValue(MarketCurrencyFormat::format(enumeration<MarketCurrency>(a, "currency"_L1), number(a, "amount"_L1)));
     }},
    {u"MarketCurrency.formatSigned"_s, u"Signed compact amount with currency code."_s, uR"({"currency":"HKD","amount":-2500})"_s,
     [](const QJsonObject &a) {
         return QJsonValue(MarketCurrencyFormat::formatSigned(enumeration<MarketCurrency>(a, "currency"_L1), number(a, "amount"_L1)));
     }},
    {u"Numbers.parseDouble"_s, u"Strict locale-free number reading; null when refused."_s, uR"({"text":"+12.50"})"_s,
     [](const QJsonObject &a) { return optional(Numbers::parseDouble(string(a, "text"_L1))); }},
    {u"Numbers.decimal"_s, u"Decimal text, half to even on the shortest digits."_s,
     uR"({"value":2.675,"maxFractionDigits":2})"_s,
     [](const QJsonObject &a) {
         // Under the rule in the summary, 2.675 with two digits is a tie on its shortest digits
         // and goes to the even 2.68. Its binary value lies slightly below the tie, so the exact
         // rounding of Numbers.fixed gives 2.67 for the same input.
         return QJsonValue(Numbers::decimal(number(a, "value"_L1), integer(a, "maxFractionDigits"_L1),
                                            int(optionalNumber(a, "minFractionDigits"_L1).value_or(0))));
     }},
    {u"Numbers.fixed"_s,
     u"C's printf \"%.Nf\" (\"%+.Nf\" with plusSign): the exact value rounded, a tie to the even digit"_s,
     uR"({"value":0.125,"decimals":2,"plusSign":true})"_s,
     [](const QJsonObject &a) {
         // The example 0.125 is exact in binary and so a true tie, which goes to the even digit
         // and gives "+0.12". The cast drops a fractional part of decimals, so 2.9 acts as 2.
         return QJsonValue(Numbers::fixed(number(a, "value"_L1), int(number(a, "decimals"_L1)),
                                          boolean(a, "plusSign"_L1)));
     }},
    {u"Numbers.asciiNumberText"_s,
     u"A typed number's text in ASCII: decimal digits of any script, and the full-width comma, point, plus, minus, percent sign and e, in their ASCII forms"_s,
     uR"({"text":"１２，０００．５"})"_s,
     [](const QJsonObject &a) { return QJsonValue(Numbers::asciiNumberText(string(a, "text"_L1))); }},
    {u"Numbers.parseTyped"_s,
     u"A typed number, the one rule of every editor field: in ASCII (full-width forms understood), trimmed, thousands separators taken out (a misplaced comma as in \"1,99.5\" is refused), read locale-free (\"-0\" is 0); null when refused"_s,
     uR"({"text":" -1,234.5 "})"_s, [](const QJsonObject &a) { return optional(Numbers::parseTyped(string(a, "text"_L1))); }},

    // Records.
    {u"Positions.storedSymbol"_s,
     u"A code as a holding keeps it: trimmed, the market prefix lower-cased (sh, sz, hk, bj before a digit; us), the rest as typed"_s,
     uR"({"symbol":" USAAPL "})"_s,
     [](const QJsonObject &a) { return QJsonValue(Positions::storedSymbol(string(a, "symbol"_L1))); }},
    {u"Positions.exchangePrefix"_s,
     u"The market prefix of a code typed without one, by its exchange's range; null when it is not five or six digits of a known range"_s,
     uR"({"digits":"830799"})"_s,
     [](const QJsonObject &a) { return optional(Positions::exchangePrefix(string(a, "digits"_L1))); }},
    {u"Positions.enteredSymbols"_s,
     u"A table of codes as typed, each with the code a holding keeps once the edit ends (enteredSymbol): stored form, bare digits given their exchange's prefix, 6xxxxx/5xxxxx/900xxx sh, 0xxxxx-3xxxxx sz, 4xxxxx/8xxxxx/920xxx bj, five digits hk, anything else as written"_s,
     uR"({"symbols":["600519","510300","900901","000001","300750","430047","830799","920001","00700"," 600519 ","SH600519","usAAPL","AAPL","0070","7000000","700000","60051a"]})"_s,
     [](const QJsonObject &a) {
         // Rows go into an array and not an object keyed by the code, so the input order and
         // repeated codes survive. The "stored" field holds the result of enteredSymbol, which
         // also adds missing prefixes; storedSymbol has its own call.
         QJsonArray table;
         for (const QJsonValue &typed : array(a, "symbols"_L1))
             table.append(QJsonObject{{u"typed"_s, typed}, {u"stored"_s, Positions::enteredSymbol(typed.toString())}});
         return QJsonValue(table);
     }},
    {u"Position.decode"_s, u"A stored holding, normalised (upper-case id, absent keys left out), or an error."_s,
     uR"({"record":{"id":"9f0c6c1e-3a57-4e1b-8d2a-4b3c2d1e0f9a","name":"贵州茅台","value":1500,"change":-1.2,"symbol":null}})"_s,
     [](const QJsonObject &a) { return QJsonValue(decoded(u"record"_s, [&] { return Position::decode(object(a, "record"_L1)).encode(); })); }},
    {u"Positions.decode"_s, u"A stored holdings array; one bad element fails it."_s,
     u"{\"records\":["_s + QString::fromUtf8(kPosition) + u"]}"_s,
     [](const QJsonObject &a) {
         // Takes the full path of a saved list: JSON to bytes, decode, encode, and back to JSON.
         // Differences between input and output are therefore due to the decoder and encoder.
         return QJsonValue(decoded(u"records"_s, [&] { return Json::parseArray(Positions::encode(Positions::decode(Json::compact(array(a, "records"_L1))))); }));
     }},
    {u"TradeRecord.decode"_s, u"A stored trade record, normalised, or an error."_s,
     u"{\"record\":"_s + QString::fromUtf8(kTrade) + u"}"_s,
     [](const QJsonObject &a) { return QJsonValue(decoded(u"record"_s, [&] { return tradeArgument(a).encode(); })); }},
    {u"TradeRecordStore.decode"_s, u"A stored journal, newest first; one bad record fails it."_s,
     u"{\"records\":["_s + QString::fromUtf8(kTrade) + u"]}"_s,
     [](const QJsonObject &a) { return QJsonValue(tradesValue(TradeRecordStore::sorted(tradesArgument(a)))); }},
    {u"TradeRecordStore.upserting"_s, u"The journal with a record inserted or replaced, newest first."_s,
     u"{\"record\":"_s + QString::fromUtf8(kTrade) + u",\"records\":[]}"_s,
     [](const QJsonObject &a) { return QJsonValue(tradesValue(TradeRecordStore::upserting(tradeArgument(a), tradesArgument(a)))); }},
    {u"TradeRecordStore.deleting"_s, u"The journal without every record of that id."_s,
     u"{\"record\":"_s + QString::fromUtf8(kTrade) + u",\"records\":["_s + QString::fromUtf8(kTrade) + u"]}"_s,
     [](const QJsonObject &a) { return QJsonValue(tradesValue(TradeRecordStore::deleting(tradeArgument(a), tradesArgument(a)))); }},
    {u"TradeRecordStore.buyPrice"_s, u"Reference buy price or null."_s, u"{\"record\":"_s + QString::fromUtf8(kTrade) + u"}"_s,
     [](const QJsonObject &a) { return optional(TradeRecordStore::buyPrice(tradeArgument(a))); }},
    {u"TradeRecordStore.sellPrice"_s, u"Reference sell price or null."_s, u"{\"record\":"_s + QString::fromUtf8(kTrade) + u"}"_s,
     [](const QJsonObject &a) { return optional(TradeRecordStore::sellPrice(tradeArgument(a))); }},
    {u"TradeRecordStore.referenceProfit"_s, u"(sell − buy) × quantity, or null."_s,
     u"{\"record\":"_s + QString::fromUtf8(kTrade) + u"}"_s,
     [](const QJsonObject &a) { return optional(TradeRecordStore::referenceProfit(tradeArgument(a))); }},
    {u"PriceAlertRule.decode"_s, u"A stored price-alert rule, normalised, or an error."_s,
     uR"({"record":{"positionID":"9F0C6C1E-3A57-4E1B-8D2A-4B3C2D1E0F9A","lowerPrice":300,"upperPrice":350,"isEnabled":true,"triggeredBoundary":"upper"}})"_s,
     [](const QJsonObject &a) { return QJsonValue(decoded(u"record"_s, [&] { return PriceAlertRule::decode(object(a, "record"_L1)).encode(); })); }},
    {u"PriceAlertRule.make"_s, u"The rule the editor's two prices give (ordered, floored at 0.0001)."_s,
     uR"({"positionID":"9F0C6C1E-3A57-4E1B-8D2A-4B3C2D1E0F9A","lowerPrice":350,"upperPrice":-1,"isEnabled":true})"_s,
     [](const QJsonObject &a) {
         // The example passes the prices the wrong way round and one of them negative. Ordering
         // and the floor turn 350 and -1 into a lower price of 0.0001 and an upper price of 350.
         return QJsonValue(decoded(u"rule"_s, [&] {
             return PriceAlertRule::make(uuid(a, "positionID"_L1), number(a, "lowerPrice"_L1), number(a, "upperPrice"_L1),
                                         boolean(a, "isEnabled"_L1))
                 .encode();
         }));
     }},
    {u"PriceAlertRules.encode"_s, u"The stored array of rules, sorted by position id text."_s,
     uR"({"rules":[{"positionID":"F0000000-0000-4000-8000-000000000000","lowerPrice":1,"upperPrice":2,"isEnabled":true},{"positionID":"10000000-0000-4000-8000-000000000000","lowerPrice":3,"upperPrice":4,"isEnabled":false}]})"_s,
     [](const QJsonObject &a) {
         // The example lists the id starting with F before the one starting with 1, so the sorted
         // output has to swap them. Decoding is all or nothing here; decodeReadable below is the
         // tolerant counterpart.
         return QJsonValue(decoded(u"rules"_s, [&] {
             return Json::parseArray(PriceAlertRules::encode(PriceAlertRules::decode(Json::compact(array(a, "rules"_L1)))));
         }));
     }},
    {u"PriceAlertRules.decodeReadable"_s,
     u"What the store reads of a stored array: the rules that decode, how many did not, and the holding each of "
     u"those still names (null when none)."_s,
     uR"({"rules":[{"positionID":"F0000000-0000-4000-8000-000000000000","lowerPrice":1,"upperPrice":2,"isEnabled":true},{"positionIE":"10000000-0000-4000-8000-000000000000","lowerPrice":3,"upperPrice":4,"isEnabled":true}]})"_s,
     [](const QJsonObject &a) {
         return QJsonValue(decoded(u"rules"_s, [&] {
             // Returns a result even when some rules fail, so one damaged rule does not hide the
             // others. The second example rule has "positionIE" in place of "positionID" and shows
             // how a rule that cannot be decoded is reported.
             const PriceAlertRules::Readable readable = PriceAlertRules::decodeReadable(Json::compact(array(a, "rules"_L1)));
             QJsonArray setAside;
             // A null id stands for a rule that names no holding. It is written as JSON null and
             // not skipped, so the other ids keep their places in the list.
             for (const QUuid &id : readable.setAside)
                 setAside.append(id.isNull() ? QJsonValue() : QJsonValue(Identifiers::uuidText(id)));
             return QJsonObject{{u"rules"_s, Json::parseArray(PriceAlertRules::encode(readable.rules))},
                                {u"unreadable"_s, readable.unreadable},
                                {u"setAside"_s, setAside}};
         }));
     }},
    {u"WatchIndex.decode"_s, u"A stored watched index, or an error."_s, uR"({"record":{"symbol":"hkHSI","name":"恒生指数"}})"_s,
     [](const QJsonObject &a) { return QJsonValue(decoded(u"record"_s, [&] { return WatchIndex::decode(object(a, "record"_L1)).encode(); })); }},
    {u"IndexCatalog.groups"_s, u"The catalogue of indices by group."_s, u"{}"_s,
     [](const QJsonObject &) {
         // An array keeps the groups in catalogue order, which a JSON object keyed by title would
         // lose by sorting.
         QJsonArray groups;
         for (const IndexGroup &group : IndexCatalog::groups())
             groups.append(QJsonObject{{u"title"_s, group.title}, {u"items"_s, Json::parseArray(WatchIndices::encode(group.items))}});
         return QJsonValue(groups);
     }},
    {u"IndexCatalog.defaults"_s, u"The default watch list."_s, u"{}"_s,
     [](const QJsonObject &) { return QJsonValue(Json::parseArray(WatchIndices::encode(IndexCatalog::defaults()))); }},
    {u"StockSearchResult.describe"_s, u"Symbol, market name, instrument name and support of a search hit."_s,
     uR"({"market":"US","code":"brk.b","name":"伯克希尔","category":"GP"})"_s,
     [](const QJsonObject &a) {
         // The fields are filled by position: market, code, name, category. All four arguments are
         // read as strings, so if the struct's members changed order this would still compile but
         // mix up the values.
         const StockSearchResult hit{string(a, "market"_L1), string(a, "code"_L1), string(a, "name"_L1), string(a, "category"_L1)};
         return QJsonValue(QJsonObject{{u"symbol"_s, hit.symbol()},
                                       {u"marketName"_s, hit.marketName()},
                                       {u"instrumentName"_s, hit.instrumentName()},
                                       {u"isSupportedInstrument"_s, hit.isSupportedInstrument()}});
     }},

    // Enumerations and colours.
    {u"PositionCurrency.allCases"_s, u"Holding currencies with chart ticker and default rate."_s, u"{}"_s,
     [](const QJsonObject &) {
         // The ticker key is added for every currency, with null for one that has no ticker, so
         // the entries share one shape.
         return QJsonValue(casesOf<PositionCurrency>([](PositionCurrency c, QJsonObject &entry) {
             entry.insert(u"yahooTicker"_s, optional(Currency::yahooTicker(c)));
             entry.insert(u"defaultCNYRate"_s, Currency::defaultCNYRate(c));
         }));
     }},
    {u"NewsProvider.allCases"_s, u"News sources in settings order."_s, u"{}"_s,
     [](const QJsonObject &) { return QJsonValue(casesOf<NewsProvider>()); }},
    {u"BroadcastNewsScope.allCases"_s, u"Broadcast scopes with their explanations."_s, u"{}"_s,
     [](const QJsonObject &) {
         return QJsonValue(casesOf<BroadcastNewsScope>(
             [](BroadcastNewsScope s, QJsonObject &entry) { entry.insert(u"detail"_s, BroadcastNewsScopes::detail(s)); }));
     }},
    {u"ReturnBubbleMarket.allCases"_s, u"Bubble markets with their probe symbols."_s, u"{}"_s,
     [](const QJsonObject &) {
         return QJsonValue(casesOf<ReturnBubbleMarket>([](ReturnBubbleMarket m, QJsonObject &entry) {
             entry.insert(u"sessionProbeSymbol"_s, ReturnBubbleMarkets::sessionProbeSymbol(m));
         }));
     }},
    {u"ReturnDisplayMode.allCases"_s, u"Return display modes."_s, u"{}"_s,
     [](const QJsonObject &) { return QJsonValue(casesOf<ReturnDisplayMode>()); }},
    {u"TradeRecordType.allCases"_s, u"Trade sides."_s, u"{}"_s,
     [](const QJsonObject &) { return QJsonValue(casesOf<TradeRecordType>()); }},
    {u"TradeRecordCategory.allCases"_s, u"Trade categories."_s, u"{}"_s,
     [](const QJsonObject &) { return QJsonValue(casesOf<TradeRecordCategory>()); }},
    {u"PriceColorStyle.allCases"_s, u"Colour styles with their gain, loss and accent colours."_s, u"{}"_s,
     [](const QJsonObject &) {
         return QJsonValue(casesOf<PriceColorStyle>([](PriceColorStyle s, QJsonObject &entry) {
             entry.insert(u"gainColor"_s, colorText(PriceColors::gainColor(s)));
             entry.insert(u"lossColor"_s, colorText(PriceColors::lossColor(s)));
             entry.insert(u"gainAccentEndColor"_s, colorText(PriceColors::gainAccentEndColor(s)));
         }));
     }},
    {u"PriceColorStyle.saved"_s, u"The style a stored text gives (null: nothing stored)."_s, uR"({"stored":"GreenUpRedDown"})"_s,
     [](const QJsonObject &a) {
         // Every call gets a fresh, empty settings file, so neither the user's own settings nor an
         // earlier call can affect the answer. The directory is declared before the settings
         // object so that it is destroyed after it and the file's folder exists throughout.
         QTemporaryDir dir;
         Settings settings(dir.path() + u"/probe.conf"_s);
         // With no text given, the key is left unset instead of being written as empty text,
         // because "nothing stored" is a separate case for the reader.
         if (const auto stored = optionalString(a, "stored"_L1))
             settings.setString(SettingsKeys::priceColorStyle, *stored);
         // The style is read back through the settings object and not worked out from the
         // argument, so the probe covers the same lookup that a saved preference goes through.
         return QJsonValue(Enum::rawValue(PriceColors::saved(settings)));
     }},

    // Credentials file.
    {u"TallypupCredentialStore.save"_s, u"Writes the key pair (owner-only file); true on success."_s,
     uR"({"apiKey":"PKEXAMPLE","apiSecret":"example-secret"})"_s,
     [](const QJsonObject &a) { return QJsonValue(TallypupCredentialStore::save(string(a, "apiKey"_L1), string(a, "apiSecret"_L1))); }},
    {u"TallypupCredentialStore.load"_s, u"The stored key pair or null."_s, u"{}"_s,
     [](const QJsonObject &) -> QJsonValue {
         // The credential calls pass no path, so they work on the store's own location and not on
         // a temporary folder. State carries over between them: load returns what the last
         // successful save left, and after remove it has nothing to return.
         const auto credentials = TallypupCredentialStore::load();
         if (!credentials)
             return QJsonValue::Null;
         return QJsonObject{{u"apiKey"_s, credentials->apiKey}, {u"apiSecret"_s, credentials->apiSecret}};
     }},
    {u"TallypupCredentialStore.remove"_s, u"Deletes the file; true when gone."_s, u"{}"_s,
     [](const QJsonObject &) { return QJsonValue(TallypupCredentialStore::remove()); }},
};

} // namespace
