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

/// Keeps each benchmark's time (per item where it counts items) by its name, one a run, and shows
/// nothing: the rounds would repeat the console's header and lines many times over.
class CollectingReporter final : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override;

    /// Seconds, one a round in the order run; absent when the benchmark did not run.
    const std::map<std::string, std::vector<double>>& times() const { return times_; }

private:
    std::map<std::string, std::vector<double>> times_;
};

/// Runs every row whose name the filter finds (a regular expression; empty for all) in rounds:
/// ours and its yardstick one after the other, the first of the two changing each round, each for
/// the minimum time of one run. Short rounds, each ratio from the same moments of the machine.
void runRounds(CollectingReporter& reporter, int rounds, const std::string& filter);

/// Prints one line a row: name, the median of the rounds' ratios, their middle half, the target and
/// the verdict (ratios.h). Rows whose benchmarks did not run say so instead of a ratio.
void printRows(const std::map<std::string, std::vector<double>>& times);

/// The same line for a ratio measured once outside the benchmarks (the memory row).
void printRow(const std::string& name, double ratio, double target);

/// The header of those lines.
void printHeader();

}  // namespace zel2::bench
