#include "vora/streams/CCachedMemoryBlock.h"

#include <cstring>
#include <typeinfo>
#include <utility>

#include "vora/core/atomics.h"
#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/streams/CMemoryManager.h"

namespace vora {

CCachedMemoryBlock::CCachedMemoryBlock(const P<CMemoryManager>& manager, int size, int bucket)
    : bucket_(bucket), manager_(manager) {
    capacity_ = 2 << bucket;
    data_ = new unsigned char[static_cast<std::size_t>(capacity_)];
    size_ = size;
}

CCachedMemoryBlock::~CCachedMemoryBlock() {
    delete[] data_;
}

void CCachedMemoryBlock::release() const noexcept {
    if (atomicDecrement(count_)) return;
    if (manager_) {
        manager_->returnBlock(const_cast<CCachedMemoryBlock*>(this));
        return;
    }
    count_.store(destroyedCount);
    destroy();
}

void CCachedMemoryBlock::setManager(CMemoryManager* manager) {
    manager_ = P<CMemoryManager>(manager);
}

void CCachedMemoryBlock::setCapacity(int capacity) {
    if (capacity < 0) refuse("capacity", "setCapacity");
    if (capacity <= capacity_) {
        if (capacity < size_) size_ = capacity;
        return;
    }
    const P<IMemoryBlock> other = manager_->getBlock(capacity);
    auto* const bigger = queryInterface<CCachedMemoryBlock>(other.get());
    if (!bigger) throw CCastError(other.get(), typeid(CCachedMemoryBlock));
    // The blocks trade buffers: this one takes the bigger, and the other carries the old one back to
    // the pool of its bucket when it is released on the way out.
    std::swap(data_, bigger->data_);
    std::swap(capacity_, bigger->capacity_);
    std::swap(bucket_, bigger->bucket_);
    bigger->size_ = size_;
    if (size_ > 0) std::memcpy(data_, bigger->data_, static_cast<std::size_t>(size_));
}

void CCachedMemoryBlock::assign(const void* data, int length) {
    if (length < 0) refuse("length", "assign");
    const std::ptrdiff_t offset = offsetOf(data);
    reserve(length);
    if (length > 0) std::memmove(data_, bytesAt(data, offset), static_cast<std::size_t>(length));
    size_ = length;
}

}  // namespace vora
