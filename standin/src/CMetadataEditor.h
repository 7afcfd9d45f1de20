#pragma once

#include <windows.h>
#include <wmsdk.h>

#include <mutex>

#include "TComObject.h"

namespace zel2::standin {

/// The metadata editor: IWMMetadataEditor, with IWMHeaderInfo, IWMHeaderInfo2 and IWMHeaderInfo3
/// by QueryInterface. It reads the header at Open and keeps what it needs, not the file. Attributes
/// served: "Duration" on stream 0 (WMT_TYPE_QWORD, 100-ns units). Nothing is written: Flush has
/// nothing to do. Results: NS_E_FILE_NOT_FOUND or NS_E_UNRECOGNIZED_STREAM_TYPE from Open,
/// NS_E_INVALID_REQUEST when closed, ASF_E_NOTFOUND for an attribute it does not have,
/// ASF_E_BUFFERTOOSMALL for a value that does not fit. Every call takes the editor's lock.
class CMetadataEditor final : public TComObject<IWMMetadataEditor, IWMHeaderInfo3> {
public:
    CMetadataEditor();

    // IWMMetadataEditor
    /// A Windows path; opening again replaces what the last opening read.
    HRESULT STDMETHODCALLTYPE Open(const WCHAR* path) override;
    HRESULT STDMETHODCALLTYPE Close() override;
    HRESULT STDMETHODCALLTYPE Flush() override;

    // IWMHeaderInfo
    HRESULT STDMETHODCALLTYPE GetAttributeCount(WORD, WORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAttributeByIndex(WORD, WORD*, WCHAR*, WORD*, WMT_ATTR_DATATYPE*, BYTE*,
                                                  WORD*) override {
        return E_NOTIMPL;
    }
    /// With a null value, sets *length to the size of the value.
    HRESULT STDMETHODCALLTYPE GetAttributeByName(WORD* streamNumber, LPCWSTR name, WMT_ATTR_DATATYPE* type,
                                                 BYTE* value, WORD* length) override;
    HRESULT STDMETHODCALLTYPE SetAttribute(WORD, LPCWSTR, WMT_ATTR_DATATYPE, const BYTE*, WORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetMarkerCount(WORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMarker(WORD, WCHAR*, WORD*, QWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddMarker(LPCWSTR_WMSDK_TYPE_SAFE, QWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveMarker(WORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetScriptCount(WORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetScript(WORD, WCHAR*, WORD*, WCHAR*, WORD*, QWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE AddScript(LPCWSTR_WMSDK_TYPE_SAFE, LPCWSTR_WMSDK_TYPE_SAFE, QWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RemoveScript(WORD) override { return E_NOTIMPL; }

    // IWMHeaderInfo2
    HRESULT STDMETHODCALLTYPE GetCodecInfoCount(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCodecInfo(DWORD, WORD*, WCHAR*, WORD*, WCHAR*, WMT_CODEC_INFO_TYPE*, WORD*,
                                           BYTE*) override {
        return E_NOTIMPL;
    }

    // IWMHeaderInfo3
    HRESULT STDMETHODCALLTYPE GetAttributeCountEx(WORD, WORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAttributeIndices(WORD, LPCWSTR, WORD*, WORD*, WORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetAttributeByIndexEx(WORD, WORD, LPWSTR, WORD*, WMT_ATTR_DATATYPE*, WORD*,
                                                    BYTE*, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ModifyAttribute(WORD, WORD, WMT_ATTR_DATATYPE, WORD, const BYTE*,
                                              DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE AddAttribute(WORD, LPCWSTR, WORD*, WMT_ATTR_DATATYPE, WORD, const BYTE*,
                                           DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteAttribute(WORD, WORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddCodecInfo(LPCWSTR_WMSDK_TYPE_SAFE, LPCWSTR_WMSDK_TYPE_SAFE,
                                           WMT_CODEC_INFO_TYPE, WORD, BYTE*) override {
        return E_NOTIMPL;
    }

private:
    void* findInterface(REFIID iid) override {
        return answer<IWMMetadataEditor, IWMHeaderInfo3, IWMHeaderInfo2, IWMHeaderInfo>(iid);
    }

    std::mutex mutex_;
    bool open_ = false;
    QWORD duration_ = 0;  // 100-ns units
};

}  // namespace zel2::standin
