#pragma once

#include <windows.h>
#include <wmsdk.h>

#include "CMediaType.h"
#include "TComObject.h"

namespace zel2::standin {

/// The format a reader's output delivers, as IWMOutputMediaProps (and IWMMediaProps). A snapshot:
/// it does not follow the reader, and changing it is not offered (SetMediaType is E_NOTIMPL).
/// Immutable, so any thread may use it.
class COutputMediaProps final : public TComObject<IWMOutputMediaProps> {
public:
    explicit COutputMediaProps(CMediaType type);

    HRESULT STDMETHODCALLTYPE GetType(GUID* type) override;
    HRESULT STDMETHODCALLTYPE GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override;
    HRESULT STDMETHODCALLTYPE SetMediaType(WM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetStreamGroupName(WCHAR*, WORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetConnectionName(WCHAR*, WORD*) override { return E_NOTIMPL; }

private:
    void* findInterface(REFIID iid) override { return answer<IWMOutputMediaProps, IWMMediaProps>(iid); }

    const CMediaType type_;
};

}  // namespace zel2::standin
