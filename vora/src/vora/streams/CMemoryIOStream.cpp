#include "vora/streams/CMemoryIOStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/uri/IURI.h"

namespace vora {

namespace {

constexpr std::int64_t largestBlockSize = std::numeric_limits<int>::max();

/// The error of a seek outside the stream, which names neither argument, method nor object.
CInvalidArgError outsideTheStream() {
    return CInvalidArgError(String(nullStringTag), String(nullStringTag), nullptr, nullptr);
}

void checkLength(int length, const IBase* stream) {
    if (length < 0) throw CInvalidArgError("length", String(nullStringTag), stream, nullptr);
}

}  // namespace

class CMemoryIOStream::CMarker final : public CObject, public virtual IMarker {
public:
    explicit CMarker(std::int64_t position) : position_(position) {}
    std::int64_t getPosition() override { return position_; }
    void invalidate() override {}

private:
    const std::int64_t position_;
};

CMemoryIOStream::CMemoryIOStream(IMemoryBlock* block, IURI* uri)
    : mutex_(createMutex()),
      block_(block ? P<IMemoryBlock>(block) : P<IMemoryBlock>(newObject<CMemoryBlock>(0, nullptr))),
      uri_(uri ? uri->clone() : P<IURI>()) {}

CMemoryIOStream::~CMemoryIOStream() = default;

void CMemoryIOStream::checkOpen() const {
    if (closed_) throw CStreamClosedError();
}

int CMemoryIOStream::available(int count) const {
    const std::int64_t left = std::max<std::int64_t>(block_->getSize() - position_, 0);
    return static_cast<int>(std::min<std::int64_t>(count, left));
}

std::int64_t CMemoryIOStream::getPosition() {
    const CMutexLock lock(mutex_);
    return position_;
}

std::int64_t CMemoryIOStream::getSize() {
    const CMutexLock lock(mutex_);
    return block_->getSize();
}

bool CMemoryIOStream::isClosed() {
    const CMutexLock lock(mutex_);
    return closed_;
}

void CMemoryIOStream::close() {
    const CMutexLock lock(mutex_);
    closed_ = true;
}

P<IURI> CMemoryIOStream::getURI() {
    const CMutexLock lock(mutex_);
    return uri_;
}

int CMemoryIOStream::read(void* buffer, int length) {
    const CMutexLock lock(mutex_);
    checkOpen();
    checkLength(length, this);
    const int count = available(length);
    if (count > 0)
        std::memcpy(buffer, static_cast<const unsigned char*>(block_->getData()) + position_, count);
    position_ += count;
    return count;
}

int CMemoryIOStream::readFully(void* buffer, int length) {
    if (read(buffer, length) != length) throw CEndOfStreamError();
    return length;
}

int CMemoryIOStream::skip(int count) {
    const CMutexLock lock(mutex_);
    checkOpen();
    checkLength(count, this);
    const int skipped = available(count);
    position_ += skipped;
    return skipped;
}

int CMemoryIOStream::skipFully(int count) {
    if (skip(count) != count) throw CEndOfStreamError();
    return count;
}

bool CMemoryIOStream::isEof() {
    const CMutexLock lock(mutex_);
    return position_ >= block_->getSize();
}

void CMemoryIOStream::write(const void* data, int length) {
    const CMutexLock lock(mutex_);
    checkOpen();
    checkLength(length, this);
    const std::int64_t end = position_ + length;
    if (end > largestBlockSize) throw CInvalidArgError("length", "write", this, nullptr);
    // Doubling the size, not the capacity, before the exact reserve is what keeps a long run of
    // small appends to logarithmically many reallocations.
    if (end >= block_->getCapacity()) {
        block_->reserve(
            static_cast<int>(std::min<std::int64_t>(2 * std::int64_t{block_->getSize()}, largestBlockSize)));
    }
    block_->reserve(static_cast<int>(end));
    if (length > 0) std::memcpy(static_cast<unsigned char*>(block_->getData()) + position_, data, length);
    position_ = end;
    if (position_ > block_->getSize()) block_->setSize(static_cast<int>(position_));
}

void CMemoryIOStream::flush() {
    if (isClosed()) throw CStreamClosedError();
}

void CMemoryIOStream::seek(std::int64_t position) {
    const CMutexLock lock(mutex_);
    checkOpen();
    if (position < 0 || position > block_->getSize()) throw outsideTheStream();
    position_ = position;
}

void CMemoryIOStream::seekFromEnd(std::int64_t offset) {
    seek(getSize() + offset);
}

void CMemoryIOStream::seekRelative(std::int64_t offset) {
    seek(getPosition() + offset);
}

P<IStreamMarker> CMemoryIOStream::createMarker() {
    const CMutexLock lock(mutex_);
    checkOpen();
    return newObject<CMarker>(position_);
}

void CMemoryIOStream::resetToMarker(IStreamMarker* marker) {
    const CMutexLock lock(mutex_);
    checkOpen();
    if (!marker) throw CInvalidArgError("marker", "resetToMarker", this, nullptr);
    IMarker* own = queryInterface<IMarker>(marker);
    if (!own) throw CCastError(marker, typeid(IMarker));
    seek(own->getPosition());
}

void CMemoryIOStream::clear() {
    const CMutexLock lock(mutex_);
    block_->setSize(0);
    position_ = 0;
}

}  // namespace vora
