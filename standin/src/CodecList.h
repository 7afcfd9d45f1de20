#pragma once

#include <windows.h>
#include <wmsdk.h>

#include <span>
#include <string>

#include "CStreamConfig.h"

namespace zel2::standin {

/// One format a codec offers. Audio formats use rate, channels and quality (0 for a constant bit
/// rate, 1 to 100 for a quality-based variable one); video formats use the picture and frame fields.
struct CodecFormat {
    DWORD bitrate;
    DWORD rate = 0;
    WORD channels = 0;
    BYTE quality = 0;
    LONG width = 0;
    LONG height = 0;
    LONGLONG frameTime = 0;  // AvgTimePerFrame, 100-ns units
};

/// A codec of the list: its name, the wave format tag or four-character code its media types carry,
/// its constant-rate formats and, when it offers variable bit rates, its quality-based formats.
struct Codec {
    const wchar_t* name;
    DWORD tag;
    std::span<const CodecFormat> constant;
    std::span<const CodecFormat> variable;  // empty: the codec has no VBR

    bool hasVbr() const { return !variable.empty(); }
};

/// The codecs of a major type in their fixed order; empty for a type with none.
std::span<const Codec> codecsOf(const GUID& majorType);

/// The formats a codec lists with or without VBR enumeration.
inline std::span<const CodecFormat> formatsOf(const Codec& codec, bool vbr) {
    return vbr && codec.hasVbr() ? codec.variable : codec.constant;
}

/// The bit rate a quality-based format stands for.
DWORD qualityBitrate(BYTE quality);

/// The media type of a format: for audio a WAVEFORMATEX whose nAvgBytesPerSec is the bit rate in
/// bytes, in a quality-based format with the quality in its lowest byte; for video a VIDEOINFOHEADER.
CMediaType mediaTypeOf(const GUID& majorType, const Codec& codec, const CodecFormat& format);
std::wstring descriptionOf(const GUID& majorType, const CodecFormat& format);
/// A new stream's settings for a format, as the codec list hands them out.
StreamSettings settingsOf(const GUID& majorType, const Codec& codec, const CodecFormat& format);

/// The codec and format a media type came from. Audio is matched on tag, rate, channels and bytes per
/// second; video on the four-character code alone (the format then is the codec's first). Null
/// members when nothing matches.
struct CodecMatch {
    const Codec* codec = nullptr;
    const CodecFormat* format = nullptr;
};
CodecMatch findFormat(const CMediaType& type);

}  // namespace zel2::standin
