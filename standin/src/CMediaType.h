#pragma once

#include <windows.h>
#include <wmsdk.h>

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
    /// Compressed video of the given four-character code and size (WMFORMAT_VideoInfo).
    static CMediaType video(DWORD fourcc, LONG width, LONG height, DWORD bitrate);

    const GUID& majorType() const { return type_.majortype; }

    /// With a null type, sets *size to the bytes needed; with a buffer of *size bytes, copies into
    /// it, or fails with ASF_E_BUFFERTOOSMALL and sets *size to the bytes needed.
    HRESULT copyTo(WM_MEDIA_TYPE* type, DWORD* size) const;

private:
    WM_MEDIA_TYPE type_{};
    std::vector<BYTE> format_;
};

}  // namespace zel2::standin
