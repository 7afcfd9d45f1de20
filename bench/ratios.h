#pragma once

#include <span>
#include <string>

// How a row's ratio is made from rounds: ours and its yardstick are timed in turn, round after round,
// so that both see the same state of a busy machine; each round gives one ratio, and the row reports
// their median with the spread of the middle half. Without the benchmark library, so that a test can
// check the arithmetic.
namespace zel2::bench {

struct RatioSpread {
    /// The rounds that gave a ratio (a time of 0 or less gives none).
    int rounds = 0;
    double median = 0;
    /// The first and third quartile of the ratios: where the middle half of the rounds lies.
    double low = 0;
    double high = 0;
};

/// The ratio ours[i] / against[i] of each round i (both spans as long as the rounds), and their
/// median and quartiles, interpolated between the sorted ratios.
RatioSpread spreadOf(std::span<const double> ours, std::span<const double> against);

/// "ok" when the spread lies at or below the target, "SHORT" when it lies above it, "near" when the
/// target falls inside it (the rounds do not decide), "not run" without rounds.
std::string verdictOf(const RatioSpread& spread, double target);

}  // namespace zel2::bench
