/*
 * Presents a vora seekable stream as a COM IStream, so that a COM reader can take a file's bytes
 * from it. Read, Seek and Stat forward to the stream and turn its exceptions into failure codes,
 * because a COM caller expects an HRESULT and no C++ exception. Writing, copying, locking and
 * cloning are refused. The object lives by its reference count, and its end closes the stream if
 * that is still open.
 */
#include "zel2/wmf/CIStreamWrapper.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace zel2::wmf {

CIStreamWrapper::CIStreamWrapper(vora::P<vora::ISeekableInStream> stream) : stream_(std::move(stream)) {}

CIStreamWrapper::~CIStreamWrapper() {
    try {
        if (stream_ && !stream_->isClosed()) stream_->close();
    } catch (...) {
        // A stream that fails to close has nothing more to give; the reference still goes.
    }
}

HRESULT CIStreamWrapper::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CIStreamWrapper::AddRef() {
    return static_cast<ULONG>(++count_);
}

ULONG CIStreamWrapper::Release() {
    // The new count is kept in a local because count_ is gone with the object after the delete.
    const LONG count = --count_;
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

HRESULT CIStreamWrapper::Read(void* buffer, ULONG length, ULONG* read) {
    if (read) *read = 0;
    if (!buffer && length > 0) return STG_E_INVALIDPOINTER;
    try {
        // The stream takes an int, so a request of 3,000,000,000 bytes asks for 2,147,483,647
        // instead of a negative count. A short count is still S_OK; the caller must look at *read.
        const int count = stream_->read(buffer, static_cast<int>(std::min<ULONG>(length, INT_MAX)));
        if (count < 0) return STG_E_READFAULT;
        if (read) *read = static_cast<ULONG>(count);
        return S_OK;
    } catch (...) {
        return STG_E_READFAULT;
    }
}

HRESULT CIStreamWrapper::Write(const void*, ULONG, ULONG*) {
    return E_NOTIMPL;
}

HRESULT CIStreamWrapper::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    try {
        switch (origin) {
            case STREAM_SEEK_SET:
                stream_->seek(move.QuadPart);
                break;
            case STREAM_SEEK_CUR:
                stream_->seekRelative(move.QuadPart);
                break;
            case STREAM_SEEK_END:
                stream_->seekFromEnd(move.QuadPart);
                break;
            default:
                break;  // meant: an unknown origin moves nothing
        }
        // Asked after the move, so a move of 0 from STREAM_SEEK_CUR simply reports the current
        // position.
        if (position) position->QuadPart = static_cast<ULONGLONG>(stream_->getPosition());
        return S_OK;
    } catch (...) {
        return STG_E_SEEKERROR;
    }
}

HRESULT CIStreamWrapper::SetSize(ULARGE_INTEGER) {
    return E_NOTIMPL;
}

HRESULT CIStreamWrapper::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) {
    return E_NOTIMPL;
}

HRESULT CIStreamWrapper::Commit(DWORD) {
    return E_NOTIMPL;
}

HRESULT CIStreamWrapper::Revert() {
    return E_NOTIMPL;
}

HRESULT CIStreamWrapper::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return E_NOTIMPL;
}

HRESULT CIStreamWrapper::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return E_NOTIMPL;
}

HRESULT CIStreamWrapper::Stat(STATSTG* stat, DWORD) {
    if (!stat) return STG_E_INVALIDPOINTER;
    // Clearing first leaves pwcsName null, whatever the ignored flags ask for.
    std::memset(stat, 0, sizeof *stat);
    try {
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = static_cast<ULONGLONG>(stream_->getSize());
        return S_OK;
    } catch (...) {
        // The type is already set when getSize throws; clearing again keeps a failed call from
        // handing out a half-filled structure.
        std::memset(stat, 0, sizeof *stat);
        return E_FAIL;
    }
}

HRESULT CIStreamWrapper::Clone(IStream** clone) {
    if (clone) *clone = nullptr;
    return E_NOTIMPL;
}

}  // namespace zel2::wmf
