#pragma once

#include <windows.h>
#include <wmsdk.h>

#include <mutex>

#include "CMediaType.h"
#include "TComObject.h"

namespace zel2::standin {

/// The format a caller hands to one input of a writer, as IWMInputMediaProps (and IWMMediaProps): a
/// copy of the input's format when the writer gave it out. SetMediaType takes any type of the
/// input's major type; the writer judges it at SetInputProps. Names are not offered (E_NOTIMPL).
/// Every call takes the object's lock, so any thread may use it.
class CInputMediaProps final : public TComObject<IWMInputMediaProps> {
public:
    explicit CInputMediaProps(CMediaType type);

    /// The stand-in's own properties behind a caller's pointer; null for any other object.
    static CInputMediaProps* from(IWMInputMediaProps* props);
    CMediaType mediaType();

    HRESULT STDMETHODCALLTYPE GetType(GUID* type) override;
    HRESULT STDMETHODCALLTYPE GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override;
    /// E_INVALIDARG for another major type than the input's.
    HRESULT STDMETHODCALLTYPE SetMediaType(WM_MEDIA_TYPE* type) override;
    HRESULT STDMETHODCALLTYPE GetConnectionName(WCHAR*, WORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetGroupName(WCHAR*, WORD*) override { return E_NOTIMPL; }

private:
    void* findInterface(REFIID iid) override { return answer<IWMInputMediaProps, IWMMediaProps>(iid); }

    const GUID major_;
    std::mutex mutex_;
    CMediaType type_;
};

}  // namespace zel2::standin
