#include "benchResults.h"

#include <cstdio>

namespace zel2::bench {

namespace {

/// The name without the settings that Google Benchmark appends ("/min_time:5.000", "/real_time").
std::string plainName(std::string name) {
    for (const char* setting : {"/min_time:", "/real_time"})
        if (const auto at = name.find(setting); at != std::string::npos) name.erase(at);
    return name;
}

}  // namespace

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"read", "read/ours", "read/against", 1.10},
        {"convert", "convert/ours", "convert/against", 1.5},
        {"rotate", "rotate/ours", "rotate/against", 0.5},
        {"flip", "flip/ours", "flip/against", 1.5},
        {"json-parse", "json-parse/ours", "json-parse/against", 3.0},
        {"json-print", "json-print/ours", "json-print/against", 3.0},
        {"json-growth", "json-growth/1000000", "json-growth/10000", 2.0},
        {"array-growth", "array-growth/1000000", "array-growth/10000", 2.0},
    };
    return table;
}

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
        double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (const auto items = run.counters.find(itemsCounter);
            items != run.counters.end() && items->second > 0)
            seconds /= items->second;
        times_[plainName(run.benchmark_name())] = seconds;
    }
}

void printRow(const std::string& name, double ratio, double target) {
    std::printf("%-14s %8.3f %8.2f  %s\n", name.c_str(), ratio, target, ratio <= target ? "ok" : "SHORT");
}

void printRows(const std::map<std::string, double>& times) {
    for (const Row& row : rows()) {
        const auto ours = times.find(row.ours);
        const auto against = times.find(row.against);
        if (ours == times.end() || against == times.end() || against->second <= 0) {
            std::printf("%-14s %8s %8.2f  not run\n", row.name.c_str(), "-", row.target);
            continue;
        }
        printRow(row.name, ours->second / against->second, row.target);
    }
}

}  // namespace zel2::bench
