#pragma once

#include <windows.h>
#include <wmsdk.h>

#include <mutex>
#include <vector>

#include "CodecList.h"
#include "TComObject.h"

namespace zel2::standin {

/// The profile manager: empty profiles (IWMProfileManager) and the codec list with its formats
/// (IWMCodecInfo, IWMCodecInfo2 and IWMCodecInfo3). Codec and format indexes count from 0 within a
/// major type (CodecList.cpp has the list). The enumeration settings belong to this object: a codec
/// with VBR lists its quality-based formats while "_VBRENABLED" is TRUE, its constant-rate ones
/// otherwise. Stored profiles, system profiles and codec properties are not offered (E_NOTIMPL).
///
/// Results: E_INVALIDARG for a major type without codecs, a codec or format that does not exist, and
/// a setting of the wrong type or size; NS_E_UNSUPPORTED_PROPERTY for "_VBRENABLED" on a codec
/// without VBR and for settings other than "_VBRENABLED" and "_PASSESUSED" (1 or 2). Every call takes
/// the object's lock, so any thread may use it.
class CProfileManager final : public TComObject<IWMProfileManager, IWMCodecInfo3> {
public:
    CProfileManager();

    // IWMProfileManager
    /// WMT_VER_8_0 and WMT_VER_9_0; other versions are E_INVALIDARG.
    HRESULT STDMETHODCALLTYPE CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile) override;
    HRESULT STDMETHODCALLTYPE LoadProfileByID(REFGUID, IWMProfile**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LoadProfileByData(const WCHAR*, IWMProfile**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SaveProfile(IWMProfile*, WCHAR*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSystemProfileCount(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LoadSystemProfile(DWORD, IWMProfile**) override { return E_NOTIMPL; }

    // IWMCodecInfo
    HRESULT STDMETHODCALLTYPE GetCodecInfoCount(REFGUID type, DWORD* count) override;
    HRESULT STDMETHODCALLTYPE GetCodecFormatCount(REFGUID type, DWORD codec, DWORD* count) override;
    /// A new stream configuration of the format, stream number 0, not part of any profile.
    HRESULT STDMETHODCALLTYPE GetCodecFormat(REFGUID type, DWORD codec, DWORD format,
                                             IWMStreamConfig** config) override;
    // IWMCodecInfo2: text as the runtime's two-step getters give it (length with the zero first).
    HRESULT STDMETHODCALLTYPE GetCodecName(REFGUID type, DWORD codec, WCHAR* name, DWORD* length) override;
    /// config may be null; it is given only when the description is (or only its length is asked).
    HRESULT STDMETHODCALLTYPE GetCodecFormatDesc(REFGUID type, DWORD codec, DWORD format,
                                                 IWMStreamConfig** config, WCHAR* description,
                                                 DWORD* length) override;
    // IWMCodecInfo3
    HRESULT STDMETHODCALLTYPE GetCodecFormatProp(REFGUID, DWORD, DWORD, const WCHAR*, WMT_ATTR_DATATYPE*,
                                                 BYTE*, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetCodecProp(REFGUID, DWORD, const WCHAR*, WMT_ATTR_DATATYPE*, BYTE*,
                                           DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetCodecEnumerationSetting(REFGUID type, DWORD codec, const WCHAR* name,
                                                         WMT_ATTR_DATATYPE valueType, const BYTE* value,
                                                         DWORD size) override;
    HRESULT STDMETHODCALLTYPE GetCodecEnumerationSetting(REFGUID, DWORD, const WCHAR*, WMT_ATTR_DATATYPE*,
                                                         BYTE*, DWORD*) override {
        return E_NOTIMPL;
    }

private:
    struct Enumeration {
        bool vbr = false;
        DWORD passes = 1;
    };

    void* findInterface(REFIID iid) override {
        return answer<IWMProfileManager, IWMCodecInfo3, IWMCodecInfo2, IWMCodecInfo>(iid);
    }
    /// The codec and its enumeration setting; null when the type has no such codec.
    const Codec* find(REFGUID type, DWORD codec, Enumeration** settings);
    /// The listed format, or null; the caller holds the lock.
    const CodecFormat* findFormat(REFGUID type, DWORD codec, DWORD format);

    std::mutex mutex_;
    std::vector<Enumeration> audio_;
    std::vector<Enumeration> video_;
};

}  // namespace zel2::standin
