/*
 * Pins down the sample arithmetic and the frame loop that the channel converters share. The
 * arithmetic is checked with tables of exact results, the loop with small buffers whose untouched
 * samples keep the value -1.
 */
#include "zel2/samplerateconverter/CChannelConverter.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "zel2/samplerateconverter/ChannelConverters.h"

namespace zel2::samplerateconverter {
namespace {

TEST(CChannelConverter, MixStaysInRange) {
    // Values of opposite sign simply add, while two of one sign bend toward the limit. The rows
    // fit a + b - a*b/32767 for positives (60000 - 27466 = 32534) and a + b + a*b/32768 for
    // negatives (-60000 + 27465 = -32535), the quotient truncated. Full scale mixed with full
    // scale therefore stays at full scale instead of wrapping.
    const struct {
        int out;
        int in;
        int mixed;
        int attenuated;
    } cases[] = {
        {30000, 30000, 32534, 31792},
        {-30000, -30000, -32535, -31792},
        {30000, -30000, 0, 8787},
        {-32768, -32768, -32768, -32768},
        {32767, 32767, 32767, 32767},
        {0, -32768, -32768, -23170},
        {0, 1, 1, 0},
        {5, 0, 5, 5},
        {-5, 3, -2, -3},
    };
    for (const auto& [out, in, mixed, attenuated] : cases) {
        Sample plain = static_cast<Sample>(out);
        mix(plain, in);
        EXPECT_EQ(plain, mixed) << out << " + " << in;
        // mix changed its first argument in place, so the second variant starts from a fresh copy.
        Sample damped = static_cast<Sample>(out);
        mixAttenuated(damped, in);
        EXPECT_EQ(damped, attenuated) << out << " + attenuated " << in;
    }
}

TEST(CChannelConverter, AttenuateTruncatesTowardZero) {
    const struct {
        int in;
        int out;
    } cases[] = {{1, 0}, {-1, 0}, {2, 1}, {-32768, -23170}, {32767, 23169}, {30000, 21213}, {-30000, -21213}};
    // The rows fit a factor of about 0.7071 with the fraction dropped: 32767 gives 23169.8 and so
    // 23169, and -1 gives 0, where rounding down would give -1.
    for (const auto& [in, out] : cases) EXPECT_EQ(attenuate(in), out) << in;
}

// The loop reads channels out of frames wider than the converter's source count and leaves the
// destination buffers alone beyond the frames.
TEST(CChannelConverter, StepsSourcesByStrideAndDestinationsBySample) {
    const struct {
        int stride;
        std::vector<Sample> expectedLeft;
        std::vector<Sample> expectedRight;
    } cases[] = {
        {8, {1, 5, 9}, {2, 6, 10}},  // four samples a frame, the pair starts at the second
        {9, {1, 5, 9}, {2, 6, 10}},  // an odd stride loses its last byte
        {4, {1, 3, 5}, {2, 4, 6}},   // frames of two
        {0, {1, 1, 1}, {2, 2, 2}},   // no step: the same frame again
    };
    const std::array<Sample, 13> data = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const CStereoToStereoConverter converter;
    for (const auto& [stride, expectedLeft, expectedRight] : cases) {
        std::vector<Sample> left(4, -1);
        std::vector<Sample> right(4, -1);
        // The stride counts bytes and a sample takes two, so stride 8 steps four samples: the left
        // source reads indices 1, 5 and 9. The furthest read is index 10, inside the 13 samples.
        const std::array<const Sample*, 2> from = {&data[1], &data[2]};
        const std::array<Sample*, 2> to = {left.data(), right.data()};
        converter.convert(3, from, stride, to);
        EXPECT_EQ(std::vector<Sample>(left.begin(), left.begin() + 3), expectedLeft) << stride;
        EXPECT_EQ(std::vector<Sample>(right.begin(), right.begin() + 3), expectedRight) << stride;
        EXPECT_EQ(left[3], -1) << stride;
        EXPECT_EQ(right[3], -1) << stride;
    }
}

TEST(CChannelConverter, NoFramesWriteNothing) {
    const Sample in = 7;
    Sample out = -1;
    const std::array<const Sample*, 1> from = {&in};
    // Both destinations may share one sample here because nothing must be written; a negative
    // count has to behave like zero.
    const std::array<Sample*, 2> to = {&out, &out};
    for (const int frames : {0, -3}) {
        CMonoToStereoConverter().convert(frames, from, 2, to);
        EXPECT_EQ(out, -1) << frames;
    }
}

}  // namespace
}  // namespace zel2::samplerateconverter
