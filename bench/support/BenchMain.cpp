// The one main of every benchmark program: a Qt application (a widget one for
// the *_widgets_bench programs), offscreen unless a platform was chosen, so
// painting and event-driven code run as in the program.
#ifdef TALLYPUP_BENCH_WIDGETS
#include "Views/Kit/KitFonts.h"

#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
#endif

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
#ifdef TALLYPUP_BENCH_WIDGETS
    KitFonts::install();
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
