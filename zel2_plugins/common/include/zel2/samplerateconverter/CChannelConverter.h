#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "vora/core/CObject.h"

namespace zel2::samplerateconverter {

/// One 16-bit sample.
using Sample = std::int16_t;

/// The layout code that fits any layout of a channel count.
inline constexpr int anyLayout = -1;
/// Layout codes of the audio coding mode: 2/1 (left, right, one surround) and 3/1 (left, right,
/// centre, one surround).
inline constexpr int layoutTwoOne = 4;
inline constexpr int layoutThreeOne = 5;

/// 0.5 x the square root of 2: the gain of an attenuated mix.
inline constexpr double attenuation = 0.7071067811865476;

/// The integer part of the sample at the gain of an attenuated mix.
constexpr int attenuate(int sample) noexcept {
    return static_cast<int>(sample * attenuation);
}

/// Adds the input sample to the output sample without leaving the 16-bit range: two samples of one
/// sign are combined so that the sum bends towards full scale instead of wrapping.
constexpr void mix(Sample& out, int in) noexcept {
    const int d = out;
    if (in < 0 && d < 0) {
        out = static_cast<Sample>(in + d + (in * d) / 32768);
    } else if (in > 0 && d > 0) {
        out = static_cast<Sample>(in + d - (in * d) / 32767);
    } else {
        out = static_cast<Sample>(in + d);
    }
}

/// As mix, with the input attenuated first.
constexpr void mixAttenuated(Sample& out, int in) noexcept {
    mix(out, attenuate(in));
}

/// Maps 16-bit samples from one channel layout to another, frame by frame. A converter keeps no
/// state besides its channel counts and layout code, so one object may serve any number of callers
/// on any thread.
class CChannelConverter : public vora::CObject {
public:
    /// One pointer a source channel, at that channel's first sample of interleaved data.
    using SourcePointers = std::span<const Sample* const>;
    /// One pointer a destination channel, each into a buffer of its own.
    using DestinationPointers = std::span<Sample* const>;

    /// Converts the frames. Every source pointer moves on by stride / 2 samples a frame (an odd
    /// stride loses its last byte), every destination pointer by one sample. The spans hold at
    /// least as many pointers as the converter has source and destination channels.
    virtual void convert(int frames, SourcePointers sources, int stride,
                         DestinationPointers destinations) const = 0;

    int getSourceChannels() const noexcept { return sourceChannels_; }
    int getDestinationChannels() const noexcept { return destinationChannels_; }
    /// The layout code the converter is made for, anyLayout for every layout.
    int getAcmod() const noexcept { return acmod_; }

protected:
    CChannelConverter(int sourceChannels, int destinationChannels, int acmod) noexcept
        : sourceChannels_(sourceChannels), destinationChannels_(destinationChannels), acmod_(acmod) {}

private:
    int sourceChannels_;
    int destinationChannels_;
    int acmod_;
};

/// The frame loop that every converter shares. Converter::frame(in, out) turns one frame of
/// Sources samples into one of Destinations samples; the outputs it leaves alone are silent.
template <int Sources, int Destinations, int Acmod, class Converter>
class CChannelConverterOf : public CChannelConverter {
public:
    using In = std::array<Sample, Sources>;
    using Out = std::array<Sample, Destinations>;

    CChannelConverterOf() noexcept : CChannelConverter(Sources, Destinations, Acmod) {}

    void convert(int frames, SourcePointers sources, int stride,
                 DestinationPointers destinations) const final {
        std::array<const Sample*, Sources> from;
        std::copy_n(sources.begin(), Sources, from.begin());
        std::array<Sample*, Destinations> to;
        std::copy_n(destinations.begin(), Destinations, to.begin());
        const std::ptrdiff_t step = stride / 2;
        for (std::ptrdiff_t frame = 0; frame < frames; ++frame) {
            In in;
            for (std::size_t k = 0; k < Sources; ++k) in[k] = from[k][frame * step];
            Out out{};
            Converter::frame(in, out);
            for (std::size_t k = 0; k < Destinations; ++k) to[k][frame] = out[k];
        }
    }
};

}  // namespace zel2::samplerateconverter
