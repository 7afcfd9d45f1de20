/*
 * Presents a picture's pixels as an INSSBuffer with rows in bottom-up order. The constructor keeps
 * a picture that is already bottom-up, or copies its rows in reverse into a new block. The buffer
 * methods then hand out that block's address and size, and the object deletes itself when its
 * reference count reaches zero.
 */
#include "zel2/wmf/CZelInsBuffer.h"

#include <cstdint>
#include <cstring>

#include "vora/core/errors.h"
#include "zel2/common/CRGBPicture.h"

namespace zel2::wmf {

namespace {

constexpr int pixelBytes = 4;

vora::P<vora::IMemoryBlock> wholeBlock(common::IZELPicture& picture) {
    vora::P<vora::IMemoryBlock> block = picture.getPlane(0, 0, 0, picture.getWidth(), picture.getHeight());
    // Widening before the multiplication keeps large sizes from overflowing int: 40000 by 20000
    // pixels need 3,200,000,000 bytes.
    const std::int64_t bytes = std::int64_t{picture.getWidth()} * picture.getHeight() * pixelBytes;
    if (!block || picture.getWidth() < 0 || picture.getHeight() < 0 || block->getSize() < bytes)
        throw vora::CInvalidArgError("picture", "CZelInsBuffer::CZelInsBuffer", nullptr, nullptr);
    return block;
}

}  // namespace

CZelInsBuffer::CZelInsBuffer(common::IZELHost* host, common::IZELPicture* picture) {
    if (picture->isBottomUp()) {
        picture_ = picture;
        block_ = wholeBlock(*picture);
        return;
    }
    const vora::P<vora::IMemoryBlock> source = wholeBlock(*picture);
    const int width = picture->getWidth();
    const int height = picture->getHeight();
    const vora::P<vora::IMemoryManager> memory = host->getMemoryManager();
    vora::P<vora::IMemoryBlock> flipped = memory->getBlock(source->getSize());
    const std::size_t rowBytes = static_cast<std::size_t>(width) * pixelBytes;
    const auto* from = static_cast<const unsigned char*>(source->getData());
    auto* to = static_cast<unsigned char*>(flipped->getData());
    // Rows are packed without padding. With height 3, rows 0, 1 and 2 of the copy come from source
    // rows 2, 1 and 0.
    for (int k = 0; k < height; ++k)
        std::memcpy(to + k * rowBytes, from + (height - 1 - k) * rowBytes, rowBytes);
    picture_ =
        vora::newObject<common::CRGBPicture>(memory.get(), picture->getTime(), flipped, width, height, true);
    // The move comes last because the new picture is built on the same block.
    block_ = std::move(flipped);
}

HRESULT CZelInsBuffer::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_INVALIDARG;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(INSSBuffer)) {
        *object = static_cast<INSSBuffer*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CZelInsBuffer::AddRef() {
    return static_cast<ULONG>(++count_);
}

ULONG CZelInsBuffer::Release() {
    // The local copy supplies the return value, since count_ no longer exists after the delete.
    const LONG count = --count_;
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

// Reports the whole block's size, which may exceed width * height * 4.
HRESULT CZelInsBuffer::GetLength(DWORD* length) {
    if (!length) return E_POINTER;
    *length = static_cast<DWORD>(block_->getSize());
    return S_OK;
}

HRESULT CZelInsBuffer::SetLength(DWORD) {
    return E_NOTIMPL;
}

HRESULT CZelInsBuffer::GetMaxLength(DWORD* length) {
    return GetLength(length);
}

HRESULT CZelInsBuffer::GetBuffer(BYTE** buffer) {
    if (!buffer) return E_POINTER;
    *buffer = static_cast<BYTE*>(block_->getData());
    return S_OK;
}

HRESULT CZelInsBuffer::GetBufferAndLength(BYTE** buffer, DWORD* length) {
    if (!buffer || !length) return E_POINTER;
    // The result can be dropped: GetBuffer fails only on a null pointer, ruled out above.
    GetBuffer(buffer);
    return GetLength(length);
}

}  // namespace zel2::wmf
