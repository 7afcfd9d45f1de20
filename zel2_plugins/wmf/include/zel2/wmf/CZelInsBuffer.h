#pragma once

#include <atomic>

#include "vora/core/P.h"
#include "vora/streams/IMemoryBlock.h"
#include "zel2/common/IZELHost.h"
#include "zel2/common/IZELPicture.h"
#include "zel2/wmf/wmRuntime.h"

namespace zel2::wmf {

/// One picture's pixels as a Windows Media sample. The runtime takes video bottom-up, so a
/// top-down picture is copied once with its rows reversed, into a block of the host's; a
/// bottom-up picture is lent without a copy and must not change while the writer holds the
/// buffer. References may be dropped on any thread.
class CZelInsBuffer final : public INSSBuffer {
public:
    /// The creator holds the first reference. A picture whose block is smaller than its size says
    /// is a vora::CInvalidArgError.
    CZelInsBuffer(common::IZELHost* host, common::IZELPicture* picture);
    CZelInsBuffer(const CZelInsBuffer&) = delete;
    CZelInsBuffer& operator=(const CZelInsBuffer&) = delete;

    /// IUnknown and INSSBuffer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    /// The whole block, always.
    HRESULT STDMETHODCALLTYPE GetLength(DWORD* length) override;
    /// E_NOTIMPL: the length is the picture's.
    HRESULT STDMETHODCALLTYPE SetLength(DWORD length) override;
    HRESULT STDMETHODCALLTYPE GetMaxLength(DWORD* length) override;
    HRESULT STDMETHODCALLTYPE GetBuffer(BYTE** buffer) override;
    HRESULT STDMETHODCALLTYPE GetBufferAndLength(BYTE** buffer, DWORD* length) override;

private:
    ~CZelInsBuffer() = default;

    vora::P<common::IZELPicture> picture_;
    vora::P<vora::IMemoryBlock> block_;
    std::atomic<LONG> count_{1};
};

}  // namespace zel2::wmf
