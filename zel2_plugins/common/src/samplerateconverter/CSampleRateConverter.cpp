#include "zel2/samplerateconverter/CSampleRateConverter.h"

#include <avresample.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "vora/core/errors.h"
#include "vora/streams/CMemoryManager.h"
#include "zel2/audio/CAudioChunk.h"
#include "zel2/samplerateconverter/ChannelConverters.h"

namespace zel2::samplerateconverter {
namespace {

constexpr int filterLength = 16;
constexpr int log2PhaseCount = 10;
constexpr int linearInterpolation = 0;
constexpr double cutoff = 1.0;
constexpr int updateContext = 1;
/// Samples a channel may produce in one call at least; more when the input asks for it, so that
/// the carry stays at the resampler's filter length however large the calls.
constexpr std::int64_t minimumOutputSamples = 96000;
constexpr int largestSampleBytes = 4;
constexpr int largestRate = 1 << 20;

[[noreturn]] void fail(const char* message) {
    throw vora::CError(message, vora::nullStringTag);
}

template <class... Args>
[[noreturn]] void fail(const char* format, Args... args) {
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    throw vora::CError(static_cast<const char*>(text), vora::nullStringTag);
}

int checkedSize(std::int64_t bytes) {
    if (bytes > INT_MAX)
        fail("CSampleRateConverter: block of %lld bytes too large", static_cast<long long>(bytes));
    return static_cast<int>(bytes);
}

/// The 16-bit sample at the destination sample size, little-endian; wider samples keep it in their
/// upper bytes.
void writeSample(unsigned char* out, Sample sample, int bytes) {
    const auto bits = static_cast<std::uint16_t>(sample);
    if (bytes == 1) {
        *out = static_cast<unsigned char>(static_cast<int>((sample / 65535.0 + 0.5) * 255.0));
        return;
    }
    std::memset(out, 0, static_cast<std::size_t>(bytes - 2));
    out[bytes - 2] = static_cast<unsigned char>(bits & 0xFF);
    out[bytes - 1] = static_cast<unsigned char>(bits >> 8);
}

/// Calls f with the byte count as a constant, so that the per-sample loops are made for each size.
template <class F>
void withSampleBytes(int bytes, F&& f) {
    switch (bytes) {
        case 1:
            return f(std::integral_constant<int, 1>());
        case 2:
            return f(std::integral_constant<int, 2>());
        case 3:
            return f(std::integral_constant<int, 3>());
        default:
            return f(std::integral_constant<int, 4>());
    }
}

/// The top 16 bits of each sample (an 8-bit one made signed and widened), little-endian.
template <int Bytes>
void readSamples(Sample* to, const unsigned char* from, int samples) {
    for (int k = 0; k < samples; ++k, from += Bytes) {
        if constexpr (Bytes == 1) {
            to[k] = static_cast<Sample>((from[0] - 128) * 256);
        } else {
            to[k] = static_cast<Sample>(static_cast<std::uint16_t>(from[Bytes - 2] | from[Bytes - 1] << 8));
        }
    }
}

}  // namespace

CSampleRateConverter::CSampleRateConverter(int sourceRate, int sourceChannels, int sourceBytes,
                                           int destinationRate, int destinationChannels, int destinationBytes,
                                           vora::IMemoryManager* memoryManager, bool planar)
    : memoryManager_(memoryManager),
      sourceRate_(sourceRate),
      sourceChannels_(sourceChannels),
      sourceBytes_(sourceBytes),
      destinationRate_(destinationRate),
      destinationChannels_(destinationChannels),
      destinationBytes_(destinationBytes),
      planar_(planar),
      channelConverters_(createChannelConverters()) {
    if (!memoryManager_)
        memoryManager_ = vora::newObject<vora::CMemoryManager>(vora::CMemoryManager::standardBucketCount);
}

CSampleRateConverter::~CSampleRateConverter() {
    for (AVResampleContext* resampler : resamplers_) av_resample_close(resampler);
}

void CSampleRateConverter::reset(double seconds) {
    startTime_ = seconds;
    startSet_ = true;
    produced_ = 0;
}

void CSampleRateConverter::checkFormats() const {
    if (sourceChannels_ == 0) fail("CSampleRateConverter: source channel count should not be zero");
    if (sourceBytes_ == 0) fail("CSampleRateConverter: source sample size should not be zero");
    if (sourceChannels_ < 0)
        fail("CSampleRateConverter: source channel count %d should be positive", sourceChannels_);
    if (sourceBytes_ < 0 || sourceBytes_ > largestSampleBytes)
        fail("CSampleRateConverter: could not convert samples to short SrcBytesPerSample %d", sourceBytes_);
    if (sourceRate_ <= 0 || destinationRate_ <= 0)
        fail("CSampleRateConverter: sample rates should be positive (%d -> %d)", sourceRate_,
             destinationRate_);
    // The resampler's phase arithmetic is 32-bit and overflows beyond about 2^21 Hz.
    if (sourceRate_ > largestRate || destinationRate_ > largestRate)
        fail("CSampleRateConverter: sample rates should be at most %d Hz (%d -> %d)", largestRate,
             sourceRate_, destinationRate_);
    if (destinationBytes_ <= 0 || destinationBytes_ > largestSampleBytes)
        fail("CSampleRateConverter: destination sample size %d should be 1 to 4", destinationBytes_);
}

CSampleRateConverter::Blocks CSampleRateConverter::prepareChannels(const void* data, int size, int acmod) {
    const int frames = size / sourceChannels_ / sourceBytes_;
    const int samples = frames * sourceChannels_;
    const int carry = channelBlocks_.empty() ? 0 : channelBlocks_[0]->getSize() - consumed_[0];

    CChannelConverter* converter =
        findChannelConverter(channelConverters_, sourceChannels_, destinationChannels_, acmod);
    if (!converter)
        fail("CSampleRateConverter: no suitable ChannelConversion found for %d -> %d", sourceChannels_,
             destinationChannels_);

    auto shorts = memoryManager_->getBlock(checkedSize(std::int64_t{samples} * 2));
    auto* to = static_cast<Sample*>(shorts->getData());
    withSampleBytes(sourceBytes_, [&](auto bytes) {
        readSamples<bytes()>(to, static_cast<const unsigned char*>(data), samples);
    });

    Blocks blocks;
    std::vector<Sample*> destinations;
    for (int i = 0; i < destinationChannels_; ++i) {
        auto block = memoryManager_->getBlock(checkedSize(std::int64_t{carry} + std::int64_t{frames} * 2));
        auto* start = static_cast<unsigned char*>(block->getData());
        if (carry > 0)
            std::memcpy(start, static_cast<const unsigned char*>(channelBlocks_[i]->getData()) + consumed_[i],
                        static_cast<std::size_t>(carry));
        destinations.push_back(reinterpret_cast<Sample*>(start + carry));
        blocks.push_back(std::move(block));
    }
    std::vector<const Sample*> sources;
    for (int k = 0; k < sourceChannels_; ++k) sources.push_back(to + k);
    converter->convert(frames, sources, sourceChannels_ * 2, destinations);
    return blocks;
}

vora::P<vora::IMemoryBlock> CSampleRateConverter::writeResult(const Blocks& outputs, int frames) {
    auto result = memoryManager_->getBlock(
        checkedSize(std::int64_t{destinationBytes_} * destinationChannels_ * frames));
    if (frames == 0) return result;  // an empty block may have no data at all
    auto* out = static_cast<unsigned char*>(result->getData());
    const int frameBytes = destinationBytes_ * destinationChannels_;
    for (int i = 0; i < destinationChannels_; ++i) {
        const auto* samples = static_cast<const Sample*>(outputs[i]->getData());
        // Planar keeps each channel together; interleaved puts channel i at offset i of each frame.
        unsigned char* at = planar_
                                ? out + std::size_t{static_cast<std::size_t>(i)} * frames * destinationBytes_
                                : out + i * destinationBytes_;
        const int step = planar_ ? destinationBytes_ : frameBytes;
        withSampleBytes(destinationBytes_, [&](auto bytes) {
            for (int j = 0; j < frames; ++j, at += step) writeSample(at, samples[j], bytes());
        });
    }
    return result;
}

vora::P<audio::IAudioChunk> CSampleRateConverter::convert(const void* data, int size, int acmod) {
    checkFormats();
    const int frameBytes = checkedSize(std::int64_t{sourceChannels_} * sourceBytes_);
    vora::P<vora::IMemoryBlock> silence;
    if (!data || size <= 0 || size / sourceChannels_ / sourceBytes_ == 0) {
        silence = memoryManager_->getBlock(frameBytes);
        silence->fill(0);
        data = silence->getData();
        size = frameBytes;
    }

    Blocks channels = prepareChannels(data, size, acmod);

    if (resamplers_.empty()) {
        std::vector<AVResampleContext*> made;
        for (int i = 0; i < destinationChannels_; ++i) {
            AVResampleContext* resampler = av_resample_init(destinationRate_, sourceRate_, filterLength,
                                                            log2PhaseCount, linearInterpolation, cutoff);
            if (!resampler) {
                for (AVResampleContext* other : made) av_resample_close(other);
                fail("CSampleRateConverter: could not make a resampler for %d -> %d", sourceRate_,
                     destinationRate_);
            }
            made.push_back(resampler);
        }
        resamplers_ = std::move(made);
    }

    const int inputSamples = channels[0]->getSize() / 2;
    const std::int64_t expected =
        std::int64_t{inputSamples} * destinationRate_ / sourceRate_ + 2 * filterLength;
    const int capacity = checkedSize(std::max(minimumOutputSamples, expected) * 2) / 2;

    Blocks outputs;
    std::vector<int> consumed;
    int frames = capacity;
    for (int i = 0; i < destinationChannels_; ++i) {
        auto output = memoryManager_->getBlock(capacity * 2);
        int used = 0;
        const int written = av_resample(resamplers_[i], static_cast<short*>(output->getData()),
                                        static_cast<short*>(channels[i]->getData()), &used,
                                        channels[i]->getSize() / 2, capacity, updateContext);
        // Every channel sees the same amount of input, so the counts agree; the least is safe.
        frames = std::min(frames, written);
        consumed.push_back(used * 2);
        outputs.push_back(std::move(output));
    }
    frames = std::max(frames, 0);

    auto result = writeResult(outputs, frames);
    double time = frameTime(produced_, destinationRate_);
    if (startSet_) time += startTime_;

    channelBlocks_ = std::move(channels);
    consumed_ = std::move(consumed);
    produced_ += static_cast<std::uint64_t>(frames);
    return vora::newObject<audio::CAudioChunk>(time, result);
}

}  // namespace zel2::samplerateconverter
