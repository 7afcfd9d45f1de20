#pragma once

#include <windows.h>
#include <wmsdk.h>
// After wmsdk.h, which brings REFERENCE_TIME.
#include <amvideo.h>
#include <mmreg.h>

#include <vector>

namespace zel2::standin {

/// A WM_MEDIA_TYPE with its own copy of the format block. copyTo serves the runtime's two-step
/// GetMediaType: a size query, then a copy into the caller's buffer with the format block behind the
/// structure and pbFormat pointing to it.
class CMediaType {
public:
    CMediaType() = default;
    /// Takes the fields of type and copies its format block; pUnk is not kept.
    explicit CMediaType(const WM_MEDIA_TYPE& type);

    /// 16-bit PCM at rate and channels (WMFORMAT_WaveFormatEx).
    static CMediaType pcm(DWORD rate, WORD channels);
    /// Compressed video of the given four-character code and size (WMFORMAT_VideoInfo); frameTime is
    /// AvgTimePerFrame in 100-ns units.
    static CMediaType video(DWORD fourcc, LONG width, LONG height, DWORD bitrate, LONGLONG frameTime = 0);
    /// Uncompressed 32-bit RGB of the given size, bottom-up (a positive biHeight), as a DIB is.
    static CMediaType rgb32(LONG width, LONG height, LONGLONG frameTime);
    /// Compressed audio of a wave format tag (WMFORMAT_WaveFormatEx): bytesPerSecond is
    /// nAvgBytesPerSec as the format states it.
    static CMediaType compressedAudio(WORD tag, DWORD rate, WORD channels, DWORD bytesPerSecond);

    /// True when no type was ever given.
    bool empty() const { return type_.majortype == GUID_NULL; }
    const GUID& majorType() const { return type_.majortype; }
    const WM_MEDIA_TYPE& fields() const { return type_; }
    /// The format block as a WAVEFORMATEX or a VIDEOINFOHEADER; null when the type has another
    /// format or a block too short for it.
    const WAVEFORMATEX* wave() const;
    const VIDEOINFOHEADER* videoInfo() const;

    /// With a null type, sets *size to the bytes needed; with a buffer of *size bytes, copies into
    /// it, or fails with ASF_E_BUFFERTOOSMALL and sets *size to the bytes needed.
    HRESULT copyTo(WM_MEDIA_TYPE* type, DWORD* size) const;

private:
    WM_MEDIA_TYPE type_{};
    std::vector<BYTE> format_;
};

}  // namespace zel2::standin
