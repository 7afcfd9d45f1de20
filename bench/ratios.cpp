/*
 * Turns the paired times of the rounds into sorted ratios, sums these up as median and quartiles,
 * and judges the quartiles against a target.
 */
#include "ratios.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zel2::bench {

namespace {

/// The q-quantile of sorted values, interpolated between the two nearest.
double quantile(const std::vector<double>& sorted, double q) {
    // Four values at q = 0.75 give position 2.25: the third value plus a quarter of the step to
    // the fourth. An empty list would wrap size() - 1, so spreadOf returns before calling this.
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

}  // namespace

RatioSpread spreadOf(std::span<const double> ours, std::span<const double> against) {
    std::vector<double> ratios;
    // Rounds are paired by index, up to the shorter list.
    for (std::size_t i = 0; i < std::min(ours.size(), against.size()); ++i)
        if (ours[i] > 0 && against[i] > 0) ratios.push_back(ours[i] / against[i]);
    RatioSpread spread;
    spread.rounds = static_cast<int>(ratios.size());
    if (ratios.empty()) return spread;
    std::sort(ratios.begin(), ratios.end());
    spread.median = quantile(ratios, 0.5);
    spread.low = quantile(ratios, 0.25);
    spread.high = quantile(ratios, 0.75);
    return spread;
}

std::string verdictOf(const RatioSpread& spread, double target) {
    if (spread.rounds == 0) return "not run";
    if (spread.high <= target) return "ok";
    if (spread.low > target) return "SHORT";
    return "near";
}

}  // namespace zel2::bench
