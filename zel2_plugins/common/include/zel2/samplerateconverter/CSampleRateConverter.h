#pragma once

#include <cstdint>
#include <vector>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/streams/IMemoryBlock.h"
#include "vora/streams/IMemoryManager.h"
#include "zel2/audio/IAudioChunk.h"
#include "zel2/samplerateconverter/CChannelConverter.h"

struct AVResampleContext;

namespace zel2::samplerateconverter {

/// Turns interleaved PCM of one format (rate, channels, bytes per sample) into audio chunks of
/// another: every sample is brought to 16 bits, the channels are mapped by a channel converter, and
/// each destination channel is resampled on its own. Input the resampler leaves over is carried
/// into the next call, so a stream may arrive in pieces of any length. Every block comes from the
/// memory manager. One thread at a time.
class CSampleRateConverter final : public vora::CObject {
public:
    /// The formats are checked by convert, which refuses rates, channel counts and sample sizes that
    /// are not positive, and sample sizes above 4. A null memory manager gets the converter a pool of
    /// its own.
    CSampleRateConverter(int sourceRate, int sourceChannels, int sourceBytes, int destinationRate,
                         int destinationChannels, int destinationBytes, vora::IMemoryManager* memoryManager,
                         bool planar);
    ~CSampleRateConverter() override;
    CSampleRateConverter(const CSampleRateConverter&) = delete;
    CSampleRateConverter& operator=(const CSampleRateConverter&) = delete;

    /// Converts size bytes at data; null data or less than a frame counts as one silent frame. The
    /// chunk is stamped with the frames delivered so far, counted from the last reset. Throws
    /// vora::CError and leaves the converter as it was when the formats or the layout cannot be
    /// converted.
    vora::P<audio::IAudioChunk> convert(const void* data, int size, int acmod = anyLayout);
    /// Restarts the time stamps at seconds. The resampler history and the carried samples stay.
    void reset(double seconds);

    /// The time of a frame count at a rate; 64-bit so that long streams do not wrap.
    static double frameTime(std::uint64_t frames, int rate) noexcept {
        return static_cast<double>(frames) / static_cast<double>(rate);
    }

private:
    using Blocks = std::vector<vora::P<vora::IMemoryBlock>>;

    void checkFormats() const;
    /// Brings the input to 16 bits and maps it to the destination channels, behind the carry.
    Blocks prepareChannels(const void* data, int size, int acmod);
    /// Writes the first frames samples of every channel at the destination sample size.
    vora::P<vora::IMemoryBlock> writeResult(const Blocks& outputs, int frames);

    vora::P<vora::IMemoryManager> memoryManager_;
    double startTime_ = -1.0;
    bool startSet_ = false;
    int sourceRate_;
    int sourceChannels_;
    int sourceBytes_;
    int destinationRate_;
    int destinationChannels_;
    int destinationBytes_;
    bool planar_;
    std::uint64_t produced_ = 0;
    Blocks channelBlocks_;
    std::vector<int> consumed_;
    std::vector<AVResampleContext*> resamplers_;
    std::vector<vora::P<CChannelConverter>> channelConverters_;
};

}  // namespace zel2::samplerateconverter
