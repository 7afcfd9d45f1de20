#include "vora/streams/CMemoryBlock.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <typeinfo>

#include "vora/core/errors.h"
#include "vora/streams/IDataInStream.h"
#include "vora/streams/IDataOutStream.h"

namespace vora {

void CMemoryBlockBase::refuse(const char* argument, const char* method) const {
    throw CInvalidArgError(argument, method, this, nullptr);
}

std::ptrdiff_t CMemoryBlockBase::offsetOf(const void* p) const {
    const auto* byte = static_cast<const unsigned char*>(p);
    const std::less<const unsigned char*> before;
    if (!data_ || before(byte, data_) || !before(byte, data_ + size_)) return -1;
    return byte - data_;
}

void CMemoryBlockBase::reserve(int n) {
    if (n < 0) refuse("n", "reserve");
    if (capacity_ < n) setCapacity(n);
}

void CMemoryBlockBase::setSize(int size) {
    if (size < 0) refuse("size", "setSize");
    reserve(size);
    size_ = size;
}

void CMemoryBlockBase::fill(int byte) {
    makeOwned();
    if (size_ > 0) std::memset(data_, byte & 0xFF, static_cast<std::size_t>(size_));
}

int CMemoryBlockBase::compare(const IMemoryBlock* other) const {
    if (!other) refuse("other", "compare");
    const int otherSize = other->getSize();
    if (size_ != otherSize) return size_ - otherSize;
    if (size_ == 0) return 0;
    const int order = std::memcmp(data_, other->getData(), static_cast<std::size_t>(size_));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool CMemoryBlockBase::startsWith(const IMemoryBlock* other) const {
    if (!other) refuse("other", "startsWith");
    const int otherSize = other->getSize();
    if (size_ < otherSize) return false;
    return otherSize == 0 || std::memcmp(data_, other->getData(), static_cast<std::size_t>(otherSize)) == 0;
}

void CMemoryBlockBase::remove(int position, int count) {
    if (position < 0 || position > size_) refuse("position", "remove");
    if (count < 0 || count > size_ - position) refuse("count", "remove");
    makeOwned();
    const int tail = size_ - position - count;
    if (tail > 0) std::memmove(data_ + position, data_ + position + count, static_cast<std::size_t>(tail));
    setSize(size_ - count);
}

void CMemoryBlockBase::append(const IMemoryBlock* other) {
    if (!other) refuse("other", "append");
    append(other->getData(), other->getSize());
}

void CMemoryBlockBase::append(const void* data, int length) {
    if (length < 0 || length > INT_MAX - size_) refuse("length", "append");
    if (length == 0) return;
    // Taken first: appending the block to itself reads from the buffer that growing replaces.
    const std::ptrdiff_t offset = offsetOf(data);
    const int oldSize = size_;
    makeOwned();
    setSize(oldSize + length);
    std::memmove(data_ + oldSize, bytesAt(data, offset), static_cast<std::size_t>(length));
}

void CMemoryBlockBase::serialize(IDataOutStream* out) {
    out->writeSize(size_);
    out->write(data_, size_);
}

bool CMemoryBlockBase::deserialize(IDataInStream* in) {
    const int size = in->readSize();
    if (size < 0) return false;
    makeOwned();
    try {
        setSize(size);
    } catch (const std::bad_alloc&) {
        // A damaged size that the heap cannot give, in a stream that does not hold that much,
        // fails as any short stream does; only a size the stream could fill is the heap's failure.
        const std::int64_t total = in->getSize();
        if (total >= 0 && total - in->getPosition() < size) throw CEndOfStreamError();
        throw;
    }
    in->readFully(data_, size);
    return true;
}

CMemoryBlock::CMemoryBlock(int length, const void* initialBytes) {
    if (length < 0) throw CInvalidArgError("length", "CMemoryBlock", nullptr, &typeid(CMemoryBlock));
    if (length == 0) return;
    data_ = new unsigned char[static_cast<std::size_t>(length)];
    capacity_ = size_ = length;
    if (initialBytes) std::memcpy(data_, initialBytes, static_cast<std::size_t>(length));
}

CMemoryBlock::CMemoryBlock(void* bytes, int size, IBase* keeper) : attached_(keeper), owned_(false) {
    data_ = static_cast<unsigned char*>(bytes);
    capacity_ = size_ = size;
}

CMemoryBlock::~CMemoryBlock() {
    if (owned_) delete[] data_;
}

P<CMemoryBlock> CMemoryBlock::borrow(void* bytes, int size, IBase* keeper) {
    if (size < 0 || (!bytes && size > 0))
        throw CInvalidArgError("size", "borrow", nullptr, &typeid(CMemoryBlock));
    return P<CMemoryBlock>(new CMemoryBlock(bytes, size, keeper), adoptReference);
}

void CMemoryBlock::setCapacity(int capacity) {
    if (capacity < 0) refuse("capacity", "setCapacity");
    std::unique_ptr<unsigned char[]> fresh(
        capacity > 0 ? new unsigned char[static_cast<std::size_t>(capacity)] : nullptr);
    const int kept = std::min(size_, capacity);
    if (kept > 0) std::memcpy(fresh.get(), data_, static_cast<std::size_t>(kept));
    if (owned_) delete[] data_;
    data_ = fresh.release();
    capacity_ = capacity;
    size_ = kept;
    owned_ = true;
    // Last: the attached object may be what keeps the borrowed bytes alive.
    attached_.reset();
}

void CMemoryBlock::assign(const void* data, int length) {
    if (length < 0) refuse("length", "assign");
    const std::ptrdiff_t offset = offsetOf(data);
    makeOwned();
    setSize(length);
    if (length > 0) std::memmove(data_, bytesAt(data, offset), static_cast<std::size_t>(length));
}

void CMemoryBlock::makeOwned() {
    if (!owned_) setCapacity(capacity_);
}

}  // namespace vora
