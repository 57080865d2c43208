// The long run of the randomised-input drivers of the quote, chart, quote-info,
// minute-trend, rate, search and brokerage parsers and of the stored readers
// (tests/fuzz). Each benchmark is one target; its counters say how many inputs
// were tried and how many values got through, all of them checked. An input
// that breaks an invariant stops the run with an error naming it.
#include "FuzzTargets.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_ParserFuzz(benchmark::State &state, const QString &name)
{
    FuzzTargets::Target target;
    for (FuzzTargets::Target &candidate : FuzzTargets::all(QStringLiteral(TALLYPUP_TEST_DATA_DIR)))
        if (candidate.name == name)
            target = std::move(candidate);
    if (target.seeds.isEmpty()) {
        state.SkipWithError("no seeds for this target");
        return;
    }
    // The credentials reader works on a file in the data folder: never the user's.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const qint64 inputs = state.range(0);
    FuzzTargets::Run run;
    for (auto _ : state)
        run = FuzzTargets::run(target, inputs, 20261213);
    state.counters["inputs"] = double(run.inputs);
    state.counters["accepted"] = double(run.accepted);
    if (!run.failure.isEmpty())
        state.SkipWithError(qPrintable(name + QStringLiteral(": ") + run.failure + QStringLiteral(" on input (Base64) ")
                                       + QString::fromLatin1(run.failingInput.toBase64())));
}

// Parsers get 400,000 inputs each, stored readers 100,000.
#define TALLYPUP_FUZZ(target, inputs)                                                                                 \
    BENCHMARK_CAPTURE(BM_ParserFuzz, target, QStringLiteral(#target))->Arg(inputs)->Iterations(1)->Unit(benchmark::kSecond)
TALLYPUP_FUZZ(batchQuotes, 400000);
TALLYPUP_FUZZ(usQuoteFeed, 400000);
TALLYPUP_FUZZ(chart, 400000);
TALLYPUP_FUZZ(quoteInfo, 400000);
TALLYPUP_FUZZ(minuteTrend, 400000);
TALLYPUP_FUZZ(rate, 400000);
TALLYPUP_FUZZ(stockSearch, 400000);
TALLYPUP_FUZZ(brokerageSnapshots, 400000);
TALLYPUP_FUZZ(brokerageBars, 400000);
TALLYPUP_FUZZ(positions, 100000);
TALLYPUP_FUZZ(trades, 100000);
TALLYPUP_FUZZ(alerts, 100000);
TALLYPUP_FUZZ(indices, 100000);
TALLYPUP_FUZZ(rateCache, 100000);
TALLYPUP_FUZZ(tickFile, 100000);
TALLYPUP_FUZZ(credentials, 100000);
TALLYPUP_FUZZ(petPacks, 100000);

} // namespace
