#pragma once

#include <windows.h>
#include <wmsbuffer.h>

#include <atomic>
#include <vector>

#include "TComObject.h"

namespace zel2::standin {

/// INSSBuffer over memory of its own: a sample the reader hands out, or one a caller fills. The
/// memory never moves or grows; the length stays within it. The owner of the sample may use it
/// from any thread; the length is atomic, the bytes are the owner's to guard.
class CSampleBuffer final : public TComObject<INSSBuffer> {
public:
    /// Holds data, its whole size as the length.
    explicit CSampleBuffer(std::vector<BYTE> data);
    /// Room for maxLength bytes, with a length of 0.
    explicit CSampleBuffer(DWORD maxLength);

    HRESULT STDMETHODCALLTYPE GetLength(DWORD* length) override;
    /// Fails with E_INVALIDARG beyond the maximum length.
    HRESULT STDMETHODCALLTYPE SetLength(DWORD length) override;
    HRESULT STDMETHODCALLTYPE GetMaxLength(DWORD* length) override;
    HRESULT STDMETHODCALLTYPE GetBuffer(BYTE** buffer) override;
    HRESULT STDMETHODCALLTYPE GetBufferAndLength(BYTE** buffer, DWORD* length) override;

private:
    std::vector<BYTE> data_;
    std::atomic<DWORD> length_;
};

}  // namespace zel2::standin
