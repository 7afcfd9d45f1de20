// convert: 60 s of stereo from 44,100 to 48,000 Hz in blocks of 2,048 frames through the converter,
// against the bare resampler calls on the same blocks, already split into channels, with the same
// filter.
#include <avresample.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "benchResults.h"
#include "zel2/samplerateconverter/CSampleRateConverter.h"

namespace zel2::bench {

namespace {

// 60 s make 2,646,000 frames, which is 1,291 full blocks and a last one of 2,032 frames.
constexpr int sourceRate = 44100;
constexpr int destinationRate = 48000;
constexpr int channels = 2;
constexpr int seconds = 60;
constexpr int blockFrames = 2048;
// The converter's own filter, so that both sides do the same arithmetic.
constexpr int filterLength = 16;
// 2^10 = 1,024 filter phases between two input samples.
constexpr int log2PhaseCount = 10;
constexpr double cutoff = 1.0;

/// Interleaved 16-bit stereo: two tones.
const std::vector<std::int16_t>& interleaved() {
    static const std::vector<std::int16_t> samples = [] {
        // Widened before multiplying, so the product of 5,292,000 samples is computed in size_t.
        // The vector is built on the first call and shared by both benchmarks.
        std::vector<std::int16_t> made(static_cast<std::size_t>(sourceRate) * seconds * channels);
        for (std::size_t frame = 0; frame < made.size() / channels; ++frame) {
            const double t = static_cast<double>(frame) / sourceRate;
            made[frame * 2] = static_cast<std::int16_t>(12000 * std::sin(2 * 3.14159265358979 * 440 * t));
            made[frame * 2 + 1] = static_cast<std::int16_t>(12000 * std::sin(2 * 3.14159265358979 * 660 * t));
        }
        return made;
    }();
    return samples;
}

// The converter is built inside the timed loop, as the contexts are in convertAgainst, so both
// sides pay for their set-up and begin each iteration without state from the last one.
void convertOurs(benchmark::State& state) {
    const std::vector<std::int16_t>& input = interleaved();
    const int frames = static_cast<int>(input.size() / channels);
    for (auto _ : state) {
        samplerateconverter::CSampleRateConverter converter(sourceRate, channels, 2, destinationRate,
                                                            channels, 2, nullptr, false);
        long long produced = 0;
        for (int start = 0; start < frames; start += blockFrames) {
            // Lengths are handed over in bytes: a full block is 2,048 frames * 2 channels * 2
            // bytes = 8,192.
            const int count = std::min(blockFrames, frames - start);
            produced +=
                converter
                    .convert(input.data() + static_cast<std::size_t>(start) * channels, count * channels * 2)
                    ->getSize();
        }
        benchmark::DoNotOptimize(produced);
    }
}

void convertAgainst(benchmark::State& state) {
    const std::vector<std::int16_t>& input = interleaved();
    const int frames = static_cast<int>(input.size() / channels);
    // Splitting happens before the timed loop, so the yardstick is charged for resampling and its
    // carry buffer but not for taking the channels apart.
    std::vector<std::vector<std::int16_t>> split(channels,
                                                 std::vector<std::int16_t>(static_cast<std::size_t>(frames)));
    for (int frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
            split[channel][frame] = input[static_cast<std::size_t>(frame) * channels + channel];
    // A block of 2,048 frames grows to about 2,229 at 48,000 Hz; 5,120 samples leave room for that
    // and for the input carried over.
    std::vector<std::int16_t> output(blockFrames * 2 + 1024);
    for (auto _ : state) {
        // A context keeps the position within its stream from call to call, so each channel needs
        // its own.
        AVResampleContext* contexts[channels];
        for (auto& context : contexts)
            context = av_resample_init(destinationRate, sourceRate, filterLength, log2PhaseCount, 0, cutoff);
        long long produced = 0;
        for (int channel = 0; channel < channels; ++channel) {
            // What one call leaves unread is handed in again with the next block, as the converter does.
            int pending = 0;
            std::vector<std::int16_t> carry;
            for (int start = 0; start < frames; start += blockFrames) {
                const int count = std::min(blockFrames, frames - start);
                // New samples go behind the unread ones, which keeps the input continuous across
                // block borders.
                carry.insert(carry.end(), split[channel].begin() + start,
                             split[channel].begin() + start + count);
                pending = static_cast<int>(carry.size());
                int used = 0;
                // The final 1 lets the call update the context, so the next block goes on at the
                // right phase. The call stores in used how many input samples it consumed, and
                // just those are erased below.
                produced += av_resample(contexts[channel], output.data(), carry.data(), &used, pending,
                                        static_cast<int>(output.size()), 1);
                carry.erase(carry.begin(), carry.begin() + used);
            }
        }
        for (auto* context : contexts) av_resample_close(context);
        benchmark::DoNotOptimize(produced);
    }
}

}  // namespace

// UseRealTime judges by wall-clock time and adds "/real_time" to the name, which plainName cuts
// off again.
BENCHMARK(convertOurs)->Name("convert/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(convertAgainst)->Name("convert/against")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace zel2::bench
