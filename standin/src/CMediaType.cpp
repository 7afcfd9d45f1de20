/*
 * Keeps a media type as its fixed fields plus a byte vector for the format block, and builds such
 * pairs for PCM, compressed audio, compressed video and RGB. While stored, pbFormat stays null and
 * cbFormat equals the vector's size. copyTo sets the pointer only in the caller's buffer, so a
 * copied object never points into another's block. wave and videoInfo return views into the
 * vector, which hold only while the object lives and is not assigned to.
 */
#include "CMediaType.h"

#include <amvideo.h>
#include <mmreg.h>

#include <algorithm>
#include <cstring>

#include "zel2_standin/sdkAdditions.h"

namespace zel2::standin {

namespace {

template <class Format>
std::vector<BYTE> bytesOf(const Format& format) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&format);
    return {bytes, bytes + sizeof format};
}

// The GUID of a subtype named by a four-character code: the code in the first field of the base GUID.
GUID fourccSubtype(DWORD fourcc) {
    // Audio format tags come through here too, widened to 32 bits: tag 0x0161 gives Data1
    // 0x00000161.
    GUID subtype = WMMEDIASUBTYPE_Base;
    subtype.Data1 = fourcc;
    return subtype;
}

}  // namespace

CMediaType::CMediaType(const WM_MEDIA_TYPE& type) : type_(type) {
    // A null pbFormat or a zero cbFormat gives an empty block. cbFormat is then taken from the
    // block, so the two cannot disagree.
    if (type.pbFormat && type.cbFormat) format_.assign(type.pbFormat, type.pbFormat + type.cbFormat);
    type_.pUnk = nullptr;
    type_.cbFormat = static_cast<ULONG>(format_.size());
    type_.pbFormat = nullptr;
}

CMediaType CMediaType::pcm(DWORD rate, WORD channels) {
    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = channels;
    wave.nSamplesPerSec = rate;
    wave.wBitsPerSample = 16;
    // Two bytes for each channel's sample: stereo at 44,100 Hz gives a block of 4 bytes and
    // 176,400 bytes per second.
    wave.nBlockAlign = static_cast<WORD>(channels * 2);
    wave.nAvgBytesPerSec = rate * wave.nBlockAlign;
    wave.cbSize = 0;

    CMediaType type;
    type.type_.majortype = WMMEDIATYPE_Audio;
    type.type_.subtype = WMMEDIASUBTYPE_PCM;
    type.type_.bFixedSizeSamples = TRUE;
    type.type_.bTemporalCompression = FALSE;
    type.type_.lSampleSize = wave.nBlockAlign;
    type.type_.formattype = WMFORMAT_WaveFormatEx;
    type.format_ = bytesOf(wave);
    type.type_.cbFormat = static_cast<ULONG>(type.format_.size());
    return type;
}

CMediaType CMediaType::video(DWORD fourcc, LONG width, LONG height, DWORD bitrate, LONGLONG frameTime) {
    VIDEOINFOHEADER info{};
    info.dwBitRate = bitrate;
    info.AvgTimePerFrame = frameTime;
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = fourcc;
    info.rcSource = {0, 0, width, height};
    info.rcTarget = info.rcSource;

    CMediaType type;
    type.type_.majortype = WMMEDIATYPE_Video;
    type.type_.subtype = fourccSubtype(fourcc);
    type.type_.bFixedSizeSamples = FALSE;
    type.type_.bTemporalCompression = TRUE;
    type.type_.formattype = WMFORMAT_VideoInfo;
    type.format_ = bytesOf(info);
    type.type_.cbFormat = static_cast<ULONG>(type.format_.size());
    return type;
}

CMediaType CMediaType::rgb32(LONG width, LONG height, LONGLONG frameTime) {
    // BI_RGB is 0, so video fills in a subtype and flags meant for compressed data; the lines
    // below replace them. The block is edited in place and keeps its size, so cbFormat stays
    // right.
    CMediaType type = video(BI_RGB, width, height, 0, frameTime);
    auto& info = *reinterpret_cast<VIDEOINFOHEADER*>(type.format_.data());
    info.bmiHeader.biBitCount = 32;
    // Rows of 4-byte pixels need no padding to reach a DWORD boundary: 640 by 480 gives 1,228,800
    // bytes.
    info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
    type.type_.subtype = WMMEDIASUBTYPE_RGB32;
    type.type_.bFixedSizeSamples = TRUE;
    type.type_.bTemporalCompression = FALSE;
    type.type_.lSampleSize = info.bmiHeader.biSizeImage;
    return type;
}

// rate must not be 0, as the block size is divided by it. At 16,000 bytes per second and 44,100 Hz
// the block is 16,000 * 2048 / 44,100 = 743 bytes. The product is taken in 64 bits, and the clamp
// keeps the result from 1 to what a WORD holds.
CMediaType CMediaType::compressedAudio(WORD tag, DWORD rate, WORD channels, DWORD bytesPerSecond) {
    WAVEFORMATEX wave{};
    wave.wFormatTag = tag;
    wave.nChannels = channels;
    wave.nSamplesPerSec = rate;
    wave.nAvgBytesPerSec = bytesPerSecond;
    // A block of about 2048 frames, as the encoder packs them; the reader's caller does not rely on it.
    wave.nBlockAlign =
        static_cast<WORD>(std::clamp<ULONGLONG>(ULONGLONG{bytesPerSecond} * 2048 / rate, 1, 0xFFFF));
    wave.wBitsPerSample = 16;

    CMediaType type;
    type.type_.majortype = WMMEDIATYPE_Audio;
    type.type_.subtype = fourccSubtype(tag);
    type.type_.bFixedSizeSamples = TRUE;
    type.type_.bTemporalCompression = FALSE;
    type.type_.lSampleSize = wave.nBlockAlign;
    type.type_.formattype = WMFORMAT_WaveFormatEx;
    type.format_ = bytesOf(wave);
    type.type_.cbFormat = static_cast<ULONG>(type.format_.size());
    return type;
}

const WAVEFORMATEX* CMediaType::wave() const {
    // The bound is the 16 bytes of PCMWAVEFORMAT, not the 18 of WAVEFORMATEX, because a PCM block
    // may end before cbSize. Check that the block reaches that far before reading cbSize through
    // the result.
    if (type_.formattype != WMFORMAT_WaveFormatEx || format_.size() < sizeof(PCMWAVEFORMAT)) return nullptr;
    return reinterpret_cast<const WAVEFORMATEX*>(format_.data());
}

const VIDEOINFOHEADER* CMediaType::videoInfo() const {
    if (type_.formattype != WMFORMAT_VideoInfo || format_.size() < sizeof(VIDEOINFOHEADER)) return nullptr;
    return reinterpret_cast<const VIDEOINFOHEADER*>(format_.data());
}

HRESULT CMediaType::copyTo(WM_MEDIA_TYPE* type, DWORD* size) const {
    if (!size) return E_POINTER;
    const DWORD needed = static_cast<DWORD>(sizeof(WM_MEDIA_TYPE) + format_.size());
    if (!type) {
        *size = needed;
        return S_OK;
    }
    // A buffer that is too small is left untouched; only *size changes.
    if (*size < needed) {
        *size = needed;
        return ASF_E_BUFFERTOOSMALL;
    }
    *type = type_;
    // The copied pbFormat is null and stays so for an empty block. Otherwise it points just behind
    // the structure, so both parts share the caller's one buffer and the pointer is good only as
    // long as that buffer stays where it is.
    if (!format_.empty()) {
        type->pbFormat = reinterpret_cast<BYTE*>(type + 1);
        std::memcpy(type->pbFormat, format_.data(), format_.size());
    }
    *size = needed;
    return S_OK;
}

}  // namespace zel2::standin
