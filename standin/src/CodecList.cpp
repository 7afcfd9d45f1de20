#include "CodecList.h"

#include <mmreg.h>

#include <cwchar>

// The codec list, made to try a caller's choice of codec and format:
//
// Audio, in this order:
//   0 "Windows Media Audio 9 Professional"  a name that goes on with a word; VBR
//   1 "Windows Media Audio 9.2"             a name that goes on with a version; VBR. Its formats hold
//                                           groups at 160 kbit/s that differ only in channels or only
//                                           in rate, and quality 90 three times over
//   2 "Windows Media Audio 9 Voice"         no VBR: "_VBRENABLED" answers NS_E_UNSUPPORTED_PROPERTY
//   3 "Windows Media Audio 9.1"             a second versioned name, after the first one; no VBR, and
//                                           formats of its own (150 and 100 kbit/s) that tell it apart
// Video: 0 "Windows Media Video 9 Screen" (a name that goes on with a word), 1 "Windows Media Video 9".
//
// Every audio format is encoded as WMA 2 and every video format as WMV 8, the nearest encoders that
// FFmpeg has; so the video codec's formats carry the WMV2 code, which is what the file will hold.

namespace zel2::standin {

namespace {

constexpr DWORD fourcc(char a, char b, char c, char d) {
    return static_cast<DWORD>(a) | static_cast<DWORD>(b) << 8 | static_cast<DWORD>(c) << 16 |
           static_cast<DWORD>(d) << 24;
}

constexpr WORD kTagWma2 = 0x0161;
constexpr WORD kTagWmaPro = 0x0162;
constexpr WORD kTagVoice = 0x000A;
constexpr LONGLONG kThirtyPerSecond = 333667;

constexpr CodecFormat kProConstant[] = {{192000, 44100, 2}, {160000, 44100, 2}, {128000, 44100, 2}};
constexpr CodecFormat kProVariable[] = {{0, 44100, 2, 50}, {0, 44100, 2, 90}};

constexpr CodecFormat kWmaConstant[] = {
    {320000, 48000, 2}, {256000, 44100, 2}, {192000, 48000, 2}, {192000, 44100, 2}, {160000, 44100, 1},
    {160000, 44100, 2}, {160000, 32000, 2}, {160000, 48000, 2}, {128000, 44100, 2}, {96000, 44100, 2},
    {64000, 44100, 2},  {48000, 32000, 2},  {32000, 22050, 1},
};
constexpr CodecFormat kWmaVariable[] = {
    {0, 44100, 2, 10}, {0, 44100, 2, 25}, {0, 44100, 2, 50}, {0, 44100, 2, 75},
    {0, 44100, 1, 90}, {0, 44100, 2, 90}, {0, 48000, 2, 90}, {0, 44100, 2, 98},
};

constexpr CodecFormat kVoiceConstant[] = {{32000, 22050, 1}, {24000, 16000, 1}};
constexpr CodecFormat kWma91Constant[] = {{150000, 44100, 2}, {100000, 44100, 2}};

constexpr Codec kAudioCodecs[] = {
    {L"Windows Media Audio 9 Professional", kTagWmaPro, kProConstant, kProVariable},
    {L"Windows Media Audio 9.2", kTagWma2, kWmaConstant, kWmaVariable},
    {L"Windows Media Audio 9 Voice", kTagVoice, kVoiceConstant, {}},
    {L"Windows Media Audio 9.1", kTagWma2, kWma91Constant, {}},
};

constexpr CodecFormat kScreenFormats[] = {{300000, 0, 0, 0, 640, 480, 10'000'000 / 5}};
constexpr CodecFormat kVideoFormats[] = {{250000, 0, 0, 0, 320, 240, kThirtyPerSecond},
                                         {1000000, 0, 0, 0, 640, 480, kThirtyPerSecond}};

constexpr Codec kVideoCodecs[] = {
    {L"Windows Media Video 9 Screen", fourcc('M', 'S', 'S', '2'), kScreenFormats, {}},
    {L"Windows Media Video 9", fourcc('W', 'M', 'V', '2'), kVideoFormats, {}},
};

constexpr DWORD kBufferWindowMs = 3000;

}  // namespace

std::span<const Codec> codecsOf(const GUID& majorType) {
    if (majorType == WMMEDIATYPE_Audio) return kAudioCodecs;
    if (majorType == WMMEDIATYPE_Video) return kVideoCodecs;
    return {};
}

DWORD qualityBitrate(BYTE quality) {
    return 32000 + 1600 * DWORD{quality};
}

CMediaType mediaTypeOf(const GUID& majorType, const Codec& codec, const CodecFormat& format) {
    if (majorType == WMMEDIATYPE_Video)
        return CMediaType::video(codec.tag, format.width, format.height, format.bitrate, format.frameTime);
    DWORD bytes = format.bitrate / 8;
    if (format.quality) bytes = (qualityBitrate(format.quality) / 8 & ~DWORD{0xFF}) | format.quality;
    return CMediaType::compressedAudio(static_cast<WORD>(codec.tag), format.rate, format.channels, bytes);
}

std::wstring descriptionOf(const GUID& majorType, const CodecFormat& format) {
    wchar_t text[96];
    if (majorType == WMMEDIATYPE_Video) {
        std::swprintf(text, std::size(text), L"%ld x %ld, %lu kbit/s", format.width, format.height,
                      format.bitrate / 1000);
        return text;
    }
    const wchar_t* channels = format.channels == 1 ? L"mono" : L"stereo";
    if (format.quality)
        std::swprintf(text, std::size(text), L"quality %u, %lu Hz, %ls (VBR)", unsigned{format.quality},
                      format.rate, channels);
    else
        std::swprintf(text, std::size(text), L"%lu kbit/s, %lu Hz, %ls", format.bitrate / 1000, format.rate,
                      channels);
    return text;
}

StreamSettings settingsOf(const GUID& majorType, const Codec& codec, const CodecFormat& format) {
    StreamSettings settings;
    settings.type = majorType;
    settings.bitrate = format.quality ? qualityBitrate(format.quality) : format.bitrate;
    settings.bufferWindow = kBufferWindowMs;
    settings.mediaType = mediaTypeOf(majorType, codec, format);
    return settings;
}

CodecMatch findFormat(const CMediaType& type) {
    if (const WAVEFORMATEX* wave = type.wave()) {
        for (const Codec& codec : kAudioCodecs) {
            if (codec.tag != wave->wFormatTag) continue;
            for (const auto list : {codec.constant, codec.variable}) {
                for (const CodecFormat& format : list) {
                    const CMediaType listed = mediaTypeOf(WMMEDIATYPE_Audio, codec, format);
                    if (listed.wave()->nSamplesPerSec == wave->nSamplesPerSec &&
                        listed.wave()->nChannels == wave->nChannels &&
                        listed.wave()->nAvgBytesPerSec == wave->nAvgBytesPerSec)
                        return {&codec, &format};
                }
            }
        }
        return {};
    }
    if (const VIDEOINFOHEADER* info = type.videoInfo()) {
        for (const Codec& codec : kVideoCodecs)
            if (codec.tag == info->bmiHeader.biCompression) return {&codec, &codec.constant.front()};
    }
    return {};
}

}  // namespace zel2::standin
