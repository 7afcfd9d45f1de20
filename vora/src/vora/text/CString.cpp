// CString's storage, constructors and basic operations: positions, characters and properties.

#include "vora/text/CString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "vora/core/errors.h"
#include "vora/text/CCharCursor.h"
#include "vora/text/CharEncodings.h"

namespace vora {

namespace {

/// The terminator of an encoding: the bytes that encode code point 0.
int terminatorSize(const ICharEncoding& encoding) {
    return encoding.getEncodedSize(0);
}

}  // namespace

CString::CString(const void* data, int byteLength, int charCount, bool nullTerminated,
                 const ICharEncoding* encoding, int mode) {
    setUp(data, byteLength, charCount, nullTerminated, encoding, mode);
}

CString::CString(const CString& other) : CObject() {  // a new object: the count starts at 1, it is not copied
    setUp(other.data_, other.byteLength_, other.charCount_, true, other.encoding_.get(), copyStorage);
}

CString::CString(const IString* source, const ICharEncoding* target) : encoding_(target) {
    CCharCursor cursor(*source);
    int total = 0;
    int kept = 0;
    while (cursor.next()) {
        const int size = target->getEncodedSize(cursor.current());
        if (size < 1) continue;
        total += size;
        ++kept;
    }
    const int terminator = terminatorSize(*target);
    auto buffer = std::make_unique<unsigned char[]>(static_cast<std::size_t>(total + terminator));
    cursor.rewind();
    int position = 0;
    while (cursor.next()) position = target->encodeChar(cursor.current(), buffer.get(), total, position);
    target->encodeChar(0, buffer.get() + total, terminator, 0);
    data_ = buffer.release();
    byteLength_ = total;
    nullTerminated_ = true;
    ownsBuffer_ = true;
    charCount_ = kept;
    setUniformWidth();
}

CString::CString(const char* data, int length, int mode)
    : CString(data, length, length, length == -1, CLatin1CharEncoding::get().get(), mode) {}

CString::~CString() {
    if (ownsBuffer_) delete[] data_;
}

void CString::setUp(const void* data, int byteLength, int charCount, bool nullTerminated,
                    const ICharEncoding* encoding, int mode) {
    if (byteLength == -1) byteLength = encoding->getTerminatedSize(data);
    if (byteLength < 0) byteLength = 0;  // no length at all: nothing is read
    // Text is taken in whole units: a trailing part of a UTF-16 or UTF-32 unit is no character, and
    // kept it would leave the end, and everything appended there, off the unit grid.
    const int unit = terminatorSize(*encoding);
    if (byteLength % unit != 0) {
        byteLength -= byteLength % unit;
        nullTerminated = false;  // what follows the kept units is the stray part, not a terminator
    }
    if (mode == adoptStorage || mode == borrowStorage) {
        data_ = static_cast<const unsigned char*>(data);
        ownsBuffer_ = mode == adoptStorage;
        nullTerminated_ = nullTerminated;
    } else {
        auto buffer = std::make_unique<unsigned char[]>(static_cast<std::size_t>(byteLength + unit));
        if (byteLength > 0) std::memcpy(buffer.get(), data, static_cast<std::size_t>(byteLength));
        encoding->encodeChar(0, buffer.get() + byteLength, unit, 0);
        data_ = buffer.release();
        ownsBuffer_ = true;
        nullTerminated_ = true;
    }
    byteLength_ = byteLength;
    encoding_ = encoding;
    // A count below -1 is no count either: it is counted, as an unknown one is.
    charCount_ = charCount < 0 ? encoding->countChars(data_, byteLength_, 0) : charCount;
    setUniformWidth();
}

void CString::setUniformWidth() noexcept {
    unitSize_ = terminatorSize(*encoding_);
    uniformWidth_ = static_cast<std::int64_t>(unitSize_) * charCount_ == byteLength_ ? unitSize_ : 0;
}

P<CString> newCString(const void* data, int byteLength, int charCount, bool nullTerminated,
                      const ICharEncoding* encoding, int mode) {
    return newObject<CString>(data, byteLength, charCount, nullTerminated, encoding, mode);
}

// A position belongs to the string when its character index is that of the character decoded from
// its byte offset: the offset is that of a unit between the end of the character before (where
// getPosition puts it) and the start of its own character, the bytes between being undecodable. Anything
// else, another string's position or the same text's in another encoding included, is the end.
StringPosition CString::checkedPosition(StringPosition position) const noexcept {
    return ownsPosition(position) ? position : endPosition();
}

bool CString::ownsPosition(StringPosition position) const noexcept {
    const int index = position.charIndex;
    const int offset = position.byteOffset;
    if (index < 0 || index > charCount_ || offset < 0 || offset > byteLength_) return false;
    if (uniformWidth_ > 0) return offset == uniformWidth_ * index;
    if (index == charCount_ && offset == byteLength_) return true;
    if (offset % unitSize_ != 0) return false;
    const StringPosition first = locate(index);
    if (first.byteOffset < 0 || offset < first.byteOffset) return false;
    if (offset == first.byteOffset) return true;
    const int characterStart =
        index == charCount_ ? byteLength_ : encoding_->findCharStart(data_, byteLength_, first.byteOffset);
    return offset <= characterStart;
}

StringPosition CString::locate(int index) const noexcept {
    if (index <= 0) return startPosition;
    if (uniformWidth_ > 0) return {index, uniformWidth_ * index};
    // The nearest known positions below and above the index: the start, those located last, the end.
    StringPosition below = startPosition;
    StringPosition above = endPosition();
    for (int slot = 0; slot < 2; ++slot) {
        const StringPosition known = remembered(slot);
        if (known.charIndex <= index) {
            if (known.charIndex > below.charIndex) below = known;
        } else if (known.charIndex < above.charIndex) {
            above = known;
        }
    }
    StringPosition found{index, -1};
    if (encoding_->canStepBackwards() && above.charIndex - index < index - below.charIndex) {
        // Back to the start of the character before the index, then past that character.
        int at = above.byteOffset;
        CodePoint codePoint = 0;
        for (int k = above.charIndex; k >= index && at >= 0; --k)
            at = encoding_->decodePreviousChar(codePoint, data_, byteLength_, at);
        const int size = at < 0 ? -1 : encoding_->getCharSize(data_, byteLength_, at);
        if (size > 0) found.byteOffset = at + size;
    } else {
        const int offset = encoding_->getCharOffset(data_ + below.byteOffset, byteLength_ - below.byteOffset,
                                                    index - below.charIndex);
        if (offset >= 0) found.byteOffset = below.byteOffset + offset;
    }
    if (found.byteOffset >= 0) remember(found);
    return found;
}

void CString::remember(StringPosition position) const noexcept {
    const auto distance = [&](int slot) { return std::abs(remembered(slot).charIndex - position.charIndex); };
    knownPositions_[distance(0) <= distance(1) ? 0 : 1].store(
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(position.charIndex)) << 32 |
            static_cast<std::uint32_t>(position.byteOffset),
        std::memory_order_relaxed);
}

StringPosition CString::remembered(int slot) const noexcept {
    const std::uint64_t word = knownPositions_[slot].load(std::memory_order_relaxed);
    return {static_cast<std::int32_t>(word >> 32), static_cast<std::int32_t>(word & 0xFFFFFFFFu)};
}

// Positions and characters.

StringPosition CString::getPosition(int charIndex) const {
    if (charIndex < 0) return noPosition;
    if (charIndex >= charCount_)
        return charIndex == charCount_ ? endPosition() : StringPosition{charIndex, -1};
    return locate(charIndex);
}

// noPosition counts from index -1, so that one step from it is the start; any other position that
// does not belong to the string is its end.
StringPosition CString::getPosition(StringPosition from, int count) const {
    if (from != noPosition) from = checkedPosition(from);
    if (count == 0) return from;
    // Counted wide, so that no count overflows: a target below 0 is none, one beyond what an int
    // holds is the last index an int holds.
    const std::int64_t wideTarget = std::int64_t{from.charIndex} + count;
    if (wideTarget < 0) return noPosition;
    const int target = static_cast<int>(std::min<std::int64_t>(wideTarget, std::numeric_limits<int>::max()));
    if (count < 0 || from.charIndex < 0) return getPosition(target);
    if (target >= charCount_) return target == charCount_ ? endPosition() : StringPosition{target, -1};
    if (uniformWidth_ > 0) return {target, uniformWidth_ * target};
    const int offset =
        encoding_->getCharOffset(data_ + from.byteOffset, byteLength_ - from.byteOffset, count);
    if (offset < 0) return {target, -1};
    const StringPosition found{target, from.byteOffset + offset};
    remember(found);
    return found;
}

bool CString::canStepBackwards() const {
    return encoding_->canStepBackwards();
}

CodePoint CString::nextChar(StringPosition& pos) const {
    const StringPosition at = checkedPosition(pos);
    if (at.charIndex >= charCount_) return 0;
    std::uint32_t codePoint = 0;
    const int next = encoding_->decodeChar(codePoint, data_, byteLength_, at.byteOffset);
    if (next < 0) return 0;
    pos = {at.charIndex + 1, next};
    return codePoint;
}

CodePoint CString::previousChar(StringPosition& pos) const {
    const StringPosition at = checkedPosition(pos);
    if (at.charIndex == 0) return 0;
    if (!encoding_->canStepBackwards())
        throw CMethodNotImplementedError(String(nullStringTag), nullptr, nullptr);
    std::uint32_t codePoint = 0;
    const int previous = encoding_->decodePreviousChar(codePoint, data_, byteLength_, at.byteOffset);
    if (previous < 0) {
        pos = startPosition;
        return 0;
    }
    pos = {at.charIndex - 1, previous};
    return codePoint;
}

CodePoint CString::charAtUnchecked(int index) const {
    return charAtUnchecked(getPosition(index));
}

// "Unchecked" skips the test that the position belongs to the string, not the bounds of the data:
// it decodes the first character at or after the byte offset, and an offset outside the bytes
// reads the end.
CodePoint CString::charAtUnchecked(StringPosition pos) const {
    if (pos.byteOffset < 0 || pos.byteOffset >= byteLength_) return 0;
    std::uint32_t codePoint = 0;
    return encoding_->decodeChar(codePoint, data_, byteLength_, pos.byteOffset) < 0 ? 0 : codePoint;
}

CodePoint CString::charAt(int index) const {
    return charAt(getPosition(index));
}

CodePoint CString::charAt(StringPosition pos) const {
    const StringPosition at = checkedPosition(pos);
    if (at.charIndex >= charCount_) return 0;
    std::uint32_t codePoint = 0;
    return encoding_->decodeChar(codePoint, data_, byteLength_, at.byteOffset) < 0 ? 0 : codePoint;
}

// Properties.

bool CString::isNull() const {
    return false;
}

std::uint32_t CString::getEncodingId() const {
    return encoding_->getId();
}

bool CString::hasEncoding(std::uint32_t id) const {
    return encoding_->getId() == id;
}

P<const ICharEncoding> CString::getEncoding() const {
    return encoding_;
}

int CString::getLength() const {
    return charCount_;
}

bool CString::isEmpty() const {
    return charCount_ == 0;
}

bool CString::isNullTerminated() const {
    return nullTerminated_;
}

P<IString> CString::toNullTerminated() const {
    if (nullTerminated_) return P<IString>(const_cast<CString*>(this));
    return newObject<CString>(*this);
}

const void* CString::getData() const {
    return data_;
}

int CString::getByteLength() const {
    return byteLength_;
}

}  // namespace vora
