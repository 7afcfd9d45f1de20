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
/// The resampler is fed in pieces: each of its calls writes at most this many samples into one
/// block of 192,000 bytes...
constexpr int pieceOutputSamples = 96000;
/// ...and reads at most this many. It keeps its place in a call's input as a 32-bit count of
/// 1/1024 samples, which 2^21 samples would overflow; the margin covers the step of one output
/// sample at the largest rate ratio.
constexpr int pieceInputSamples = 1 << 19;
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

CSampleRateConverter::~CSampleRateConverter() = default;

void CSampleRateConverter::reset(double seconds) {
    startTime_ = seconds;
    startSet_ = true;
    produced_ = 0;
}

void CSampleRateConverter::restart(double seconds) {
    resamplers_.clear();
    channelBlocks_.clear();
    consumed_.clear();
    reset(seconds);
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

CSampleRateConverter::Resampled CSampleRateConverter::resample(AVResampleContext* resampler,
                                                               vora::IMemoryBlock& input) {
    auto* samples = static_cast<short*>(input.getData());
    const int available = input.getSize() / 2;
    Resampled out;
    for (;;) {
        const int rest = available - out.consumed;
        const int offered = std::min(rest, pieceInputSamples);
        auto piece = memoryManager_->getBlock(pieceOutputSamples * 2);
        int used = 0;
        const int written =
            av_resample(resampler, static_cast<short*>(piece->getData()), samples + out.consumed, &used,
                        offered, pieceOutputSamples, updateContext);
        out.consumed += used;
        if (written > 0) {
            out.total += written;
            out.counts.push_back(written);
            out.pieces.push_back(std::move(piece));
        }
        // Done when the whole rest was offered and the output had room left: the resampler stopped
        // where its filter would reach past the input, and what it did not use is carried.
        if ((offered == rest && written < pieceOutputSamples) || (written <= 0 && used <= 0)) return out;
    }
}

vora::P<vora::IMemoryBlock> CSampleRateConverter::writeResult(const std::vector<Resampled>& outputs,
                                                              int frames) {
    auto result = memoryManager_->getBlock(
        checkedSize(std::int64_t{destinationBytes_} * destinationChannels_ * frames));
    if (frames == 0) return result;  // an empty block may have no data at all
    auto* out = static_cast<unsigned char*>(result->getData());
    const int frameBytes = destinationBytes_ * destinationChannels_;
    for (int i = 0; i < destinationChannels_; ++i) {
        // Planar keeps each channel together; interleaved puts channel i at offset i of each frame.
        unsigned char* at = planar_
                                ? out + std::size_t{static_cast<std::size_t>(i)} * frames * destinationBytes_
                                : out + i * destinationBytes_;
        const int step = planar_ ? destinationBytes_ : frameBytes;
        const Resampled& output = outputs[static_cast<std::size_t>(i)];
        int left = frames;
        for (std::size_t piece = 0; piece < output.pieces.size() && left > 0; ++piece) {
            const auto* samples = static_cast<const Sample*>(output.pieces[piece]->getData());
            const int count = std::min(output.counts[piece], left);
            withSampleBytes(destinationBytes_, [&](auto bytes) {
                for (int j = 0; j < count; ++j, at += step) writeSample(at, samples[j], bytes());
            });
            left -= count;
        }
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
        Resamplers made;
        for (int i = 0; i < destinationChannels_; ++i) {
            Resampler& resampler = made.emplace_back(av_resample_init(
                destinationRate_, sourceRate_, filterLength, log2PhaseCount, linearInterpolation, cutoff));
            if (!resampler)
                fail("CSampleRateConverter: could not make a resampler for %d -> %d", sourceRate_,
                     destinationRate_);
        }
        resamplers_ = std::move(made);
    }

    // The result's size is known before the resamplers move on, so that a call too large for one
    // block fails with the converter as it was.
    const std::int64_t inputSamples = channels[0]->getSize() / 2;
    checkedSize(std::int64_t{destinationBytes_} * destinationChannels_ *
                ((inputSamples + filterLength) * destinationRate_ / sourceRate_ + 1));

    std::vector<Resampled> outputs;
    std::vector<int> consumed;
    for (int i = 0; i < destinationChannels_; ++i) {
        outputs.push_back(resample(resamplers_[i].get(), *channels[i]));
        consumed.push_back(outputs.back().consumed * 2);
    }
    // Every channel sees the same amount of input, so the counts agree; the least is safe.
    int frames = outputs[0].total;
    for (const Resampled& output : outputs) frames = std::min(frames, output.total);

    auto result = writeResult(outputs, frames);
    double time = frameTime(produced_, destinationRate_);
    if (startSet_) time += startTime_;

    channelBlocks_ = std::move(channels);
    consumed_ = std::move(consumed);
    produced_ += static_cast<std::uint64_t>(frames);
    return vora::newObject<audio::CAudioChunk>(time, result);
}

}  // namespace zel2::samplerateconverter
