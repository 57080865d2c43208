// Market clock: resolving sessions in bulk, and the cost and size of the
// tick document the store rewrites after every refresh.
#include "Foundation/Settings.h"
#include "Market/IntradayTickStore.h"
#include "Market/MarketSessionResolver.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int kPairs = 10'000;
constexpr int kSymbols = 50;
// Twenty prices a minute, so an hour of a session holds 1,200 records.
constexpr int kTickSeconds = 3;
const QString kTradingDay = QStringLiteral("2026-03-03");

// The seed is fixed, so every run resolves the same pairs and timings can be compared.
std::vector<std::pair<QString, QDateTime>> sessionPairs()
{
    const QString symbols[] = {QStringLiteral("sh600519"), QStringLiteral("sz000001"), QStringLiteral("hk00700"),
                               QStringLiteral("usAAPL"), QStringLiteral("usNVDA"), QStringLiteral("bj430047")};
    QRandomGenerator random(20260303);
    const qint64 yearStart = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    std::vector<std::pair<QString, QDateTime>> pairs;
    pairs.reserve(kPairs);
    for (int i = 0; i < kPairs; ++i) {
        // A random whole minute of the 365-day year, in milliseconds: 1,440 gives 86,400,000, the
        // start of 2 January UTC. The cast comes before the multiplication because the largest
        // offset, about 31.5 billion, does not fit in 32 bits.
        const qint64 offset = qint64(random.bounded(365 * 24 * 60)) * 60'000;
        // Symbols are taken in rotation (i = 7 gives sz000001), so the markets are mixed evenly
        // whatever the random times.
        pairs.emplace_back(symbols[i % std::size(symbols)], QDateTime::fromMSecsSinceEpoch(yearStart + offset, Qt::UTC));
    }
    return pairs;
}

// One US trading day of every extended session, priced every 3 seconds as a
// polling store would see it.
IntradaySeriesBook fullDayBook(QRandomGenerator &random)
{
    // Empty until the first record call returns a book; each later call is given the book back by
    // move, so the growing series need not be copied here.
    std::optional<IntradaySeriesBook> book;
    double price = 50 + random.bounded(450.0);
    for (const USExtendedSession session : Enum::allCases<USExtendedSession>()) {
        const auto window = IntradayTickStore::sessionWindow(kTradingDay, session);
        // The end is exclusive: a price at the closing instant itself is not recorded. The price
        // carries on from one session to the next.
        for (QDateTime at = window->start; at < window->end; at = at.addSecs(kTickSeconds)) {
            // A step of at most ten cents either way, rounded to a whole cent and never below 1.
            // From 100, a draw of 0.153 gives 100.053, which is stored as 100.05.
            price = std::max(1.0, std::round((price + random.bounded(0.2) - 0.1) * 100) / 100);
            book = IntradayTickStore::record(std::move(book), price, at, session);
        }
    }
    return *book;
}

// Built on the first call and then shared by the encode, decode and save benchmarks, which call it
// before their timed loops. One generator runs through all the symbols, so their series differ but
// are the same in every run.
const IntradayBooks &fullDayBooks()
{
    static const IntradayBooks books = [] {
        QRandomGenerator random(50);
        IntradayBooks out;
        for (int i = 0; i < kSymbols; ++i)
            out.insert(QStringLiteral("usSYM%1").arg(i), fullDayBook(random));
        return out;
    }();
    return books;
}

void BM_ResolveTenThousandSessions(benchmark::State &state)
{
    const auto pairs = sessionPairs();
    for (auto _ : state) {
        int open = 0;
        for (const auto &[symbol, instant] : pairs)
            open += MarketSessionPhases::shouldRefreshLatestPrice(MarketSessionResolver::session(symbol, instant).phase);
        benchmark::DoNotOptimize(open);
    }
    state.counters["pairs"] = kPairs;
}
BENCHMARK(BM_ResolveTenThousandSessions)->Unit(benchmark::kMillisecond);

void BM_RecordOneSymbolFullDay(benchmark::State &state)
{
    for (auto _ : state) {
        // Seeded anew in each pass, so every pass records exactly the same day.
        QRandomGenerator random(7);
        benchmark::DoNotOptimize(fullDayBook(random));
    }
}
BENCHMARK(BM_RecordOneSymbolFullDay)->Unit(benchmark::kMillisecond);

void BM_EncodeTickDocument(benchmark::State &state)
{
    const IntradayBooks &books = fullDayBooks();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> document = IntradayTickStore::encode(books);
        bytes = document->size();
        benchmark::DoNotOptimize(bytes);
    }
    // Counted after the loop, outside the timing; set against documentBytes it gives the size of
    // one tick in the document.
    qsizetype ticks = 0;
    for (const IntradaySeriesBook &book : books)
        for (const IntradaySeries &series : book.sessions)
            ticks += series.ticks.size();
    state.counters["documentBytes"] = double(bytes);
    state.counters["ticks"] = double(ticks);
}
BENCHMARK(BM_EncodeTickDocument)->Unit(benchmark::kMillisecond);

void BM_DecodeTickDocument(benchmark::State &state)
{
    const QByteArray document = *IntradayTickStore::encode(fullDayBooks());
    for (auto _ : state) {
        const IntradayTickStore::Decoded decoded = IntradayTickStore::decode(document);
        // Makes sure the time stands for a full document and not for a decode that gave up early.
        if (decoded.books.size() != kSymbols)
            state.SkipWithError("document did not decode");
        benchmark::DoNotOptimize(decoded.books.size());
    }
}
BENCHMARK(BM_DecodeTickDocument)->Unit(benchmark::kMillisecond);

// What one changed save costs on disk: the whole document rewritten in its own file.
void BM_SaveTickDocumentToItsFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("intraday-ticks.json"));
    IntradayTickStore::File file(path);
    // A copy, since the loop changes one book while the shared ones must stay as they are for the
    // other benchmarks.
    IntradayBooks books = fullDayBooks();
    const QString symbol = books.firstKey();
    // A new price in the last minute of the after-hours session.
    const QDateTime lastMinute = IntradayTickStore::sessionWindow(kTradingDay, USExtendedSession::afterHours)->end.addSecs(-1);
    double price = 100;
    for (auto _ : state) {
        // The price moves by a cent in each pass, so the books differ from those saved before and
        // the save has something to write; any outcome but written is reported as an error.
        price += 0.01;
        books[symbol] = IntradayTickStore::record(books.value(symbol), price, lastMinute, USExtendedSession::afterHours);
        if (file.save(books) != IntradayTickStore::File::Outcome::written)
            state.SkipWithError("save failed");
    }
    state.counters["fileBytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_SaveTickDocumentToItsFile)->Unit(benchmark::kMillisecond);

} // namespace
