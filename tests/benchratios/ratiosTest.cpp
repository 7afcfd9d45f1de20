#include "ratios.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel2::bench {
namespace {

TEST(Ratios, TakeTheMedianAndMiddleHalfOfTheRoundsRatios) {
    // Rounds in which the machine slowed both down together keep their ratio; one wild round moves
    // neither the median nor the quartiles much.
    const std::vector<double> ours = {2.0, 4.0, 1.1, 30.0, 2.4};
    const std::vector<double> against = {2.0, 4.0, 1.0, 10.0, 2.0};  // ratios 1.0, 1.0, 1.1, 3.0, 1.2
    const RatioSpread spread = spreadOf(ours, against);
    EXPECT_EQ(spread.rounds, 5);
    EXPECT_DOUBLE_EQ(spread.median, 1.1);
    EXPECT_DOUBLE_EQ(spread.low, 1.0);
    EXPECT_DOUBLE_EQ(spread.high, 1.2);

    // Between two sorted ratios the quartiles are interpolated; a round without a time gives none.
    const RatioSpread four = spreadOf(std::vector<double>{1, 2, 3, 4, 5}, std::vector<double>{1, 1, 1, 1, 0});
    EXPECT_EQ(four.rounds, 4);
    EXPECT_DOUBLE_EQ(four.median, 2.5);
    EXPECT_DOUBLE_EQ(four.low, 1.75);
    EXPECT_DOUBLE_EQ(four.high, 3.25);
    EXPECT_EQ(spreadOf({}, {}).rounds, 0);
}

TEST(Ratios, CallARowShortOnlyWhenItsSpreadLiesAboveTheTarget) {
    const struct {
        double low;
        double high;
        const char* verdict;
    } cases[] = {
        {0.9, 1.0, "ok"},   {0.9, 1.1, "ok"},  // at the target is within it
        {1.0, 1.2, "near"}, {1.1, 1.2, "near"}, {1.11, 1.3, "SHORT"},
    };
    for (const auto& c : cases) {
        const RatioSpread spread{.rounds = 9, .median = (c.low + c.high) / 2, .low = c.low, .high = c.high};
        EXPECT_EQ(verdictOf(spread, 1.1), c.verdict) << c.low << " to " << c.high;
    }
    EXPECT_EQ(verdictOf(RatioSpread{}, 1.1), "not run");
}

}  // namespace
}  // namespace zel2::bench
