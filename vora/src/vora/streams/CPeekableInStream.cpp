#include "vora/streams/CPeekableInStream.h"

#include <cstring>

#include "vora/core/errors.h"
#include "vora/streams/ICancelable.h"

namespace vora {

namespace {

/// The total of a read that took got bytes from the buffer and then asked the source, which gave
/// fromSource: a failure of the source counts only when nothing came before it.
int totalOf(int got, int fromSource) {
    return fromSource < 0 ? (got > 0 ? got : fromSource) : got + fromSource;
}

}  // namespace

CPeekableInStream::CPeekableInStream(P<IInStream> source)
    : source_(std::move(source)), manager_(newObject<CMemoryManager>(CMemoryManager::standardBucketCount)) {}

bool CPeekableInStream::bufferHasBytes() {
    return buffer_ && !buffer_->isEof();
}

void CPeekableInStream::dropExhaustedBuffer() {
    if (buffer_ && buffer_->isEof()) buffer_ = nullptr;
}

void CPeekableInStream::ensureBuffer(int length) {
    if (!buffer_) {
        const P<IMemoryBlock> block = manager_->getBlock(length);
        block->setSize(0);
        buffer_ = newObject<CMemoryIOStream>(block.get(), nullptr);
    }
    if (mark_ == noMark) mark_ = buffer_->getPosition();
}

std::int64_t CPeekableInStream::getPosition() {
    rewindToMark();
    return getReadPosition();
}

int CPeekableInStream::read(void* buffer, int length) {
    rewindToMark();
    auto* out = static_cast<unsigned char*>(buffer);
    const int got = bufferHasBytes() ? buffer_->read(out, length) : 0;
    const int total = got < length ? totalOf(got, source_->read(out + got, length - got)) : got;
    dropExhaustedBuffer();
    return total;
}

int CPeekableInStream::readFully(void* buffer, int length) {
    rewindToMark();
    auto* out = static_cast<unsigned char*>(buffer);
    const int got = bufferHasBytes() ? buffer_->read(out, length) : 0;
    if (got < length) source_->readFully(out + got, length - got);
    dropExhaustedBuffer();
    return length;
}

int CPeekableInStream::skip(int count) {
    rewindToMark();
    const int skipped = bufferHasBytes() ? buffer_->skip(count) : 0;
    return skipped < count ? totalOf(skipped, source_->skip(count - skipped)) : skipped;
}

int CPeekableInStream::skipFully(int count) {
    rewindToMark();
    const int skipped = bufferHasBytes() ? buffer_->skip(count) : 0;
    if (skipped < count) source_->skipFully(count - skipped);
    return count;
}

bool CPeekableInStream::isEof() {
    rewindToMark();
    return !bufferHasBytes() && source_->isEof();
}

int CPeekableInStream::peek(void* buffer, int length) {
    ensureBuffer(length);
    auto* out = static_cast<unsigned char*>(buffer);
    const int got = bufferHasBytes() ? buffer_->read(out, length) : 0;
    if (got >= length) return got;
    const int fromSource = source_->read(out + got, length - got);
    // The buffer is at its end here, so the new bytes are appended.
    if (fromSource > 0) buffer_->write(out + got, fromSource);
    return totalOf(got, fromSource);
}

std::int64_t CPeekableInStream::getReadPosition() {
    const std::int64_t unread = buffer_ ? buffer_->getSize() - buffer_->getPosition() : 0;
    return source_->getPosition() - unread;
}

std::int64_t CPeekableInStream::findAhead(IMemoryBlock* pattern, int maxLength, ICancelable* cancel) {
    if (!pattern) throw CInvalidArgError("pattern", "findAhead", this, nullptr);
    const int patternLength = pattern->getSize();
    if (patternLength == 0) return 0;
    const auto* wanted = static_cast<const unsigned char*>(pattern->getData());

    ensureBuffer(maxLength);
    const P<IMemoryBlock> scratch = manager_->getBlock(maxLength);
    const auto* start = static_cast<const unsigned char*>(scratch->getData());
    const int count = peek(scratch->getData(), maxLength);

    std::int64_t found = -1;
    // Only where a whole match fits within the peeked bytes.
    for (int at = 0; at + patternLength <= count;) {
        const void* first =
            std::memchr(start + at, wanted[0], static_cast<std::size_t>(count - patternLength + 1 - at));
        if (!first) break;
        at = static_cast<int>(static_cast<const unsigned char*>(first) - start);
        if (std::memcmp(start + at, wanted, static_cast<std::size_t>(patternLength)) == 0) {
            found = at;
            break;
        }
        ++at;
        if (cancel && cancel->isCanceled()) break;
    }
    rewindToMark();
    return found;
}

void CPeekableInStream::rewindToMark() {
    if (mark_ == noMark) return;
    if (buffer_) buffer_->seek(mark_);
    mark_ = noMark;
}

void CPeekableInStream::discardBuffer() {
    rewindToMark();
    buffer_ = nullptr;
}

}  // namespace vora
