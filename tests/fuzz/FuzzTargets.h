#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

// One randomised-input driver per network parser and per stored reader. Each
// is seeded from the recorded answers under tests/data (or, for stored
// values, from documents the program's own writers produce), reads mutated
// inputs, and checks every output it gets, not only that nothing crashed:
// prices, percents and rates within MarketBounds, hits with a usable code and
// a clean name, watched indices with a symbol. Shared by the short CTest runs
// (tallypup-fuzz) and the long run in bench/parser_fuzz.cpp.
namespace FuzzTargets {

struct Target {
    QString name;
    QList<QByteArray> seeds;
    // Reads one input. Adds to `accepted` how many values it let through;
    // returns what was wrong with them, empty when every one held.
    std::function<QString(const QByteArray &input, qint64 &accepted)> check;
};

// Every target; the seeds come from `dataDirectory` (tests/data). The
// credentials target writes the credentials file: run it with XDG_DATA_HOME
// pointing at a temporary folder.
QList<Target> all(const QString &dataDirectory);

struct Run {
    qint64 inputs = 0;
    qint64 accepted = 0;
    QString failure;       // empty: every output held
    QByteArray failingInput;
};

// `inputs` mutated seeds, deterministic for `seed`; stops at the first failure.
Run run(const Target &target, qint64 inputs, std::uint64_t seed);

} // namespace FuzzTargets
