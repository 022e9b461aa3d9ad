#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// The console output as usual, and the lowest real time of every benchmark kept (plain runs
// and the "min" aggregate), so a program can print its ratios once the run is over.
class LowestTimeReporter : public benchmark::ConsoleReporter {
public:
    LowestTimeReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min") continue;
            if (run.error_occurred) continue;
            const double time = run.GetAdjustedRealTime();
            auto [at, added] = lowest_.emplace(run.run_name.str(), time);
            if (!added) at->second = std::min(at->second, time);
        }
    }

protected:
    // The lowest real time of the benchmark in its own unit; 0 when it did not run.
    double Find(const std::string& name) const {
        auto at = lowest_.find(name);
        return at == lowest_.end() ? 0 : at->second;
    }

private:
    std::map<std::string, double> lowest_;
};

// A benchmark program's main: runs the benchmarks through `Reporter` (a LowestTimeReporter
// with a PrintRatios()), then prints its ratios.
template <typename Reporter>
int RunAndPrintRatios(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
