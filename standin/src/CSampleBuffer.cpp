/*
 * Keeps a fixed block of bytes with an adjustable length that says how many of them count. Since
 * data_ is never resized, the pointers handed out stay valid as long as the object lives.
 */
#include "CSampleBuffer.h"

namespace zel2::standin {

namespace {
constexpr const char* kName = "INSSBuffer";
}

// length_ reads the size of the member data_, not of the moved-from parameter; this relies on
// data_ being declared before length_.
CSampleBuffer::CSampleBuffer(std::vector<BYTE> data)
    : TComObject(kName), data_(std::move(data)), length_(static_cast<DWORD>(data_.size())) {}

CSampleBuffer::CSampleBuffer(DWORD maxLength) : TComObject(kName), data_(maxLength), length_(0) {}

HRESULT CSampleBuffer::GetLength(DWORD* length) {
    return serveValue(kName, "GetLength", length, length_.load());
}

HRESULT CSampleBuffer::SetLength(DWORD length) {
    if (HRESULT failure = injectedFailure(kName, "SetLength"); FAILED(failure)) return failure;
    // The full size is allowed: with 16 bytes, 16 passes and 17 fails.
    if (length > data_.size()) return E_INVALIDARG;
    length_ = length;
    return S_OK;
}

HRESULT CSampleBuffer::GetMaxLength(DWORD* length) {
    return serveValue(kName, "GetMaxLength", length, static_cast<DWORD>(data_.size()));
}

HRESULT CSampleBuffer::GetBuffer(BYTE** buffer) {
    return serveValue(kName, "GetBuffer", buffer, data_.data());
}

HRESULT CSampleBuffer::GetBufferAndLength(BYTE** buffer, DWORD* length) {
    if (!buffer || !length) return E_POINTER;
    *buffer = nullptr;
    *length = 0;
    if (HRESULT failure = injectedFailure(kName, "GetBufferAndLength"); FAILED(failure)) return failure;
    *buffer = data_.data();
    *length = length_;
    return S_OK;
}

}  // namespace zel2::standin
