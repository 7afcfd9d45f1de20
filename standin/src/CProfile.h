#pragma once

#include <windows.h>
#include <wmsdk.h>

#include <mutex>
#include <string>
#include <vector>

#include "CStreamConfig.h"
#include "TComObject.h"

namespace zel2::standin {

/// What a profile holds; a writer copies it at SetProfile.
struct ProfileSettings {
    WMT_VERSION version = WMT_VER_9_0;
    std::wstring name;
    std::wstring description;
    std::vector<StreamSettings> streams;  // in the order added
};

/// A profile that the profile manager made empty: a name, a description and streams. AddStream and
/// ReconfigStream copy the caller's configuration (made by the stand-in: CreateNewStream, the codec
/// list or GetStream; any other object is E_INVALIDARG); GetStream hands out copies, so changing one
/// changes the profile only through ReconfigStream. Stream removal and mutual exclusion are not
/// offered (E_NOTIMPL).
///
/// Results: NS_E_INVALID_STREAM for AddStream of a stream number that is 0 or already in the profile,
/// and for ReconfigStream or GetStreamByNumber of a number that is not; E_INVALIDARG for an index
/// beyond the streams and for CreateNewStream of a type other than audio or video. Every call takes
/// the object's lock, so any thread may use it.
class CProfile final : public TComObject<IWMProfile> {
public:
    explicit CProfile(WMT_VERSION version);

    /// The stand-in's own profile behind a caller's pointer; null for any other object.
    static CProfile* from(IWMProfile* profile);
    ProfileSettings settings();

    HRESULT STDMETHODCALLTYPE GetVersion(WMT_VERSION* version) override;
    HRESULT STDMETHODCALLTYPE GetName(WCHAR* name, DWORD* length) override;
    HRESULT STDMETHODCALLTYPE SetName(const WCHAR* name) override;
    HRESULT STDMETHODCALLTYPE GetDescription(WCHAR* description, DWORD* length) override;
    HRESULT STDMETHODCALLTYPE SetDescription(const WCHAR* description) override;
    HRESULT STDMETHODCALLTYPE GetStreamCount(DWORD* count) override;
    HRESULT STDMETHODCALLTYPE GetStream(DWORD index, IWMStreamConfig** config) override;
    HRESULT STDMETHODCALLTYPE GetStreamByNumber(WORD number, IWMStreamConfig** config) override;
    HRESULT STDMETHODCALLTYPE RemoveStream(IWMStreamConfig*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveStreamByNumber(WORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddStream(IWMStreamConfig* config) override;
    HRESULT STDMETHODCALLTYPE ReconfigStream(IWMStreamConfig* config) override;
    /// A new stream of the type with the lowest stream number the profile does not use yet and no
    /// media type; it joins the profile by AddStream.
    HRESULT STDMETHODCALLTYPE CreateNewStream(REFGUID type, IWMStreamConfig** config) override;
    HRESULT STDMETHODCALLTYPE GetMutualExclusionCount(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMutualExclusion(DWORD, IWMMutualExclusion**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveMutualExclusion(IWMMutualExclusion*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddMutualExclusion(IWMMutualExclusion*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateNewMutualExclusion(IWMMutualExclusion**) override { return E_NOTIMPL; }

private:
    StreamSettings* findStream(WORD number);
    HRESULT setText(const char* method, std::wstring& field, const WCHAR* text);

    std::mutex mutex_;
    ProfileSettings settings_;
};

}  // namespace zel2::standin
