#pragma once

// What the compiler's Windows Media headers lack: the two format-type GUIDs of WM_MEDIA_TYPE, the video
// media-properties interface and two ASF results. Self-contained; include it after <wmsdk.h>.

#include <windows.h>
#include <wmsdk.h>

/// WM_MEDIA_TYPE::formattype when pbFormat points to a WAVEFORMATEX.
EXTERN_GUID(WMFORMAT_WaveFormatEx, 0x05589f81, 0xc356, 0x11ce, 0xbf, 0x01, 0x00, 0xaa, 0x00, 0x55, 0x59,
            0x5a);
/// WM_MEDIA_TYPE::formattype when pbFormat points to a VIDEOINFOHEADER.
EXTERN_GUID(WMFORMAT_VideoInfo, 0x05589f80, 0xc356, 0x11ce, 0xbf, 0x01, 0x00, 0xaa, 0x00, 0x55, 0x59, 0x5a);

#ifndef __IWMVideoMediaProps_INTERFACE_DEFINED__
#define __IWMVideoMediaProps_INTERFACE_DEFINED__
/// The media properties of a video stream: key-frame spacing in 100-ns units, quality 0 to 100.
MIDL_INTERFACE("96406bcf-2b2b-11d3-b36b-00c04f6108ff")
IWMVideoMediaProps : public IWMMediaProps {
    virtual HRESULT STDMETHODCALLTYPE GetMaxKeyFrameSpacing(LONGLONG * spacing) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMaxKeyFrameSpacing(LONGLONG spacing) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetQuality(DWORD * quality) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetQuality(DWORD quality) = 0;
};
__CRT_UUID_DECL(IWMVideoMediaProps, 0x96406bcf, 0x2b2b, 0x11d3, 0xb3, 0x6b, 0x00, 0xc0, 0x4f, 0x61, 0x08,
                0xff)
#endif

#ifndef ASF_E_BUFFERTOOSMALL
/// A caller's buffer is too small; the length argument now holds the size needed.
#define ASF_E_BUFFERTOOSMALL _HRESULT_TYPEDEF_(0xC00D07D1L)
#endif
#ifndef ASF_E_NOTFOUND
/// The header has no such attribute (or no such item).
#define ASF_E_NOTFOUND _HRESULT_TYPEDEF_(0xC00D07F0L)
#endif
