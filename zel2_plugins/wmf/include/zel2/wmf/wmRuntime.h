#pragma once

// The Windows Media Format runtime as the plug-in sees it: the SDK's interfaces, the results it
// tells apart and the format GUIDs the compiler's headers lack.

#include <windows.h>
#include <wmsdk.h>
#include <wrl/client.h>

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

}  // namespace zel2::wmf
