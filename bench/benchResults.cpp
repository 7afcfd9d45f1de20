/*
 * Times a row's two benchmarks in turn over several rounds and prints how their ratio stands to
 * the target. runRounds asks the benchmark library for one benchmark at a time, the library hands
 * its figures to CollectingReporter, and printRows later finds them by the names in rows(). Those
 * names have to match the registered ones, or the row is printed as not run.
 */
#include "benchResults.h"

#include <cstdio>
#include <regex>

#include "ratios.h"

namespace zel2::bench {

namespace {

/// The name without the settings that Google Benchmark appends ("/min_time:5.000", "/real_time").
std::string plainName(std::string name) {
    // "json-growth/10000/real_time" becomes "json-growth/10000", the key that printRows looks up.
    for (const char* setting : {"/min_time:", "/real_time"})
        if (const auto at = name.find(setting); at != std::string::npos) name.erase(at);
    return name;
}

}  // namespace

const std::vector<Row>& rows() {
    // In the growth rows the large size stands against the small one: 2.0 lets an item cost up to
    // twice as much among 1,000,000 as among 10,000.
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
    for (const Run& run : runs) {
        // Aggregates such as a mean would add further figures for the same round and upset the
        // pairing by index in spreadOf.
        if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
        // The adjusted time is per iteration in the run's own unit; 50 ms for 1,000,000 items ends
        // up as 50 ns an item.
        double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (const auto items = run.counters.find(itemsCounter);
            items != run.counters.end() && items->second > 0)
            seconds /= items->second;
        times_[plainName(run.benchmark_name())].push_back(seconds);
    }
}

void runRounds(CollectingReporter& reporter, int rounds, const std::string& filter) {
    const std::regex wanted(filter.empty() ? std::string(".") : filter);
    for (int round = 0; round < rounds; ++round) {
        for (const Row& row : rows()) {
            if (!std::regex_search(row.name, wanted)) continue;
            const bool oursFirst = round % 2 == 0;
            // The closing "(/|$)" admits suffixes such as "/real_time" but keeps
            // "json-growth/10000" from also running "json-growth/1000000".
            for (const std::string& name :
                 {oursFirst ? row.ours : row.against, oursFirst ? row.against : row.ours})
                benchmark::RunSpecifiedBenchmarks(&reporter, "^" + name + "(/|$)");
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }
}

void printHeader() {
    std::printf("\n%-14s %8s  %-13s %8s  %s\n", "name", "ratio", "middle half", "target", "result");
}

void printRow(const std::string& name, double ratio, double target) {
    std::printf("%-14s %8.3f  %-13s %8.2f  %s\n", name.c_str(), ratio, "(one figure)", target,
                ratio <= target ? "ok" : "SHORT");
}

void printRows(const std::map<std::string, std::vector<double>>& times) {
    static const std::vector<double> none;
    for (const Row& row : rows()) {
        const auto ours = times.find(row.ours);
        const auto against = times.find(row.against);
        // A name without times counts as an empty list, which gives 0 rounds.
        const RatioSpread spread = spreadOf(ours == times.end() ? none : ours->second,
                                            against == times.end() ? none : against->second);
        if (spread.rounds == 0) {
            std::printf("%-14s %8s  %-13s %8.2f  not run\n", row.name.c_str(), "-", "", row.target);
            continue;
        }
        char middle[32];
        std::snprintf(middle, sizeof middle, "%.3f-%.3f", spread.low, spread.high);
        std::printf("%-14s %8.3f  %-13s %8.2f  %s\n", row.name.c_str(), spread.median, middle, row.target,
                    verdictOf(spread, row.target).c_str());
    }
}

}  // namespace zel2::bench
