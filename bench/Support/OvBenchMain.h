#pragma once
// The main of a benchmark program that needs a Qt application: the application lives on
// main's stack, so that it goes before Qt's own statics (one with static storage is
// destroyed after them and crashes the program once the results are printed).

#include <benchmark/benchmark.h>

template <class TApplication> int RunBenchmarksWithApplication(int argc, char **argv)
{
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
