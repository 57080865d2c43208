// One market refresh for 200 holdings from canned answers: the work the
// store does on the GUI thread once the quotes are in (parse, index and
// position snapshots with US extended-hours ticks and recorded trends, tick
// pruning, the valuation the pet reads), and the tick-book write that
// happens at most once a minute.
#include "Market/IntradayTickStore.h"
#include "Market/MarketRefresh.h"
#include "Market/Quotes/BatchQuoteParser.h"
#include "Models/CurrencyRates.h"
#include "Models/PositionAccounting.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Portfolio {
    QList<Position> positions;
    QList<WatchIndex> indices = IndexCatalog::defaults();
    // Two answers a cent apart, taken in turn, so every pass moves the US ticks.
    QByteArray answers[2];
    int pass = 0;
    IntradayBooks books;
    PositionMarkets previous;
    QDateTime now;
};

// 130 A-shares, 30 Hong Kong and 40 US holdings at 09:00:30 New York time,
// when the US pre-market has run for five hours and each US book holds 300 ticks.
Portfolio portfolio()
{
    Portfolio p;
    p.now = QDateTime(QDate(2026, 3, 10), QTime(9, 0, 30), QTimeZone("America/New_York")).toUTC();
    QString texts[2];
    auto quote = [&](const QString &symbol, double price) {
        for (int i = 0; i < 2; ++i)
            texts[i] += u"v_s_%1=\"1~名称~%2~%3~0.12~0.85~123456~7890~~\";\n"_s.arg(symbol, symbol.mid(2),
                                                                                    QString::number(price + i * 0.01, 'f', 2));
    };
    for (const WatchIndex &index : std::as_const(p.indices))
        quote(index.symbol, 3365.98);
    for (int i = 0; i < 200; ++i) {
        const QString symbol = i < 130 ? u"sh6%1"_s.arg(i, 5, 10, QChar(u'0'))
                                       : i < 160 ? u"hk%1"_s.arg(i, 5, 10, QChar(u'0')) : u"usT%1"_s.arg(i);
        Position position;
        position.name = symbol;
        position.symbol = symbol;
        position.value = 10000 + i;
        position.change = 0.5;
        position.quantity = 100;
        position.costPrice = 9 + i;
        p.positions.append(position);
        const double price = 10 + i * 1.37;
        quote(symbol, price);
        if (symbol.startsWith(u"us"_s)) {
            std::optional<IntradaySeriesBook> book;
            for (int minute = 0; minute < 300; ++minute)
                book = IntradayTickStore::record(std::move(book), price + minute * 0.01,
                                                 p.now.addSecs(-(300 - minute) * 60), USExtendedSession::preMarket);
            p.books.insert(symbol, *book);
        }
    }
    for (int i = 0; i < 2; ++i) {
        QStringEncoder gbk("GB18030");
        p.answers[i] = gbk.encode(texts[i]);
    }
    return p;
}

// Everything of one refresh after the answers arrived.
double refreshOnce(Portfolio &p)
{
    const BatchQuoteParser::Answer answer = BatchQuoteParser::parse(p.answers[p.pass++ % 2]);
    const QList<MarketIndexSnapshot> indices = MarketRefresh::indexSnapshots(p.indices, answer.quotes);
    const QHash<QUuid, MinuteTrend> noTrends;
    const MarketRefresh::SnapshotInputs inputs{answer.quotes, p.previous, noTrends, p.now,
                                               MarketRefresh::preferredSession(std::nullopt, p.now)};
    MarketRefresh::SnapshotPass pass = MarketRefresh::positionSnapshots(p.positions, inputs, p.books);
    IntradayTickStore::prune(p.books, IntradayTickStore::heldSymbols(p.positions));
    p.previous = std::move(pass.snapshots);
    const PositionAccountingContext context{p.positions, p.previous, CurrencyRateService::defaultRates(), true};
    return PositionAccounting::totalReturn(context) + PositionAccounting::estimatedDayProfit(context)
        + indices.first().price;
}

void BM_MarketRefresh200Holdings(benchmark::State &state)
{
    Portfolio p = portfolio();
    for (auto _ : state)
        benchmark::DoNotOptimize(refreshOnce(p));
}
BENCHMARK(BM_MarketRefresh200Holdings)->Unit(benchmark::kMillisecond);

// A refresh whose minute is up: the tick books are encoded, compared with the
// document on disk and written to their file.
void BM_MarketRefresh200HoldingsWithTickWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    IntradayTickStore::File file(dir.path() + u"/intraday-ticks.json"_s);
    Portfolio p = portfolio();
    for (auto _ : state) {
        benchmark::DoNotOptimize(refreshOnce(p));
        benchmark::DoNotOptimize(file.save(p.books));
    }
}
BENCHMARK(BM_MarketRefresh200HoldingsWithTickWrite)->Unit(benchmark::kMillisecond);

// The once-a-minute write of the tick document alone (40 books of 300 ticks).
void BM_TickDocumentWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    IntradayTickStore::File file(dir.path() + u"/intraday-ticks.json"_s);
    Portfolio p = portfolio();
    for (auto _ : state) {
        state.PauseTiming();
        refreshOnce(p);
        state.ResumeTiming();
        benchmark::DoNotOptimize(file.save(p.books));
    }
    state.counters["document_kB"] = double(IntradayTickStore::encode(p.books).value_or(QByteArray()).size()) / 1024;
}
BENCHMARK(BM_TickDocumentWrite)->Unit(benchmark::kMillisecond);

} // namespace
