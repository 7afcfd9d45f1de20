/*
 * Checks the judge's functions on signals and byte runs whose right answers are known by
 * calculation. Tones are built from functions of time, one per channel, then measured directly or
 * after a known delay or rate change; the remix and PCM tests use small literal arrays instead.
 * Each test makes its own data, so they can run in any order.
 */
#include "signalJudge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace zel2::test::judge {
namespace {

/// Seconds of a made signal, each channel its own expression of the time in seconds.
Signal made(int rate, double seconds, std::vector<std::function<double(double)>> channels) {
    // The number of functions sets the channel count, and the inner loop below writes one sample
    // of each per frame, which gives the interleaved order Signal expects. A fractional last frame
    // is cut off.
    Signal signal{rate, static_cast<int>(channels.size()), {}};
    const auto frames = static_cast<long long>(seconds * rate);
    for (long long n = 0; n < frames; ++n)
        for (const auto& channel : channels) signal.samples.push_back(channel(static_cast<double>(n) / rate));
    return signal;
}

std::function<double(double)> sine(double amplitude, double frequency) {
    // Captures by copy, since the parameters are gone by the time the returned function is called.
    return [=](double t) { return amplitude * std::sin(2 * std::numbers::pi * frequency * t); };
}

/// A tone that sounds and pauses in an irregular pattern, as the area's media do.
std::function<double(double)> gated(double amplitude, double frequency) {
    // The gate's two sines, at 1.7 and 2.9 Hz, repeat together only every 10 seconds, so a
    // two-second signal has no second stretch with the same pattern to align with. The tone's
    // phase runs on through the pauses.
    return [=](double t) {
        const bool on =
            std::sin(2 * std::numbers::pi * 1.7 * t) + std::sin(2 * std::numbers::pi * 2.9 * t) >= -0.6;
        return on ? amplitude * std::sin(2 * std::numbers::pi * frequency * t) : 0.0;
    };
}

TEST(SignalJudgeTest, ToneLevelMeasuresEachToneOnItsOwnChannel) {
    // The expected levels are 20 log10 of the amplitudes: 0.5 gives -6.02 dB, 0.25 gives -12.04,
    // 0.1 gives -20 and 0.8 gives -1.94.
    const Signal stereo = made(44100, 1.0, {sine(0.5, 440), sine(0.25, 1000)});
    const Signal mono = made(22050, 1.0, {[](double t) {
                                 return 0.1 * std::sin(2 * std::numbers::pi * 660 * t) +
                                        0.8 * std::sin(2 * std::numbers::pi * 700 * t);
                             }});
    const struct {
        const Signal& signal;
        int channel;
        double frequency;
        double level;
        double tolerance;
    } cases[] = {
        {stereo, 0, 440, -6.02, 0.01}, {stereo, 1, 1000, -12.04, 0.01}, {stereo, 0, 1000, -200, 100},
        {stereo, 1, 440, -200, 100},   {stereo, 0, 450, -200, 120},     {mono, 0, 660, -20.0, 0.05},
        {mono, 0, 700, -1.94, 0.01},
    };
    for (const auto& c : cases) {
        const double level = toneLevel(c.signal, c.channel, c.frequency, 0, c.signal.frames());
        // An expected level of -200 marks a tone that is absent from the channel; what the window
        // leaks from other tones need only stay below -80 dB.
        if (c.level > -100)
            EXPECT_NEAR(level, c.level, c.tolerance) << c.frequency << " Hz on channel " << c.channel;
        else
            EXPECT_LT(level, -80) << c.frequency << " Hz on channel " << c.channel << " should be absent";
    }
    // A window that runs past the end counts silence there: half a window of sound is quieter.
    EXPECT_LT(toneLevel(stereo, 0, 440, 22050, 44100), -7.0);
}

TEST(SignalJudgeTest, BestLagFindsTheDelayOfGatedTonesBeyondTheirPeriod) {
    const Signal reference = made(44100, 2.0, {gated(0.4, 440), gated(0.2, 1000)});
    // The delays take both signs and include 100 frames, almost exactly one period of 440 Hz at
    // this rate (100.2), where the tone alone could hardly tell the lag from 0.
    for (const long long delay : {0LL, 1LL, -37LL, 100LL, 1105LL, 2048LL, -11025LL}) {
        // Output frame n holds reference frame n - delay, so reference frame n is found at n +
        // delay, the lag expected back. Halving the samples must not matter, as one factor scales
        // every lag's score alike. The range starts 2500 below the delay, which is 156.25 coarse
        // steps, so the right lag is never a coarse candidate and the fine pass has to find it.
        Signal output{reference.rate, reference.channels, {}};
        for (long long n = 0; n < static_cast<long long>(reference.frames()); ++n)
            for (int c = 0; c < 2; ++c) output.samples.push_back(reference.at(n - delay, c) * 0.5);
        EXPECT_EQ(bestLag(reference, output, 22050, 22050, delay - 2500, delay + 2500), delay)
            << "delay " << delay;
    }
}

TEST(SignalJudgeTest, ResampledKeepsLengthPitchAndLevel) {
    const Signal source = made(44100, 1.0, {sine(0.5, 440), sine(0.25, 1000)});
    for (const int rate : {48000, 22050, 8000}) {
        const Signal out = resampled(source, rate);
        EXPECT_EQ(out.frames(), static_cast<std::size_t>(rate)) << rate;
        // Interpolating along straight lines flattens a tone's peaks, more so at higher
        // frequencies; the tolerance is 0.05 dB at 440 Hz and 0.1 dB at 1000 Hz.
        EXPECT_NEAR(toneLevel(out, 0, 440, 0, out.frames()), -6.02, 0.05) << rate;
        EXPECT_NEAR(toneLevel(out, 1, 1000, 0, out.frames()), -12.04, 0.1) << rate;
    }
}

TEST(SignalJudgeTest, RemixedFollowsTheConvertersMapping) {
    // Five stereo frames: two of equal sign that bend, one of opposite signs that simply adds to
    // 0.25, one at full scale that must stay at 1, and one with a zero. All values are exact
    // binary fractions, so exact comparison holds.
    const Signal stereo{1, 2, {0.5, 0.5, -0.5, -0.5, 0.5, -0.25, 1.0, 1.0, 0.0, -1.0}};
    EXPECT_EQ(remixed(stereo, 1).samples, (std::vector<double>{0.75, -0.75, 0.25, 1.0, -1.0}));
    const Signal mono{1, 1, {0.5, -0.25}};
    EXPECT_EQ(remixed(mono, 2).samples, (std::vector<double>{0.5, 0.5, -0.25, -0.25}));
    EXPECT_EQ(remixed(stereo, 2).samples, stereo.samples);
    EXPECT_TRUE(remixed(stereo, 6).samples.empty());
}

TEST(SignalJudgeTest, FromPcmReadsEachSampleFormat) {
    // Bytes run from lowest to highest. The rows reach the negative limit of each width, and the
    // divisors are powers of two, so the doubles can be compared exactly.
    const struct {
        std::vector<unsigned char> bytes;
        int bytesPerSample;
        std::vector<double> samples;
    } cases[] = {
        {{0x00, 0x80, 0xff, 0x40}, 1, {-1.0, 0.0, 127 / 128.0, -0.5}},
        {{0x00, 0x80, 0xff, 0x7f, 0x00, 0x40}, 2, {-1.0, 32767 / 32768.0, 0.5}},
        {{0x00, 0x00, 0x80, 0xff, 0xff, 0xff, 0x00, 0x00, 0x40}, 3, {-1.0, -1 / 8388608.0, 0.5}},
        {{0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x40}, 4, {-1.0, 0.5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromPcm(c.bytes, 8000, 1, c.bytesPerSample).samples, c.samples) << c.bytesPerSample;
    // A partial frame at the end is left out.
    EXPECT_EQ(fromPcm(std::vector<unsigned char>{0, 0x40, 0, 0x40, 0}, 8000, 2, 1).samples.size(), 4u);
}

TEST(SignalJudgeTest, LargestDifferenceCountsLowestBitsAndRefusesOtherLengths) {
    // As 16-bit samples the first values are -32768, -32767 and 32767, so lowBit differs from a by
    // 1 and sign by 65535, the widest gap at this width. It would come out as 1 if the sign were
    // ignored.
    const std::vector<unsigned char> a{0x00, 0x80, 0x10, 0x00}, lowBit{0x01, 0x80, 0x10, 0x00},
        sign{0xff, 0x7f, 0x10, 0x00}, shorter{0x00, 0x80};
    EXPECT_EQ(largestDifference(a, a, 2), 0);
    EXPECT_EQ(largestDifference(a, lowBit, 2), 1);
    EXPECT_EQ(largestDifference(a, sign, 2), 65535);
    EXPECT_EQ(largestDifference(a, shorter, 2), -1);
    EXPECT_EQ(largestDifference(std::vector<unsigned char>{0x7f}, std::vector<unsigned char>{0x81}, 1), 2);
}

}  // namespace
}  // namespace zel2::test::judge
