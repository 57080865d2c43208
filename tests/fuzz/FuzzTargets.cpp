/*
 * Builds the fuzz targets, each a name, a set of seed inputs and a check, and runs inputs through
 * them. A check hands the bytes to a reader and returns an empty string when they are refused or
 * the values read hold up, otherwise a text about the first broken rule. Seeds are recorded files,
 * output of the program's own encoders, or literals. run() plays the seeds unchanged, then
 * mutations of them, and stops at the first text. Only Json::DecodeError is caught, and only
 * inside attempt(); another exception leaves run().
 */
#include "FuzzTargets.h"

#include "Foundation/Numbers.h"
#include "Foundation/SafeFile.h"
#include "Foundation/StrictJson.h"
#include "Market/Brokerage/AlpacaClient.h"
#include "Market/Brokerage/AlpacaRecords.h"
#include "Market/IntradayTickStore.h"
#include "Market/Quotes/BatchQuoteClient.h"
#include "Market/Quotes/BatchQuoteParser.h"
#include "Market/Quotes/MinuteTrend.h"
#include "Market/Quotes/NasdaqQuoteInfoResponse.h"
#include "Market/Quotes/SinaUsQuoteParser.h"
#include "Market/Quotes/StockSearchParser.h"
#include "Market/Quotes/YahooChartResponse.h"
#include "Models/CredentialStore.h"
#include "Models/CurrencyRates.h"
#include "Models/MarketBounds.h"
#include "Models/Position.h"
#include "Models/PriceAlert.h"
#include "Models/TradeRecord.h"
#include "Models/WatchIndex.h"
#include "Pet/ImportedPetLibrary.h"
#include "Pet/ImportedPetRecord.h"
#include "Store/Import/PositionScreenshotOCR.h"

#include "support/ParserFuzz.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace FuzzTargets {

namespace {

// Sorted by name, so that the same folder gives the seeds in the same order and a run can be
// repeated. A file that cannot be opened is left out; a folder that is missing or has no match
// gives an empty list, which run() reports as "no seeds".
QList<QByteArray> recorded(const QString &dataDirectory, const QString &folder, const QString &nameFilter = u"*"_s)
{
    QList<QByteArray> out;
    const QDir dir(dataDirectory + u'/' + folder);
    for (const QString &name : dir.entryList({nameFilter}, QDir::Files, QDir::Name)) {
        // Expected results and notes may lie beside the inputs. The name filter alone would not
        // keep them out: "a.expected.json" also matches "*.json".
        if (name.endsWith(u".expected.json"_s) || name.endsWith(u".md"_s))
            continue;
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out.append(file.readAll());
    }
    return out;
}

QString number(double value)
{
    return Numbers::shortest(value);
}

// Empty for a plausible quote. Otherwise the text carries the three numbers, with "-" for a change
// or percent that is absent, so absent and zero can be told apart in the report.
QString checkQuote(const QString &where, const QuoteValue &quote)
{
    if (quote.isPlausible())
        return {};
    return where + u": price "_s + number(quote.price) + u", change "_s
        + (quote.change ? number(*quote.change) : u"-"_s) + u", percent "_s
        + (quote.percent ? number(*quote.percent) : u"-"_s);
}

// Shared by the minute and the bar targets. The counts are compared first because the loop uses
// one index for both lists.
QString checkTrend(const MinuteTrend &trend, qint64 &accepted)
{
    if (trend.values.size() != trend.times.size())
        return u"values and times differ in count"_s;
    // A label may be empty; otherwise it is a two-digit 24-hour time. "09:30" and "23:59" match,
    // "9:30" and "24:00" do not. Static, so the pattern is built once and not for every input.
    static const QRegularExpression minute(u"^([01][0-9]|2[0-3]):[0-5][0-9]$"_s);
    for (qsizetype i = 0; i < trend.values.size(); ++i) {
        ++accepted;
        if (!MarketBounds::isPrice(trend.values[i]))
            return u"trend value "_s + number(trend.values[i]);
        if (!trend.times[i].isEmpty() && !minute.match(trend.times[i]).hasMatch())
            return u"trend label "_s + trend.times[i];
    }
    return {};
}

// Turns a refusal into nullopt, which the checks treat as a fine outcome for broken input. Other
// exceptions pass through on purpose of the single catch. If decode itself returns an optional,
// the result is an optional inside an optional, and both layers need a test.
template<typename Decode>
auto attempt(Decode decode) -> std::optional<decltype(decode())>
{
    try {
        return decode();
    } catch (const Json::DecodeError &) {
        return std::nullopt;
    }
}

// For optional fields: an absent value is fine, a present one must be sane.
bool sane(std::optional<double> value)
{
    return !value || Numbers::isSane(*value);
}

// parse() runs outside attempt(), so an exception from it would leave run() instead of counting as
// a refusal. The quote's key goes into the failure text to show which one was wrong.
Target batchQuotes(const QString &data)
{
    return {u"batchQuotes"_s, recorded(data, u"batchQuotes"_s), [](const QByteArray &input, qint64 &accepted) -> QString {
                const BatchQuoteParser::Answer answer = BatchQuoteParser::parse(input);
                for (auto it = answer.quotes.cbegin(); it != answer.quotes.cend(); ++it) {
                    ++accepted;
                    if (QString wrong = checkQuote(it.key(), it.value()); !wrong.isEmpty())
                        return wrong;
                }
                return QString();
            }};
}

Target usQuoteFeed(const QString &data)
{
    return {u"usQuoteFeed"_s, recorded(data, u"usQuoteFeed"_s), [](const QByteArray &input, qint64 &accepted) -> QString {
                // The same bytes are read in both modes, so one input can add two to the accepted
                // count.
                for (const bool extended : {false, true}) {
                    if (const auto quote = SinaUsQuoteParser::parse(input, extended)) {
                        ++accepted;
                        if (QString wrong = checkQuote(u"feed"_s, *quote); !wrong.isEmpty())
                            return wrong;
                    }
                }
                return QString();
            }};
}

// One check for every response type with a static decode() and a quote() that may give nothing.
// The target's name also stands in for the symbol in a failure text.
template<typename Response>
Target jsonQuote(const QString &name, QList<QByteArray> seeds)
{
    return {name, std::move(seeds), [name](const QByteArray &input, qint64 &accepted) -> QString {
                // Both steps are inside attempt(), so a DecodeError from quote() is a refusal just
                // like one from decode().
                const auto quote = attempt([&] { return Response::decode(input).quote(); });
                // The outer layer is empty when decoding threw, the inner one when the answer
                // decoded but holds no quote. Neither is a failure.
                if (!quote || !*quote)
                    return QString();
                ++accepted;
                return checkQuote(name, **quote);
            }};
}

Target minuteTrends(const QString &data)
{
    return {u"minuteTrend"_s, recorded(data, u"minuteTrend"_s), [](const QByteArray &input, qint64 &accepted) -> QString {
                // Decoded once here to learn which symbols the input names; the parser then reads
                // the same bytes again for each of them.
                const auto response = attempt([&] { return MinuteQueryResponse::decode(input); });
                if (!response)
                    return QString();
                for (const QString &symbol : response->rowsBySymbol.keys()) {
                    const auto trend = attempt([&] { return MinuteTrendParser::parse(input, symbol); });
                    // These bytes have just been decoded, so a refusal now means that the two
                    // readers disagree about the same input. That is a failure, unlike the refusal
                    // above.
                    if (!trend)
                        return u"decoded once, not twice"_s;
                    if (QString wrong = checkTrend(*trend, accepted); !wrong.isEmpty())
                        return wrong;
                }
                return QString();
            }};
}

// Takes the whole chart folder as seeds, while the "chart" target takes only the us-prepost files
// from it. A result without a rate is a refusal; one with a rate must lie within the bounds for
// CNY rates.
Target rates(const QString &data)
{
    return {u"rate"_s, recorded(data, u"chart"_s), [](const QByteArray &input, qint64 &accepted) -> QString {
                const RateFetchResult result = CurrencyRateService::averageFromChart(input);
                if (!result.rate)
                    return QString();
                ++accepted;
                return MarketBounds::isCnyRate(*result.rate) ? QString() : u"rate "_s + number(*result.rate);
            }};
}

Target stockSearch(const QString &data)
{
    return {u"stockSearch"_s, recorded(data, u"stockSearch"_s), [](const QByteArray &input, qint64 &accepted) -> QString {
                // Each scope is checked by itself. A scope that gives no hits list is skipped, and
                // the other is still tried.
                for (const StockSearchScope scope : {StockSearchScope::holdings, StockSearchScope::indexBar}) {
                    const auto hits = StockSearchParser::parse(input, scope);
                    if (!hits)
                        continue;
                    if (hits->size() > StockSearchParser::kMaxHits)
                        return u"more hits than the cap"_s;
                    // Made anew per scope: a symbol may turn up in both scopes, but not twice in
                    // one.
                    QSet<QString> symbols;
                    for (const StockSearchResult &hit : *hits) {
                        ++accepted;
                        const QString symbol = hit.symbol();
                        // A valid symbol must also be longer than two characters, so that a bare
                        // market prefix such as "sh" fails where "sh600519" can pass.
                        if (!BatchQuoteRequest::isValidSymbol(symbol) || symbol.size() <= 2 || symbols.contains(symbol))
                            return u"hit symbol "_s + symbol;
                        symbols.insert(symbol);
                        if (hit.name.trimmed().isEmpty())
                            return u"hit without a name: "_s + symbol;
                        // Tabs and line breaks are in this category too, so a name has to fit on
                        // one line.
                        for (QChar c : hit.name)
                            if (c.category() == QChar::Other_Control)
                                return u"control character in a name: "_s + symbol;
                    }
                }
                return QString();
            }};
}

Target brokerageSnapshots(const QString &data)
{
    return {u"brokerageSnapshots"_s, recorded(data, u"brokerage/snapshots"_s), [](const QByteArray &input, qint64 &accepted) -> QString {
                const auto snapshots = attempt([&] { return AlpacaRecords::decodeSnapshots(input); });
                if (!snapshots)
                    return QString();
                QStringList symbols;
                QuoteMap fallback;
                // The symbols asked for are built from the tickers in the input itself, so the
                // quotes are looked up under names the snapshots really hold. The prefix is lower
                // case and the ticker upper case: "aapl" becomes "usAAPL".
                for (const QString &ticker : snapshots->keys()) {
                    symbols.append(u"us"_s + ticker.toUpper());
                    // What the batch step left: a quote that passed, or none.
                    fallback.insert(u"us"_s + ticker.toUpper(), QuoteValue{100, 1, 1});
                }
                // Before and after the regular close of the day a bar may name.
                const QDateTime at = QDateTime::fromString(u"2026-03-10T22:00:00Z"_s, Qt::ISODate);
                // The same snapshots are merged twice, first with no earlier quotes and then with
                // a plausible one of price 100 for each symbol. Whatever comes out must be
                // plausible in both cases, so an accepted quote may be counted twice.
                for (const QuoteMap &earlier : {QuoteMap(), fallback}) {
                    const QuoteMap quotes = AlpacaClient::overnightQuotes(symbols, *snapshots, earlier, at);
                    for (auto it = quotes.cbegin(); it != quotes.cend(); ++it) {
                        ++accepted;
                        if (QString wrong = checkQuote(it.key(), it.value()); !wrong.isEmpty())
                            return wrong;
                    }
                }
                return QString();
            }};
}

// An answer that decodes but has no bars is passed over. Otherwise each ticker's bars are turned
// into a trend and held to the same rules as a minute trend.
Target brokerageBars(const QString &data)
{
    return {u"brokerageBars"_s, recorded(data, u"brokerage/bars"_s), [](const QByteArray &input, qint64 &accepted) -> QString {
                const auto response = attempt([&] { return AlpacaRecords::decodeBars(input); });
                if (!response || !response->bars)
                    return QString();
                for (const QString &ticker : response->bars->keys())
                    if (QString wrong = checkTrend(AlpacaClient::trend(*response, ticker), accepted); !wrong.isEmpty())
                        return wrong;
                return QString();
            }};
}

// ---- Stored readers, seeded from what the program's writers produce ----

Target positions()
{
    // One holding with its numbers filled in and one with just a name, so that mutations start
    // from optional fields both present and absent. The encoded empty list is a seed of its own.
    Position held;
    held.name = u"贵州茅台"_s;
    held.symbol = u"sh600519"_s;
    held.value = 168800;
    held.change = 1.5;
    held.quantity = 100;
    held.costPrice = 1500.25;
    Position bare;
    bare.name = u"未命名"_s;
    return {u"positions"_s, {Positions::encode({held, bare}), Positions::encode({})}, [](const QByteArray &input, qint64 &accepted) -> QString {
                const auto decoded = attempt([&] { return Positions::decode(input); });
                if (!decoded)
                    return QString();
                for (const Position &position : *decoded) {
                    ++accepted;
                    // Value and change are plain numbers and are tested directly; quantity and
                    // cost price are optional and go through sane(), which lets an absent one
                    // pass.
                    if (!Numbers::isSane(position.value) || !Numbers::isSane(position.change) || !sane(position.quantity)
                        || !sane(position.costPrice))
                        return u"position "_s + position.name + u" holds a number that is not sane"_s;
                }
                return QString();
            }};
}

Target trades()
{
    TradeRecord record;
    // A fixed moment and not the clock: the current time would change the seed's bytes from run to
    // run, and the same seed number would no longer give the same inputs.
    record.date = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
    record.name = u"贵州茅台"_s;
    record.symbol = u"sh600519"_s;
    record.price = 1688;
    record.sellPrice = 1700;
    record.quantity = 100;
    // Agrees with the price and quantity above: 1688 × 100 = 168800. The check does not compare
    // them, it only asks that each number is sane.
    record.amount = 168800;
    record.entryReasons = QStringList{u"突破"_s};
    record.note = u"备注"_s;
    return {u"trades"_s, {TradeRecordStore::encode({record}), TradeRecordStore::encode({})}, [](const QByteArray &input, qint64 &accepted) -> QString {
                const auto decoded = attempt([&] { return TradeRecordStore::decode(input); });
                if (!decoded)
                    return QString();
                for (const TradeRecord &trade : *decoded) {
                    ++accepted;
                    if (!Numbers::isSane(trade.price) || !Numbers::isSane(trade.quantity) || !Numbers::isSane(trade.amount)
                        || !sane(trade.buyPrice) || !sane(trade.sellPrice))
                        return u"trade "_s + trade.name + u" holds a number that is not sane"_s;
                }
                return QString();
            }};
}

// The id is a fixed one because a random id would make the seed differ between runs. It is both
// the key in the map and the id inside the rule.
Target alerts()
{
    const QUuid id = QUuid::fromString(u"{6f1c2a4e-5b7d-4e8f-9a0b-1c2d3e4f5a6b}"_s);
    PriceAlerts rules{{id, PriceAlertRule::make(id, 1500, 1800, true)}};
    return {u"alerts"_s, {PriceAlertRules::encode(rules)}, [](const QByteArray &input, qint64 &accepted) -> QString {
                const auto readable = attempt([&] { return PriceAlertRules::decodeReadable(input); });
                if (!readable)
                    return QString();
                // Only the rules reported as readable are checked. Both ends of the band are
                // tested for sanity, not for their order.
                for (const PriceAlertRule &rule : readable->rules) {
                    ++accepted;
                    if (!Numbers::isSane(rule.lowerPrice) || !Numbers::isSane(rule.upperPrice))
                        return u"alert band holds a number that is not sane"_s;
                }
                return QString();
            }};
}

// The single seed is the whole index catalog. A symbol made of nothing but spaces counts as
// missing, hence the trim.
Target indices()
{
    return {u"indices"_s, {WatchIndices::encode(IndexCatalog::all())}, [](const QByteArray &input, qint64 &accepted) -> QString {
                const auto decoded = attempt([&] { return WatchIndices::decode(input); });
                if (!decoded)
                    return QString();
                for (const WatchIndex &index : *decoded) {
                    ++accepted;
                    if (index.symbol.trimmed().isEmpty())
                        return u"watched index without a symbol"_s;
                }
                return QString();
            }};
}

// Every stored rate is held to the bounds for CNY rates, the entry for CNY itself included, and
// the failure text names its currency.
Target rateCache()
{
    const CurrencyRateCache cache{{{u"CNY"_s, 1}, {u"USD"_s, 7.21}, {u"HKD"_s, 0.92}}, QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC)};
    return {u"rateCache"_s, {cache.encode()}, [](const QByteArray &input, qint64 &accepted) -> QString {
                const auto decoded = attempt([&] { return CurrencyRateCache::decode(input); });
                if (!decoded)
                    return QString();
                for (auto it = decoded->rates.cbegin(); it != decoded->rates.cend(); ++it) {
                    ++accepted;
                    if (!MarketBounds::isCnyRate(it.value()))
                        return u"stored rate "_s + it.key() + u" "_s + number(it.value());
                }
                return QString();
            }};
}

Target tickFile()
{
    // The first call starts from no book; the second takes that book over and adds a price 120
    // seconds later in the same session, so the seed is built the way a running book grows.
    IntradaySeriesBook book = IntradayTickStore::record(std::nullopt, 231.5, QDateTime::fromSecsSinceEpoch(1'772'800'000, Qt::UTC),
                                                        USExtendedSession::overnight);
    book = IntradayTickStore::record(std::move(book), 231.75, QDateTime::fromSecsSinceEpoch(1'772'800'120, Qt::UTC),
                                     USExtendedSession::overnight);
    // encode() may give nothing; an empty JSON object then serves as the seed, so the list is not
    // empty in that case.
    return {u"tickFile"_s, {IntradayTickStore::encode({{u"usAAPL"_s, book}}).value_or(QByteArrayLiteral("{}"))}, [](const QByteArray &input, qint64 &accepted) -> QString {
                const IntradayTickStore::Decoded decoded = IntradayTickStore::decode(input);
                // decode() gives a plain result, not an optional, and is called outside attempt().
                // Ticks are reached through books and their sessions; each needs a price within
                // bounds and a valid time.
                for (const IntradaySeriesBook &stored : decoded.books)
                    for (const IntradaySeries &series : stored.sessions)
                        for (const IntradayTick &tick : series.ticks) {
                            ++accepted;
                            if (!MarketBounds::isPrice(tick.price) || !tick.time.isValid())
                                return u"stored tick "_s + number(tick.price);
                        }
                return QString();
            }};
}

Target credentials()
{
    // The reader takes its file from the data folder; the driver's main points that at a temporary one.
    return {u"credentials"_s, {QByteArrayLiteral(R"({"apiKey":"PKTEST1234","apiSecret":"s3cr3t/with+signs"})")},
            [](const QByteArray &input, qint64 &accepted) -> QString {
                // The folder has to exist before the file can be written. Asking again for each
                // input does no harm, as mkpath() succeeds on a folder that is already there.
                QDir().mkpath(TallypupCredentialStore::directoryPath());
                // Reported as a failure and not skipped: load() would otherwise read what an
                // earlier input left, and the run would test nothing new.
                if (!SafeFile::write(TallypupCredentialStore::filePath(), input))
                    return u"cannot write the credentials file"_s;
                // Loading and refusing are both fine, and the content is not judged. Apart from a
                // failed write, this target can only fail by an exception or a crash.
                if (TallypupCredentialStore::load())
                    ++accepted;
                return QString();
            }};
}

Target petPacks()
{
    ImportedPetRecord record{u"pet-1"_s, u"小狗"_s, u"汪"_s, {{u"idle"_s, 6}, {u"happy"_s, 9}}};
    const QByteArray manifest = R"({"id":"pet-1","displayName":"Doggo","displayNameZh":"小狗","description":"a pet","spritesheetPath":"spritesheet.webp"})";
    // Each input goes to both readers, the one for a source manifest and the one for a stored
    // record, whichever seed it came from. So each reader also meets the other's format, and one
    // input can add two to the accepted count.
    return {u"petPacks"_s, {record.encodedFile(), manifest}, [](const QByteArray &input, qint64 &accepted) -> QString {
                if (attempt([&] { return ImportedPetSourceManifest::decode(input); }))
                    ++accepted;
                // Parsing the object is inside attempt() as well, so that text which is no JSON
                // object counts as a refusal.
                const auto decoded = attempt([&] { return ImportedPetRecord::decode(Json::parseObject(input)); });
                if (!decoded)
                    return QString();
                ++accepted;
                // Zero and the maximum itself are allowed; only counts outside that range fail.
                for (const int count : decoded->frameCounts)
                    if (count < 0 || count > ImportedPetRecord::maximumFrameCount)
                        return u"frame count "_s + QString::number(count);
                return QString();
            }};
}

// The screenshot table reading over recognised fragments ({"imageSize", "fragments":
// [[text, left, top, width, height]…]} in pixels). Some boxes are collapsed to
// no width and no height, as a recogniser may report them.
Target screenshotTable(const QString &data)
{
    return {u"screenshotTable"_s, recorded(data, u"ocr"_s, u"*.json"_s), [](const QByteArray &input, qint64 &accepted) -> QString {
                // Not wrapped in attempt(), as fromJson() does not throw: broken text gives an
                // empty object. Missing members then read as empty arrays and missing numbers as
                // 0, so even damaged input reaches the table reading, with no fragments or with
                // odd ones.
                const QJsonObject json = QJsonDocument::fromJson(input).object();
                const QJsonArray size = json.value("imageSize"_L1).toArray();
                const QSizeF imageSize(size.at(0).toDouble(), size.at(1).toDouble());
                // Taken from the input's own bytes, so that a replayed input collapses the same
                // boxes. With a remainder of 2, the fragments at positions 2, 7, 12 and so on lose
                // their size.
                const size_t collapsed = qHash(input) % 5;
                QList<PositionScreenshotOCR::Fragment> fragments;
                for (const QJsonValue &value : json.value("fragments"_L1).toArray()) {
                    const QJsonArray f = value.toArray();
                    QRectF box(f.at(1).toDouble(), f.at(2).toDouble(), f.at(3).toDouble(), f.at(4).toDouble());
                    // The list's size before the append is the position this fragment will get.
                    // The corner stays where it was; only width and height become 0.
                    if (size_t(fragments.size()) % 5 == collapsed)
                        box.setSize({0, 0});
                    fragments.append(PositionScreenshotOCR::Fragment::fromPixels(f.at(0).toString(), box, imageSize));
                }
                // Started once the fragments are built, so that the limit covers the table reading
                // alone.
                QElapsedTimer clock;
                clock.start();
                const PositionScreenshotOCR::Table table = PositionScreenshotOCR::table(fragments);
                // Far beyond what any page takes, even under the sanitizers on a busy machine.
                if (clock.elapsed() > 30000)
                    return u"reading "_s + QString::number(fragments.size()) + u" fragments took "_s + QString::number(clock.elapsed()) + u" ms"_s;
                for (const Position &position : table.positions) {
                    ++accepted;
                    if (!PositionScreenshotOCR::isSecurityName(position.name))
                        return u"a holding named "_s + position.name;
                    // A value must not be below zero; a change may be, since a holding can fall.
                    if (!Numbers::isSane(position.value) || position.value < 0 || !Numbers::isSane(position.change))
                        return u"holding "_s + position.name + u" holds a number that is not sane"_s;
                }
                for (const PositionScreenshotOCR::UnreadRow &row : table.unreadRows)
                    if (row.label().trimmed().isEmpty())
                        return u"an unread row without a label"_s;
                // Every fragment with a box is accounted for, once.
                const qsizetype boxed = std::count_if(fragments.begin(), fragments.end(), [](const auto &fragment) {
                    const QRectF &box = fragment.box;
                    // What counts is that the four numbers are finite, not that the box has an
                    // area: a collapsed box of 0 by 0 is still expected in the table's fragments.
                    return std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width()) && std::isfinite(box.height());
                });
                if (table.fragments.size() != boxed)
                    return QString::number(table.fragments.size()) + u" fragments accounted for of "_s + QString::number(boxed);
                return QString();
            }};
}

} // namespace

// The list the driver picks from by name. Each call reads the recorded files and runs the encoders
// for all targets, even if only one is wanted. A new target has to be added here to be run.
QList<Target> all(const QString &data)
{
    return {
        batchQuotes(data),
        usQuoteFeed(data),
        jsonQuote<YahooChartResponse>(u"chart"_s, recorded(data, u"chart"_s, u"us-prepost-*"_s)),
        jsonQuote<NasdaqQuoteInfoResponse>(u"quoteInfo"_s, recorded(data, u"quoteInfo"_s)),
        minuteTrends(data),
        rates(data),
        stockSearch(data),
        brokerageSnapshots(data),
        brokerageBars(data),
        positions(),
        trades(),
        alerts(),
        indices(),
        rateCache(),
        tickFile(),
        credentials(),
        petPacks(),
        screenshotTable(data),
    };
}

// Gives the counts so far along with the first failure. With inputs at 0 and seeds present nothing
// is checked and no failure is set. A target without seeds fails at once, which also keeps the
// remainder below from dividing by zero.
Run run(const Target &target, qint64 inputs, std::uint64_t seed)
{
    Run out;
    if (target.seeds.isEmpty()) {
        out.failure = u"no seeds"_s;
        return out;
    }
    // Made once for the whole loop. Making it inside would start it from the same seed for each
    // input.
    ParserFuzz::Mutator mutator(seed);
    for (qint64 i = 0; i < inputs; ++i) {
        // Goes round the seeds in turn. With three seeds, inputs 0 to 2 are the seeds themselves,
        // input 3 is a mutation of seed 0 and input 4 one of seed 1. Fewer inputs than seeds
        // leaves the last seeds untried.
        const QByteArray &from = target.seeds[qsizetype(i % target.seeds.size())];
        // Every seed once as it is, then mutated.
        const QByteArray input = i < target.seeds.size() ? from : mutator.mutate(from);
        ++out.inputs;
        // The check adds to the running total directly. The checks count a value before they judge
        // it, so the one that failed is usually in the total too.
        QString wrong = target.check(input, out.accepted);
        if (!wrong.isEmpty()) {
            out.failure = std::move(wrong);
            // Kept as the exact bytes the check saw, so that the failure can be replayed without
            // the mutator.
            out.failingInput = input;
            break;
        }
    }
    return out;
}

} // namespace FuzzTargets
