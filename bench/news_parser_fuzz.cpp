// The long run of the randomised-input test of the news parsers: every
// recorded answer under tests/data mutated again and again. Reports how many
// inputs were tried; a crash is the failure. Runs for as many iterations as
// set below (two million inputs, about half a minute).
#include "News/NewsFetch.h"
#include "News/Sources/CLSTelegraph.h"
#include "News/Sources/EastMoneyFastNews.h"
#include "News/Sources/EastMoneyHoldingNews.h"
#include "News/Sources/Jin10FlashNews.h"
#include "News/Sources/SinaRollNews.h"
#include "News/StockNewsRSSParser.h"

#include "../tests/support/ParserFuzz.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// One recorded answer with the parser of its source, all parsers brought to the same signature so
// that a single loop can run them.
struct Seed {
    QByteArray body;
    std::function<NewsFetchResult(const QByteArray &)> parse;
};

QList<Seed> seeds()
{
    const QDir data(QStringLiteral(TALLYPUP_TEST_DATA_DIR));
    // Folder names under the test data, each with its parser. The last two are lambdas because
    // their parsers also need a name beside the bytes.
    const QList<std::pair<QString, std::function<NewsFetchResult(const QByteArray &)>>> folders{
        {u"eastMoneyFastNews"_s, &EastMoneyFastNews::parse},
        {u"sinaRollNews"_s, &SinaRollNews::parse},
        {u"clsTelegraph"_s, &CLSTelegraph::parse},
        {u"jin10Flash"_s, &Jin10FlashNews::parse},
        {u"eastMoneyHoldingNews"_s, [](const QByteArray &b) { return EastMoneyHoldingNews::parse(b, u"茅台"_s); }},
        {u"rssNews"_s, [](const QByteArray &b) { return NewsFetchResult(StockNewsRSSParser::parse(b, u"财经"_s)); }},
    };
    QList<Seed> out;
    for (const auto &[folder, parse] : folders) {
        const QDir dir(data.filePath(folder));
        // entryList sorts by name unless told otherwise, so the seeds come in the same order on
        // every run over the same files.
        for (const QString &name : dir.entryList(QDir::Files)) {
            // Expected results and notes lie beside the answers and are not parser input.
            if (name.endsWith(u".expected.json"_s) || name.endsWith(u".md"_s))
                continue;
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                out.append({file.readAll(), parse});
        }
    }
    return out;
}

void BM_NewsParserFuzz(benchmark::State &state)
{
    const QList<Seed> all = seeds();
    // The return has to come before the loop, where the seed index is taken modulo the list's size
    // and an empty list would divide by zero.
    if (all.isEmpty()) {
        state.SkipWithError("no recorded answers found under tests/data");
        return;
    }
    // Seeded from the benchmark's argument (1 below), so another argument starts another run of
    // mutations.
    ParserFuzz::Mutator mutator(std::uint64_t(state.range(0)));
    qint64 inputs = 0;
    qint64 items = 0;
    for (auto _ : state) {
        // Seeds take turns: with 12 of them, input 13 uses the second. Each mutation starts from
        // the recorded answer, so changes do not pile up.
        const Seed &seed = all[qsizetype(inputs % all.size())];
        const NewsFetchResult result = seed.parse(mutator.mutate(seed.body));
        items += result.items.size();
        ++inputs;
    }
    state.counters["inputs"] = double(inputs);
    state.counters["items"] = double(items);
    state.counters["seeds"] = double(all.size());
}
// The fixed count replaces the library's own choice by time, so the number of inputs does not
// depend on the machine's speed.
BENCHMARK(BM_NewsParserFuzz)->Arg(1)->Iterations(2000000)->Unit(benchmark::kMillisecond);

} // namespace
