// Valuation of a large portfolio and coding of a large trade journal.
#include "Models/PositionAccounting.h"
#include "Models/TradeRecord.h"

#include <benchmark/benchmark.h>


namespace {

// The figures are computed from i alone, so runs value the same amounts and stay comparable. The
// cycles differ in length (4 prefixes, 7 cost prices, 21 changes), which mixes the cases instead
// of repeating a few rows.
PositionAccountingContext portfolio(int count)
{
    PositionAccountingContext context;
    context.currencyRates = {{QStringLiteral("CNY"), 1.0}, {QStringLiteral("USD"), 7.2}, {QStringLiteral("HKD"), 0.92}};
    context.includeUSInReturn = false;
    static const char16_t *prefixes[] = {u"sh", u"sz", u"hk", u"us"};
    for (int i = 0; i < count; ++i) {
        Position position;
        position.name = QStringLiteral("持仓%1").arg(i);
        position.value = 1000 + i * 13.5;
        // Runs from -10 to +10: i = 0 gives -10, i = 10 gives 0, i = 20 gives 10, and i = 21
        // starts again at -10.
        position.change = (i % 21) - 10.0;
        position.symbol = QString::fromUtf16(prefixes[i % 4]) + QString::number(600000 + i);
        position.quantity = 100 + i;
        position.costPrice = 9.5 + (i % 7);
        // Positions whose index divides by three get no snapshot, so the valuation meets both
        // cases: of 500 positions, 333 have one and 167 do not.
        if (i % 3 != 0)
            context.positionMarkets.insert(position.id, PositionMarketSnapshot{10.0 + (i % 5), 0.1, (i % 9) - 4.0, {}, {}});
        context.positions.append(position);
    }
    return context;
}

void BM_ValuePortfolio(benchmark::State &state)
{
    const PositionAccountingContext context = portfolio(int(state.range(0)));
    for (auto _ : state) {
        double rows = 0;
        for (const Position &position : context.positions) {
            // The sum mixes values and profits and means nothing as money; it only keeps the
            // per-position calls from being optimised away. A position without a profit result
            // adds just its value.
            rows += PositionAccounting::currentValue(position, context);
            if (const auto profit = PositionAccounting::unrealizedProfitLoss(position, context))
                rows += profit->amount;
        }
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(PositionAccounting::totalPositionValue(context));
        benchmark::DoNotOptimize(PositionAccounting::totalReturn(context));
        benchmark::DoNotOptimize(PositionAccounting::displayableTotalReturn(context));
        benchmark::DoNotOptimize(PositionAccounting::estimatedDayProfit(context));
    }
}
BENCHMARK(BM_ValuePortfolio)->Arg(500)->Unit(benchmark::kMicrosecond);

QList<TradeRecord> journal(int count)
{
    QList<TradeRecord> records;
    // The Z fixes the start in UTC, whatever the machine's time zone. Records follow an hour
    // apart, so 2000 of them span 1999 hours, about 83 days.
    const QDateTime start = QDateTime::fromString(QStringLiteral("2024-01-02T01:30:00Z"), Qt::ISODate);
    for (int i = 0; i < count; ++i) {
        TradeRecord record;
        record.date = start.addSecs(qint64(i) * 3600);
        record.type = i % 2 ? TradeRecordType::sell : TradeRecordType::buy;
        record.name = QStringLiteral("贵州茅台");
        record.symbol = QStringLiteral("sh600519");
        record.price = 1500 + i;
        record.quantity = 100;
        // Needs price and quantity set first. The first record comes to 1500 × 100 = 150000, the
        // last of 2000 to 3499 × 100 = 349900.
        record.amount = record.price * record.quantity;
        record.entryReasons = QStringList{QStringLiteral("突破"), QStringLiteral("放量")};
        record.note = QStringLiteral("按计划分批建仓，止损设在二十日线下方");
        records.append(record);
    }
    return records;
}

void BM_EncodeJournal(benchmark::State &state)
{
    const QList<TradeRecord> records = journal(int(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray json = TradeRecordStore::encode(records);
        bytes = size_t(json.size());
        // The array is const, so data() hands out its buffer without detaching and adds no copy to
        // the timing.
        benchmark::DoNotOptimize(json.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EncodeJournal)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_DecodeJournal(benchmark::State &state)
{
    // Building and encoding the journal stay outside the loop, so only decoding is timed, on
    // whatever format encode() currently writes.
    const QByteArray json = TradeRecordStore::encode(journal(int(state.range(0))));
    for (auto _ : state) {
        const QList<TradeRecord> records = TradeRecordStore::decode(json);
        benchmark::DoNotOptimize(records.size());
    }
}
BENCHMARK(BM_DecodeJournal)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
