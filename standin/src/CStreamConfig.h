#pragma once

#include <windows.h>
#include <wmsdk.h>

#include <mutex>
#include <string>
#include <vector>

#include "CMediaType.h"
#include "TComObject.h"
#include "zel2_standin/sdkAdditions.h"

namespace zel2::standin {

/// A named value of a stream's property vault, its bytes as the caller gave them.
struct StreamProperty {
    std::wstring name;
    WMT_ATTR_DATATYPE type;
    std::vector<BYTE> value;
};

/// What a stream configuration holds. Profiles and writers keep copies of it, so that a caller's
/// configuration object never changes what they hold.
struct StreamSettings {
    GUID type{};  // WMMEDIATYPE_Audio or WMMEDIATYPE_Video
    WORD number = 0;
    DWORD bitrate = 0;
    DWORD bufferWindow = 0;  // milliseconds
    CMediaType mediaType;    // empty until given
    LONGLONG keyFrameSpacing = 0;
    DWORD quality = 0;
    std::vector<StreamProperty> properties;  // in the order first set

    /// The property of that name, null when it was never set.
    const StreamProperty* property(const wchar_t* name) const;
    /// A BOOL or DWORD property as a number, fallback when it is not set or is of another size.
    DWORD number32(const wchar_t* name, DWORD fallback) const;
};

/// One stream as IWMStreamConfig, with its media type (IWMMediaProps; IWMVideoMediaProps for video
/// streams) and its property vault (IWMPropertyVault). It owns its settings: a reader or a codec list
/// hands out a snapshot, and a profile copies the settings when the stream is added. Stream names are
/// not offered (E_NOTIMPL). Every call takes the object's lock, so any thread may use it.
class CStreamConfig final : public TComObject<IWMStreamConfig, IWMVideoMediaProps, IWMPropertyVault> {
public:
    explicit CStreamConfig(StreamSettings settings);

    /// The stand-in's own configuration behind a caller's pointer; null for any other object.
    static CStreamConfig* from(IWMStreamConfig* config);
    StreamSettings settings();

    // IWMStreamConfig
    HRESULT STDMETHODCALLTYPE GetStreamType(GUID* type) override;
    HRESULT STDMETHODCALLTYPE GetStreamNumber(WORD* number) override;
    /// Stream numbers run from 1 to 63; others fail with E_INVALIDARG.
    HRESULT STDMETHODCALLTYPE SetStreamNumber(WORD number) override;
    HRESULT STDMETHODCALLTYPE GetStreamName(WCHAR*, WORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStreamName(LPCWSTR_WMSDK_TYPE_SAFE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetConnectionName(WCHAR*, WORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetConnectionName(LPCWSTR_WMSDK_TYPE_SAFE) override { return E_NOTIMPL; }
    /// Bits per second.
    HRESULT STDMETHODCALLTYPE GetBitrate(DWORD* bitrate) override;
    HRESULT STDMETHODCALLTYPE SetBitrate(DWORD bitrate) override;
    /// Milliseconds.
    HRESULT STDMETHODCALLTYPE GetBufferWindow(DWORD* window) override;
    HRESULT STDMETHODCALLTYPE SetBufferWindow(DWORD window) override;

    // IWMMediaProps
    HRESULT STDMETHODCALLTYPE GetType(GUID* type) override;
    /// NS_E_NOT_CONFIGURED while no media type was given.
    HRESULT STDMETHODCALLTYPE GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override;
    /// Copies the type; its major type must be the stream's (E_INVALIDARG otherwise).
    HRESULT STDMETHODCALLTYPE SetMediaType(WM_MEDIA_TYPE* type) override;

    // IWMVideoMediaProps (video streams only): spacing in 100-ns units, quality 0 to 100.
    HRESULT STDMETHODCALLTYPE GetMaxKeyFrameSpacing(LONGLONG* spacing) override;
    HRESULT STDMETHODCALLTYPE SetMaxKeyFrameSpacing(LONGLONG spacing) override;
    HRESULT STDMETHODCALLTYPE GetQuality(DWORD* quality) override;
    HRESULT STDMETHODCALLTYPE SetQuality(DWORD quality) override;

    // IWMPropertyVault: any name; BOOL and DWORD values must be 4 bytes, QWORD values 8.
    HRESULT STDMETHODCALLTYPE GetPropertyCount(DWORD* count) override;
    /// With a null value, *size receives the bytes needed; a too-small buffer fails with
    /// ASF_E_BUFFERTOOSMALL. A name never set is NS_E_UNSUPPORTED_PROPERTY.
    HRESULT STDMETHODCALLTYPE GetPropertyByName(const WCHAR* name, WMT_ATTR_DATATYPE* type, BYTE* value,
                                                DWORD* size) override;
    HRESULT STDMETHODCALLTYPE SetProperty(const WCHAR* name, WMT_ATTR_DATATYPE type, BYTE* value,
                                          DWORD size) override;
    HRESULT STDMETHODCALLTYPE GetPropertyByIndex(DWORD, WCHAR*, DWORD*, WMT_ATTR_DATATYPE*, BYTE*,
                                                 DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CopyPropertiesFrom(IWMPropertyVault*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clear() override { return E_NOTIMPL; }

private:
    void* findInterface(REFIID iid) override;

    std::mutex mutex_;
    StreamSettings settings_;
};

}  // namespace zel2::standin
