#pragma once

#include <atomic>

#include "vora/core/P.h"
#include "vora/streams/ISeekableStream.h"
#include "zel2/wmf/wmRuntime.h"

namespace zel2::wmf {

/// A COM IStream over a library stream, so that the Windows Media reader reads a file through the
/// stream manager rather than opening it itself. It serves reading, seeking and the size; writing
/// and the other operations answer E_NOTIMPL. No exception leaves it: a failing library stream
/// gives a failing HRESULT. The last Release closes the library stream (unless something closed it
/// already), so the file stays open exactly as long as a holder needs it.
class CIStreamWrapper final : public IStream {
public:
    /// The wrapper takes a reference on the stream; the creator holds the first COM reference.
    explicit CIStreamWrapper(vora::P<vora::ISeekableInStream> stream);
    CIStreamWrapper(const CIStreamWrapper&) = delete;
    CIStreamWrapper& operator=(const CIStreamWrapper&) = delete;

    /// Hands out no interface: the reader holds the wrapper through the IStream it was given.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    /// S_OK with the count read, which is 0 at the end; STG_E_READFAULT when the stream fails.
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG length, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG length, ULONG* written) override;
    /// An unknown origin moves nothing and still reports the position; STG_E_SEEKERROR when the
    /// stream fails.
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER length, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER length, DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER length, DWORD type) override;
    /// The type and the size; every other field is zero and no name is allocated.
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override;

private:
    ~CIStreamWrapper();

    vora::P<vora::ISeekableInStream> stream_;
    std::atomic<LONG> count_{1};
};

}  // namespace zel2::wmf
