// tallypup-fuzz: the short randomised-input runs of the parsers and stored
// readers (CTest runs each target by name). A failure prints the input that
// broke an invariant, Base64-encoded, and exits with 1.
//   tallypup-fuzz <target>|all [inputs] [seed]
#include "FuzzTargets.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The credentials reader works on a file in the data folder: never the user's.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2 || !home.isValid()) {
        std::fprintf(stderr, "usage: tallypup-fuzz <target>|all [inputs] [seed]\n");
        return 2;
    }
    const qint64 inputs = arguments.size() > 2 ? arguments[2].toLongLong() : 20000;
    const std::uint64_t seed = arguments.size() > 3 ? arguments[3].toULongLong() : 20261213;
    bool found = false;
    int status = 0;
    for (const FuzzTargets::Target &target : FuzzTargets::all(QStringLiteral(TALLYPUP_TEST_DATA_DIR))) {
        if (arguments[1] != QStringLiteral("all") && arguments[1] != target.name)
            continue;
        found = true;
        const FuzzTargets::Run run = FuzzTargets::run(target, inputs, seed);
        std::printf("%s: %lld inputs from %lld seeds, %lld values accepted\n", qPrintable(target.name),
                    static_cast<long long>(run.inputs), static_cast<long long>(target.seeds.size()),
                    static_cast<long long>(run.accepted));
        if (!run.failure.isEmpty()) {
            std::printf("  FAILED: %s\n  input (Base64): %s\n", qPrintable(run.failure), run.failingInput.toBase64().constData());
            status = 1;
        }
    }
    if (!found) {
        std::fprintf(stderr, "no fuzz target named %s\n", qPrintable(arguments[1]));
        return 2;
    }
    return status;
}
