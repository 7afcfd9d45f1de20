#include "zel2/host/asfHeader.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "vora/win32/base/win32Toolkit.h"

namespace zel2::host {

namespace {

using Guid = unsigned char[16];

// The GUIDs as they lie in the file: the first three fields little-endian.
constexpr Guid headerObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                               0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid filePropertiesObject = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                       0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid streamPropertiesObject = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                         0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid audioMedia = {0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                             0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};

/// An object's GUID and 64-bit size come first; the header object then has a count and two bytes.
constexpr std::size_t objectHead = 24;
constexpr std::size_t headerObjectHead = objectHead + 6;
/// Where the File Properties object keeps the play duration (100 ns units) and the preroll (ms).
constexpr std::size_t playDurationAt = 64;
constexpr std::size_t prerollAt = 80;
constexpr std::size_t filePropertiesSize = 104;
/// Where the Stream Properties object keeps its stream type and the length of the type-specific
/// data (a WAVEFORMATEX for audio), and where that data begins.
constexpr std::size_t streamTypeAt = 24;
constexpr std::size_t typeDataLengthAt = 64;
constexpr std::size_t typeDataAt = 78;
constexpr std::size_t waveFormatSize = 16;
/// More than any header the writers make; a longer one is read this far.
constexpr std::size_t maxHeaderBytes = 1 << 20;

std::uint64_t little(std::span<const unsigned char> bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = value << 8 | bytes[at + i];
    return value;
}

bool isGuid(std::span<const unsigned char> bytes, std::size_t at, const Guid& guid) {
    return bytes.size() >= at + sizeof(Guid) && std::memcmp(bytes.data() + at, guid, sizeof(Guid)) == 0;
}

}  // namespace

AsfAudioFacts readAsfAudio(std::span<const unsigned char> bytes) {
    AsfAudioFacts facts;
    if (bytes.size() < headerObjectHead || !isGuid(bytes, 0, headerObject)) return facts;
    const std::size_t end =
        static_cast<std::size_t>(std::min<std::uint64_t>(little(bytes, 16, 8), bytes.size()));
    double seconds = -1.0;
    for (std::size_t at = headerObjectHead; at + objectHead <= end;) {
        const std::uint64_t size = little(bytes, at + 16, 8);
        if (size < objectHead || size > end - at) break;
        const auto object = bytes.subspan(at, static_cast<std::size_t>(size));
        if (isGuid(object, 0, filePropertiesObject) && object.size() >= filePropertiesSize) {
            const double play = static_cast<double>(little(object, playDurationAt, 8)) / 1e7;
            const double preroll = static_cast<double>(little(object, prerollAt, 8)) / 1e3;
            if (play > 0) seconds = std::max(0.0, play - preroll);
        } else if (isGuid(object, 0, streamPropertiesObject) && isGuid(object, streamTypeAt, audioMedia) &&
                   !facts.found && object.size() >= typeDataAt + waveFormatSize &&
                   little(object, typeDataLengthAt, 4) >= waveFormatSize) {
            facts.channels = static_cast<int>(little(object, typeDataAt + 2, 2));
            facts.rate = static_cast<int>(little(object, typeDataAt + 4, 4));
            facts.bitsPerSecond =
                static_cast<int>(std::min<std::uint64_t>(little(object, typeDataAt + 8, 4) * 8, INT32_MAX));
            facts.bitsPerSample = static_cast<int>(little(object, typeDataAt + 14, 2));
            facts.found = facts.channels > 0 && facts.rate > 0;
        }
        at += static_cast<std::size_t>(size);
    }
    facts.seconds = seconds;
    return facts;
}

AsfAudioFacts readAsfAudioFile(const std::wstring& path) {
    const vora::win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    std::vector<unsigned char> bytes(maxHeaderBytes);
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) return {};
    bytes.resize(got);
    return readAsfAudio(bytes);
}

}  // namespace zel2::host
