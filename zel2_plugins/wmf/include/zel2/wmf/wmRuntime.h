#pragma once

// The Windows Media Format runtime as the plug-in sees it: the SDK's interfaces, the results it
// tells apart and the format GUIDs the compiler's headers lack.

#include <windows.h>
#include <wmsdk.h>
#include <wrl/client.h>

#include <cstdint>
#include <memory>

/// The video properties of a stream configuration, which the compiler's headers do not declare.
MIDL_INTERFACE("96406BCF-2B2B-11D3-B36B-00C04F6108FF")
IWMVideoMediaProps : public IWMMediaProps {
public:
    virtual HRESULT STDMETHODCALLTYPE GetMaxKeyFrameSpacing(LONGLONG * time) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMaxKeyFrameSpacing(LONGLONG time) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetQuality(DWORD * quality) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetQuality(DWORD quality) = 0;
};
__CRT_UUID_DECL(IWMVideoMediaProps, 0x96406bcf, 0x2b2b, 0x11d3, 0xb3, 0x6b, 0x00, 0xc0, 0x4f, 0x61, 0x08,
                0xff)

namespace zel2::wmf {

using Microsoft::WRL::ComPtr;

/// Takes over the reference that a new COM object starts with. (The compiler's ComPtr::Attach adds
/// a reference of its own, so an object attached after new would never be freed.)
template <class T>
ComPtr<T> adoptCom(T* object) noexcept {
    ComPtr<T> held;
    *held.GetAddressOf() = object;
    return held;
}

/// The reader has delivered its last sample.
inline constexpr HRESULT resultNoMoreSamples = static_cast<HRESULT>(0xC00D0BCF);
inline constexpr HRESULT resultNeedsIndividualization = static_cast<HRESULT>(0xC00D2728);
inline constexpr HRESULT resultProtectedContent = static_cast<HRESULT>(0xC00D0BBD);
/// What the source reports when a file has no audio stream and the runtime said nothing worse.
inline constexpr HRESULT resultNoAudioStream = static_cast<HRESULT>(0xC00D0807);

/// The format type of a WM_MEDIA_TYPE whose format block is a WAVEFORMATEX.
inline constexpr GUID formatWaveFormatEx = {
    0x05589f81, 0xc356, 0x11ce, {0xbf, 0x01, 0x00, 0xaa, 0x00, 0x55, 0x59, 0x5a}};
/// The format type of a WM_MEDIA_TYPE whose format block is a VIDEOINFOHEADER.
inline constexpr GUID formatVideoInfo = {
    0x05589f80, 0xc356, 0x11ce, {0xbf, 0x01, 0x00, 0xaa, 0x00, 0x55, 0x59, 0x5a}};

/// The runtime's times count 100-nanosecond units.
inline constexpr double unitsPerSecond = 10'000'000.0;

/// A WM_MEDIA_TYPE with its format block behind it, as the runtime hands one out: one buffer,
/// aligned for the structure's pointers and 64-bit fields.
class MediaType {
public:
    MediaType() = default;
    explicit MediaType(DWORD size)
        : buffer_(std::make_unique<std::uint64_t[]>(size / sizeof(std::uint64_t) + 1)), size_(size) {}

    WM_MEDIA_TYPE* get() const { return reinterpret_cast<WM_MEDIA_TYPE*>(buffer_.get()); }
    DWORD size() const { return size_; }
    explicit operator bool() const { return buffer_ != nullptr; }

    /// The WAVEFORMATEX behind a media type of that format; null for any other, or for a format
    /// block too short to hold one.
    WAVEFORMATEX* wave() const {
        const WM_MEDIA_TYPE* type = get();
        if (!type || size_ < sizeof(WM_MEDIA_TYPE) || type->formattype != formatWaveFormatEx ||
            !type->pbFormat || type->cbFormat < sizeof(PCMWAVEFORMAT))
            return nullptr;
        return reinterpret_cast<WAVEFORMATEX*>(type->pbFormat);
    }

    /// Reads the properties' media type: a size query, then the copy. The result of the last call.
    static HRESULT read(IWMMediaProps& props, MediaType& type) {
        DWORD size = 0;
        HRESULT result = props.GetMediaType(nullptr, &size);
        if (FAILED(result)) return result;
        MediaType read(size);
        result = props.GetMediaType(read.get(), &size);
        if (SUCCEEDED(result)) type = std::move(read);
        return result;
    }

private:
    std::unique_ptr<std::uint64_t[]> buffer_;
    DWORD size_ = 0;
};

}  // namespace zel2::wmf
