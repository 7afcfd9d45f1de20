#pragma once

#include <cstdint>
#include <span>
#include <string>

// What a written WMA or WMV file says of itself in its header, so that the host reports the file as
// the writer made it rather than as it was asked for: the writer takes the codec's format nearest
// the request, which may differ in rate, channels and bit rate.
namespace zel2::host {

struct AsfAudioFacts {
    /// The header was read and holds an audio stream; the other fields are valid only then.
    bool found = false;
    int rate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    int bitsPerSecond = 0;
    /// The length the header gives, without the preroll; negative when it gives none.
    double seconds = -1.0;
};

/// Reads the first audio stream of an ASF header object (the start of the file); bytes may end
/// anywhere, and what they do not hold is not found.
AsfAudioFacts readAsfAudio(std::span<const unsigned char> bytes);

/// The same from the file at path; not found when it does not open.
AsfAudioFacts readAsfAudioFile(const std::wstring& path);

}  // namespace zel2::host
