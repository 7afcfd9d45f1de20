#pragma once

#include <avresample.h>

#include <cstdint>
#include <vector>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/streams/IMemoryBlock.h"
#include "vora/streams/IMemoryManager.h"
#include "vora/win32/base/win32Toolkit.h"
#include "zel2/audio/IAudioChunk.h"
#include "zel2/samplerateconverter/ChannelConverters.h"

namespace zel2::samplerateconverter {

/// Turns interleaved PCM of one format (rate, channels, bytes per sample) into audio chunks of
/// another: every sample is brought to 16 bits, the channels are mapped by a channel converter, and
/// each destination channel is resampled on its own. Input the resampler leaves over is carried
/// into the next call, so a stream may arrive in pieces of any length: the output is the same
/// whether it comes in one call or in many. Every block comes from the memory manager. One thread
/// at a time.
class CSampleRateConverter final : public vora::CObject {
public:
    // The channel converters, also known by the names they have as members of the converter.
    using CChannelConverter = samplerateconverter::CChannelConverter;
    using CMonoToMonoConverter = samplerateconverter::CMonoToMonoConverter;
    using CMonoToStereoConverter = samplerateconverter::CMonoToStereoConverter;
    using CMonoTo3ChannelConverter = samplerateconverter::CMonoTo3ChannelConverter;
    using CMonoTo6ChannelConverter = samplerateconverter::CMonoTo6ChannelConverter;
    using CStereoToMonoConverter = samplerateconverter::CStereoToMonoConverter;
    using CStereoToStereoConverter = samplerateconverter::CStereoToStereoConverter;
    using CStereoTo3ChannelConverter = samplerateconverter::CStereoTo3ChannelConverter;
    using CStereoTo6ChannelConverter = samplerateconverter::CStereoTo6ChannelConverter;
    using C3ChannelToMonoConverter = samplerateconverter::C3ChannelToMonoConverter;
    using C3ChannelToStereoConverter = samplerateconverter::C3ChannelToStereoConverter;
    using C3ChannelTo3ChannelConverter = samplerateconverter::C3ChannelTo3ChannelConverter;
    using C3ChannelTo6ChannelConverterAcmod4 = samplerateconverter::C3ChannelTo6ChannelConverterAcmod4;
    using C3ChannelTo6ChannelConverter = samplerateconverter::C3ChannelTo6ChannelConverter;
    using C4ChannelToStereoConverterAcmod5 = samplerateconverter::C4ChannelToStereoConverterAcmod5;
    using C4ChannelToStereoConverter = samplerateconverter::C4ChannelToStereoConverter;
    using C4ChannelTo4ChannelConverter = samplerateconverter::C4ChannelTo4ChannelConverter;
    using C4ChannelTo6ChannelConverterAcmod6 = samplerateconverter::C4ChannelTo6ChannelConverterAcmod6;
    using C4ChannelTo6ChannelConverter = samplerateconverter::C4ChannelTo6ChannelConverter;
    using C5ChannelToStereoConverter = samplerateconverter::C5ChannelToStereoConverter;
    using C5ChannelTo5ChannelConverter = samplerateconverter::C5ChannelTo5ChannelConverter;
    using C5ChannelTo6Converter = samplerateconverter::C5ChannelTo6Converter;
    using C6ChannelToMonoConverter = samplerateconverter::C6ChannelToMonoConverter;
    using C6ChannelToStereoConverter = samplerateconverter::C6ChannelToStereoConverter;
    using C6ChannelTo3ChannelConverter = samplerateconverter::C6ChannelTo3ChannelConverter;
    using C6ChannelTo6ChannelConverter = samplerateconverter::C6ChannelTo6ChannelConverter;
    using C8ChannelToStereoConverter = samplerateconverter::C8ChannelToStereoConverter;
    using C8ChannelTo6ChannelConverter = samplerateconverter::C8ChannelTo6ChannelConverter;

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
    /// Starts afresh at seconds, as a new converter would whose time stamps were reset: the
    /// resampler history and the carried samples go, so that nothing from before reaches the output.
    /// For a jump in the input, such as a seek.
    void restart(double seconds);

    /// The time of a frame count at a rate; 64-bit so that long streams do not wrap.
    static double frameTime(std::uint64_t frames, int rate) noexcept {
        return static_cast<double>(frames) / static_cast<double>(rate);
    }

private:
    using Blocks = std::vector<vora::P<vora::IMemoryBlock>>;
    using Resampler = vora::win32::UniqueResource<AVResampleContext*, av_resample_close>;
    using Resamplers = std::vector<Resampler>;
    /// One channel's output of a call: blocks with the samples written into each, and the input
    /// samples the resampler used.
    struct Resampled {
        Blocks pieces;
        std::vector<int> counts;
        int total = 0;
        int consumed = 0;
    };

    void checkFormats() const;
    /// Brings the input to 16 bits and maps it to the destination channels, behind the carry.
    Blocks prepareChannels(const void* data, int size, int acmod);
    /// Resamples the channel's block, in pieces the resampler can take, as far as its filter reaches.
    Resampled resample(AVResampleContext* resampler, vora::IMemoryBlock& input);
    /// Writes the first frames samples of every channel at the destination sample size.
    vora::P<vora::IMemoryBlock> writeResult(const std::vector<Resampled>& outputs, int frames);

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
    Resamplers resamplers_;
    std::vector<vora::P<CChannelConverter>> channelConverters_;
};

}  // namespace zel2::samplerateconverter
