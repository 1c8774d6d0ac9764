#pragma once

#include "support/verdict.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace bench {

// The main of a benchmark program of widgets: an offscreen application unless the
// environment names a platform, the registered benchmarks, then the program's verdicts,
// whose outcome is the exit code.
inline int runWithVerdicts(int argc, char **argv, Verdicts &verdicts)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return verdicts.finish();
}

} // namespace bench
