#pragma once

#include <windows.h>
#include <wmsdk.h>

#include <atomic>

#include "TComObject.h"

namespace zel2::standin {

/// One stream of a profile as IWMStreamConfig: its type, number, bit rate and buffer window. A reader
/// hands out a snapshot of its stream; setting a field changes the snapshot only. Fields are atomic,
/// so any thread may use it. Names are not offered (E_NOTIMPL).
class CStreamConfig final : public TComObject<IWMStreamConfig> {
public:
    CStreamConfig(const GUID& type, WORD number, DWORD bitrate, DWORD bufferWindow);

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

private:
    const GUID type_;
    std::atomic<WORD> number_;
    std::atomic<DWORD> bitrate_;
    std::atomic<DWORD> bufferWindow_;
};

}  // namespace zel2::standin
