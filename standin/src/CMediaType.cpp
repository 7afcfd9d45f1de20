#include "CMediaType.h"

#include <amvideo.h>
#include <mmreg.h>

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
    GUID subtype = WMMEDIASUBTYPE_Base;
    subtype.Data1 = fourcc;
    return subtype;
}

}  // namespace

CMediaType::CMediaType(const WM_MEDIA_TYPE& type) : type_(type) {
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

CMediaType CMediaType::video(DWORD fourcc, LONG width, LONG height, DWORD bitrate) {
    VIDEOINFOHEADER info{};
    info.dwBitRate = bitrate;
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

HRESULT CMediaType::copyTo(WM_MEDIA_TYPE* type, DWORD* size) const {
    if (!size) return E_POINTER;
    const DWORD needed = static_cast<DWORD>(sizeof(WM_MEDIA_TYPE) + format_.size());
    if (!type) {
        *size = needed;
        return S_OK;
    }
    if (*size < needed) {
        *size = needed;
        return ASF_E_BUFFERTOOSMALL;
    }
    *type = type_;
    if (!format_.empty()) {
        type->pbFormat = reinterpret_cast<BYTE*>(type + 1);
        std::memcpy(type->pbFormat, format_.data(), format_.size());
    }
    *size = needed;
    return S_OK;
}

}  // namespace zel2::standin
