#pragma once

#include <cstddef>

namespace zel2::host {

/// Interleaved PCM samples for the WMA writer, in the forms of WAV (8-bit unsigned, 16, 24 and
/// 32-bit signed little-endian): a WAV file, or a sound made on the spot. One thread at a time.
class IPcmInput {
public:
    virtual ~IPcmInput() = default;

    virtual int rate() const = 0;
    virtual int channels() const = 0;
    virtual int bytesPerSample() const = 0;
    /// The length, for progress; negative when unknown.
    virtual double seconds() const = 0;
    /// Fills data with the next whole frames, at most size bytes, and says how many bytes it gave;
    /// 0 only at the end. Throws vora::CError when the samples cannot be had.
    virtual std::size_t read(void* data, std::size_t size) = 0;
};

}  // namespace zel2::host
