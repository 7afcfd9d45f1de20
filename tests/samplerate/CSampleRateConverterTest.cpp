#include "zel2/samplerateconverter/CSampleRateConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/streams/CMemoryManager.h"

namespace zel2::samplerateconverter {
namespace {

using Shorts = std::vector<std::int16_t>;

Shorts sine(int frames, int channels, int channel, double frequency, int rate, double amplitude) {
    Shorts samples(static_cast<std::size_t>(frames) * channels, 0);
    for (int j = 0; j < frames; ++j)
        samples[static_cast<std::size_t>(j) * channels + channel] = static_cast<std::int16_t>(
            std::lround(amplitude * std::sin(2 * std::numbers::pi * frequency * j / rate)));
    return samples;
}

struct Converted {
    double time;
    std::vector<unsigned char> bytes;
};

Converted convert(CSampleRateConverter& converter, const void* data, int size) {
    const vora::P<audio::IAudioChunk> chunk = converter.convert(data, size);
    const auto* at = static_cast<const unsigned char*>(chunk->getData());
    if (chunk->getSize() == 0) return {chunk->getTime(), {}};
    return {chunk->getTime(), std::vector<unsigned char>(at, at + chunk->getSize())};
}

Shorts asShorts(const std::vector<unsigned char>& bytes) {
    Shorts samples(bytes.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

/// One channel of interleaved samples, from frame first on.
Shorts channelOf(const Shorts& samples, int channels, int channel, std::size_t first) {
    Shorts out;
    for (std::size_t k = first * channels + channel; k < samples.size(); k += channels)
        out.push_back(samples[k]);
    return out;
}

double rms(const Shorts& samples) {
    double sum = 0;
    for (auto s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

/// The frequency from the rising zero crossings, between the first and the last.
double frequencyOf(const Shorts& samples, int rate) {
    std::size_t first = 0, last = 0;
    int crossings = 0;
    for (std::size_t k = 1; k < samples.size(); ++k) {
        if (samples[k - 1] < 0 && samples[k] >= 0) {
            if (crossings == 0) first = k;
            last = k;
            ++crossings;
        }
    }
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

TEST(CSampleRateConverter, ResamplesASineKeepingPitchLevelLengthAndChannel) {
    CSampleRateConverter converter(44100, 2, 2, 48000, 2, 2, nullptr, false);
    const Shorts input = sine(44100, 2, 0, 1000.0, 44100, 16000.0);  // one second, left only
    Shorts output;
    std::size_t delivered = 0;
    for (int piece = 0; piece < 10; ++piece) {
        const Converted chunk = convert(converter, input.data() + piece * 4410 * 2, 4410 * 4);
        EXPECT_DOUBLE_EQ(chunk.time, static_cast<double>(delivered) / 48000.0) << piece;
        const Shorts samples = asShorts(chunk.bytes);
        delivered += samples.size() / 2;
        output.insert(output.end(), samples.begin(), samples.end());
    }
    EXPECT_NEAR(static_cast<double>(delivered), 48000.0, 2.0 * 16);  // less the resampler's tail
    const Shorts left = channelOf(output, 2, 0, 1000);
    EXPECT_NEAR(frequencyOf(left, 48000), 1000.0, 2.0);
    EXPECT_NEAR(rms(left), 16000.0 / std::numbers::sqrt2, 160.0);
    EXPECT_LT(rms(channelOf(output, 2, 1, 1000)), 2.0);
}

TEST(CSampleRateConverter, LargeCallsAreConvertedWholeSoTheCarryStaysSmall) {
    CSampleRateConverter converter(8000, 1, 2, 48000, 1, 2, nullptr, false);
    const Shorts input = sine(40000, 1, 0, 440.0, 8000, 8000.0);  // 240,000 frames out each call
    for (int call = 0; call < 5; ++call) {
        const Converted chunk = convert(converter, input.data(), static_cast<int>(input.size() * 2));
        EXPECT_NEAR(static_cast<double>(chunk.bytes.size() / 2), 240000.0, 6.0 * 16) << call;
    }
}

/// A tone under seeded noise: neighbouring samples differ, so that a sample out of place, lost or
/// mixed in shows in a comparison.
Shorts noisyTone(std::size_t frames, int channels, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-6000, 6000);
    Shorts samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t k = 0; k < samples.size(); ++k)
        samples[k] = static_cast<std::int16_t>(
            std::lround(16000 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(k) / 44100)) +
            noise(random));
    return samples;
}

/// Where two byte texts first differ, for a failure message.
std::string firstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    const auto [at, other] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at byte " + std::to_string(at - a.begin());
}

TEST(CSampleRateConverter, AHugeCallGivesWhatSmallCallsGiveAndTheNextCallsStayWhole) {
    // Far more than the resampler can take in one of its own calls.
    constexpr int frames = 3'000'000;
    constexpr int block = 4410;
    const Shorts input = noisyTone(frames, 1, 17);
    CSampleRateConverter whole(44100, 1, 2, 48000, 1, 2, nullptr, false);
    CSampleRateConverter pieces(44100, 1, 2, 48000, 1, 2, nullptr, false);
    const Converted big = convert(whole, input.data(), frames * 2);
    std::vector<unsigned char> small;
    for (int at = 0; at < frames; at += block) {
        const Converted piece = convert(pieces, input.data() + at, std::min(block, frames - at) * 2);
        small.insert(small.end(), piece.bytes.begin(), piece.bytes.end());
    }
    EXPECT_NEAR(static_cast<double>(big.bytes.size() / 2), frames * 48000.0 / 44100.0, 16.0);
    EXPECT_TRUE(big.bytes == small) << firstDifference(big.bytes, small);
    // One second each after it, as after small calls.
    const Shorts second = noisyTone(44100, 1, 18);
    for (int call = 0; call < 2; ++call) {
        const Converted next = convert(whole, second.data(), 44100 * 2);
        const Converted expected = convert(pieces, second.data(), 44100 * 2);
        EXPECT_NEAR(static_cast<double>(next.bytes.size() / 2), 48000.0, 2.0) << call;
        EXPECT_TRUE(next.bytes == expected.bytes)
            << call << ": " << firstDifference(next.bytes, expected.bytes);
        EXPECT_DOUBLE_EQ(next.time, expected.time) << call;
    }
}

TEST(CSampleRateConverter, TheOutputDoesNotDependOnHowTheInputIsSplit) {
    const struct {
        int from;
        int to;
        int sourceChannels;
        int destinationChannels;
    } formats[] = {{44100, 48000, 2, 2}, {48000, 44100, 1, 1}, {8000, 48000, 1, 2},
                   {48000, 8000, 2, 2},  {22050, 44100, 2, 1}, {44100, 44100, 1, 1}};
    constexpr int frames = 30000;
    // The resampler's first outputs mirror its first input, so the first piece is not tiny.
    constexpr int firstPiece = 1024;
    for (std::size_t i = 0; i < std::size(formats); ++i) {
        const auto& [from, to, sourceChannels, destinationChannels] = formats[i];
        const std::uint32_t seed = 4000 + static_cast<std::uint32_t>(i);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(from) + " to " +
                     std::to_string(to));
        const Shorts input = noisyTone(frames, sourceChannels, seed);
        CSampleRateConverter once(from, sourceChannels, 2, to, destinationChannels, 2, nullptr, false);
        CSampleRateConverter split(from, sourceChannels, 2, to, destinationChannels, 2, nullptr, false);
        const Converted all = convert(once, input.data(), frames * sourceChannels * 2);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> size(1, 6000);
        std::vector<unsigned char> pieces;
        for (int at = 0; at < frames;) {
            const int count = std::min(at == 0 ? firstPiece : size(random), frames - at);
            const Converted piece =
                convert(split, input.data() + at * sourceChannels, count * sourceChannels * 2);
            EXPECT_DOUBLE_EQ(piece.time, static_cast<double>(pieces.size() / 2 / destinationChannels) / to);
            pieces.insert(pieces.end(), piece.bytes.begin(), piece.bytes.end());
            at += count;
        }
        EXPECT_TRUE(all.bytes == pieces) << firstDifference(all.bytes, pieces);
    }
}

TEST(CSampleRateConverter, RestartForgetsWhatCameBeforeAsANewConverterWould) {
    const Shorts before = noisyTone(4410, 2, 5);
    const Shorts after = noisyTone(4410, 2, 6);
    CSampleRateConverter used(44100, 2, 2, 48000, 2, 2, nullptr, false);
    for (int call = 0; call < 3; ++call) convert(used, before.data(), 4410 * 4);
    used.restart(7.5);
    CSampleRateConverter fresh(44100, 2, 2, 48000, 2, 2, nullptr, false);
    fresh.reset(7.5);
    for (int call = 0; call < 3; ++call) {
        const Converted got = convert(used, after.data(), 4410 * 4);
        const Converted expected = convert(fresh, after.data(), 4410 * 4);
        EXPECT_TRUE(got.bytes == expected.bytes)
            << call << ": " << firstDifference(got.bytes, expected.bytes);
        EXPECT_DOUBLE_EQ(got.time, expected.time) << call;
        if (call == 0) {
            EXPECT_EQ(got.time, 7.5);
        }
    }
}

TEST(CSampleRateConverter, ResetRestartsTheTimeStamps) {
    CSampleRateConverter converter(44100, 2, 2, 48000, 2, 2, nullptr, false);
    const Shorts input = sine(4410, 2, 0, 1000.0, 44100, 8000.0);
    convert(converter, input.data(), 4410 * 4);
    converter.reset(12.0);
    const Converted first = convert(converter, input.data(), 4410 * 4);
    EXPECT_DOUBLE_EQ(first.time, 12.0);
    const Converted second = convert(converter, input.data(), 4410 * 4);
    EXPECT_DOUBLE_EQ(second.time, 12.0 + static_cast<double>(first.bytes.size() / 4) / 48000.0);
}

TEST(CSampleRateConverter, TimeDoesNotWrapAfterFourBillionFrames) {
    const std::uint64_t frames = (std::uint64_t{1} << 32) + 48000;
    EXPECT_DOUBLE_EQ(CSampleRateConverter::frameTime(frames, 48000), 4294967296.0 / 48000.0 + 1.0);
}

/// A constant level at one rate, so that the resampler passes it through; the middle of the
/// output is compared.
std::vector<unsigned char> steady(int sourceBytes, int destinationBytes,
                                  const std::vector<unsigned char>& frame, int channels = 1,
                                  bool planar = false) {
    CSampleRateConverter converter(48000, channels, sourceBytes, 48000, channels, destinationBytes, nullptr,
                                   planar);
    std::vector<unsigned char> input;
    for (int j = 0; j < 2000; ++j) input.insert(input.end(), frame.begin(), frame.end());
    return convert(converter, input.data(), static_cast<int>(input.size())).bytes;
}

TEST(CSampleRateConverter, ReadsEightBitInputAsUnsigned) {
    const struct {
        unsigned char byte;
        int sample;
    } cases[] = {{0, -32768}, {128, 0}, {255, 32512}};
    for (const auto& [byte, sample] : cases) {
        const Shorts out = asShorts(steady(1, 2, {byte}));
        ASSERT_GT(out.size(), 1000u);
        EXPECT_NEAR(out[1000], sample, 2) << int{byte};
    }
}

TEST(CSampleRateConverter, ReadsTheUpperBytesOfWideInput) {
    EXPECT_EQ(asShorts(steady(3, 2, {0x99, 0x34, 0x12}))[1000], 0x1234);
    EXPECT_EQ(asShorts(steady(4, 2, {0x77, 0x99, 0x34, 0x12}))[1000], 0x1234);
}

TEST(CSampleRateConverter, WritesEightBitOutputAsUnsigned) {
    EXPECT_EQ(steady(2, 1, {0x00, 0x80})[1000], 0);    // -32768
    EXPECT_EQ(steady(2, 1, {0x00, 0x00})[1000], 127);  // 0
    EXPECT_EQ(steady(2, 1, {0xFF, 0x7F})[1000], 254);  // 32767
}

TEST(CSampleRateConverter, WritesWideOutputAsSignedWithTheSampleOnTop) {
    const std::vector<unsigned char> three = steady(2, 3, {0x34, 0xF2});
    EXPECT_EQ(std::vector<unsigned char>(three.begin() + 3000, three.begin() + 3003),
              (std::vector<unsigned char>{0x00, 0x34, 0xF2}));
    const std::vector<unsigned char> four = steady(2, 4, {0x34, 0xF2});
    std::int32_t sample = 0;
    std::memcpy(&sample, four.data() + 4000, 4);
    EXPECT_EQ(sample, std::int32_t{static_cast<std::int16_t>(0xF234)} * 65536);
}

TEST(CSampleRateConverter, PlanarOutputKeepsEachChannelTogetherAtEverySize) {
    for (int bytes = 1; bytes <= 4; ++bytes) {
        // Left 0x1000, right -0x1000.
        const std::vector<unsigned char> out = steady(2, bytes, {0x00, 0x10, 0x00, 0xF0}, 2, true);
        const std::size_t frames = out.size() / 2 / bytes;
        ASSERT_GT(frames, 1000u);
        auto sampleAt = [&](std::size_t index) {
            std::uint32_t value = 0;
            for (int b = bytes - 1; b >= 0; --b) value = value * 256 + out[index * bytes + b];
            return value;
        };
        const int shift = bytes == 1 ? 0 : 8 * (bytes - 2);
        EXPECT_EQ(sampleAt(500), bytes == 1 ? 143u : 0x1000u << shift) << bytes;
        EXPECT_EQ(sampleAt(frames + 500), bytes == 1 ? 111u : 0xF000u << shift) << bytes;
    }
}

TEST(CSampleRateConverter, ShortInputIsOneSilentFrame) {
    CSampleRateConverter converter(48000, 2, 2, 48000, 2, 2, nullptr, false);
    const unsigned char half[] = {0x55, 0x55};
    Shorts all;
    for (int call = 0; call < 40; ++call) {
        const Shorts out = asShorts(convert(converter, call % 2 ? half : nullptr, call % 2 ? 2 : 0).bytes);
        all.insert(all.end(), out.begin(), out.end());
    }
    EXPECT_GT(all.size(), 40u);  // some frames came out, and all of them silent
    for (auto s : all) EXPECT_EQ(s, 0);
}

std::string errorOf(int sourceRate, int sourceChannels, int sourceBytes, int destinationRate,
                    int destinationChannels, int destinationBytes) {
    CSampleRateConverter converter(sourceRate, sourceChannels, sourceBytes, destinationRate,
                                   destinationChannels, destinationBytes, nullptr, false);
    const Shorts input(64, 100);
    vora::P<audio::IAudioChunk> chunk;
    try {
        chunk = converter.convert(input.data(), 128);
    } catch (const vora::CError& error) {
        EXPECT_FALSE(chunk);
        return vora::test::toUtf8(error.getDescription());
    }
    return "no error";
}

TEST(CSampleRateConverter, RefusesFormatsItCannotConvert) {
    EXPECT_EQ(errorOf(44100, 0, 2, 48000, 2, 2),
              "CSampleRateConverter: source channel count should not be zero");
    EXPECT_EQ(errorOf(44100, 2, 0, 48000, 2, 2),
              "CSampleRateConverter: source sample size should not be zero");
    EXPECT_EQ(errorOf(44100, 2, 5, 48000, 2, 2),
              "CSampleRateConverter: could not convert samples to short SrcBytesPerSample 5");
    EXPECT_EQ(errorOf(44100, 2, 2, 48000, 7, 2),
              "CSampleRateConverter: no suitable ChannelConversion found for 2 -> 7");
    EXPECT_EQ(errorOf(44100, -3, 2, 48000, 2, 2),
              "CSampleRateConverter: source channel count -3 should be positive");
    // A rate the host could ask for, but whose output no block could hold.
    EXPECT_EQ(errorOf(44100, 2, 2, 2147483647, 2, 2),
              "CSampleRateConverter: sample rates should be at most 1048576 Hz (44100 -> 2147483647)");
    const int bad[][6] = {
        {0, 2, 2, 48000, 2, 2},       {44100, 2, 2, 0, 2, 2},          {-1, 2, 2, 48000, 2, 2},
        {44100, -2, 2, 48000, 2, 2},  {44100, 2, -2, 48000, 2, 2},     {44100, 2, 2, 48000, 0, 2},
        {44100, 2, 2, 48000, -1, 2},  {44100, 2, 2, 48000, 2, 0},      {44100, 2, 2, 48000, 2, 5},
        {2000000, 2, 2, 48000, 2, 2}, {44100, 1 << 30, 4, 48000, 2, 2}};
    for (const auto& f : bad)
        EXPECT_NE(errorOf(f[0], f[1], f[2], f[3], f[4], f[5]), "no error") << f[0] << f[1];
}

}  // namespace
}  // namespace zel2::samplerateconverter
