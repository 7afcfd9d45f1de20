#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// What the benchmarks measured, gathered while they run, and the rows that judge each of ours against
// its yardstick.
namespace zel2::bench {

/// The number of items one iteration handles, for the rows that compare time per item; a benchmark
/// without it is judged by its time per iteration.
inline constexpr char itemsCounter[] = "items";

/// One row of the summary: our benchmark, the one it is judged against, and the ratio that ours may
/// reach at most.
struct Row {
    std::string name;
    std::string ours;
    std::string against;
    double target;
};

/// The rows in the order they are printed.
const std::vector<Row>& rows();

/// Shows what the console reporter shows and keeps each benchmark's time (per item where it counts
/// items) by its name.
class CollectingReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    /// Seconds; absent when the benchmark did not run (it was filtered out or skipped).
    const std::map<std::string, double>& times() const { return times_; }

private:
    std::map<std::string, double> times_;
};

/// Prints one line a row: name, ratio, target, and ok or SHORT. Rows whose benchmarks did not run say
/// so instead of a ratio.
void printRows(const std::map<std::string, double>& times);

/// The same line for a ratio measured outside the benchmarks (the memory row).
void printRow(const std::string& name, double ratio, double target);

}  // namespace zel2::bench
