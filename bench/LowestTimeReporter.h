#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// The console output as usual, and the lowest real and CPU time of every benchmark kept
// (plain runs and the "min" aggregate), so a program can print its ratios once the run is over.
class LowestTimeReporter : public benchmark::ConsoleReporter {
public:
    LowestTimeReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min") continue;
            if (run.error_occurred) continue;
            Keep(lowest_, run.run_name.str(), run.GetAdjustedRealTime());
            Keep(lowestCpu_, run.run_name.str(), run.GetAdjustedCPUTime());
        }
    }

protected:
    // The lowest real time of the benchmark in its own unit; 0 when it did not run.
    double Find(const std::string& name) const { return Lookup(lowest_, name); }
    // The lowest CPU time of this thread, the same way.
    double FindCpu(const std::string& name) const { return Lookup(lowestCpu_, name); }

private:
    static void Keep(std::map<std::string, double>& lowest, const std::string& name, double time) {
        auto [at, added] = lowest.emplace(name, time);
        if (!added) at->second = std::min(at->second, time);
    }
    static double Lookup(const std::map<std::string, double>& lowest, const std::string& name) {
        auto at = lowest.find(name);
        return at == lowest.end() ? 0 : at->second;
    }

    std::map<std::string, double> lowest_;
    std::map<std::string, double> lowestCpu_;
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
