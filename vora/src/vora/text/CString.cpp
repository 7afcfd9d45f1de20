// CString's storage, constructors and basic operations: positions, characters and properties.

#include "vora/text/CString.h"

#include <cstring>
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
}

CString::CString(const char* data, int length, int mode)
    : CString(data, length, length, length == -1, CLatin1CharEncoding::get().get(), mode) {}

CString::~CString() {
    if (ownsBuffer_) delete[] data_;
}

void CString::setUp(const void* data, int byteLength, int charCount, bool nullTerminated,
                    const ICharEncoding* encoding, int mode) {
    if (byteLength == -1) byteLength = encoding->getTerminatedSize(data);
    if (mode == adoptStorage || mode == borrowStorage) {
        data_ = static_cast<const unsigned char*>(data);
        ownsBuffer_ = mode == adoptStorage;
        nullTerminated_ = nullTerminated;
    } else {
        const int terminator = terminatorSize(*encoding);
        auto buffer = std::make_unique<unsigned char[]>(static_cast<std::size_t>(byteLength + terminator));
        if (byteLength > 0) std::memcpy(buffer.get(), data, static_cast<std::size_t>(byteLength));
        encoding->encodeChar(0, buffer.get() + byteLength, terminator, 0);
        data_ = buffer.release();
        ownsBuffer_ = true;
        nullTerminated_ = true;
    }
    byteLength_ = byteLength;
    encoding_ = encoding;
    charCount_ = charCount == -1 ? encoding->countChars(data_, byteLength_, 0) : charCount;
}

P<CString> newCString(const void* data, int byteLength, int charCount, bool nullTerminated,
                      const ICharEncoding* encoding, int mode) {
    return newObject<CString>(data, byteLength, charCount, nullTerminated, encoding, mode);
}

StringPosition CString::checkedPosition(StringPosition position) const noexcept {
    if (position.charIndex < 0 || position.charIndex >= charCount_) return endPosition();
    if (position.byteOffset < 0 || position.byteOffset >= byteLength_) return getPosition(position.charIndex);
    return position;
}

// Positions and characters.

StringPosition CString::getPosition(int charIndex) const {
    if (charIndex < 0) return noPosition;
    if (charIndex >= charCount_)
        return charIndex == charCount_ ? endPosition() : StringPosition{charIndex, -1};
    return {charIndex, encoding_->getCharOffset(data_, byteLength_, charIndex)};
}

StringPosition CString::getPosition(StringPosition from, int count) const {
    if (count == 0) return from;
    const int target = from.charIndex + count;
    if (count < 0 || from.charIndex < 0) return getPosition(target);
    if (target >= charCount_) return target == charCount_ ? endPosition() : StringPosition{target, -1};
    from = checkedPosition(from);
    const int offset =
        encoding_->getCharOffset(data_ + from.byteOffset, byteLength_ - from.byteOffset, count);
    return {target, offset < 0 ? -1 : from.byteOffset + offset};
}

bool CString::canStepBackwards() const {
    return encoding_->canStepBackwards();
}

CodePoint CString::nextChar(StringPosition& pos) const {
    if (pos.charIndex < 0 || pos.charIndex >= charCount_) return 0;
    const StringPosition at = checkedPosition(pos);
    std::uint32_t codePoint = 0;
    const int next = encoding_->decodeChar(codePoint, data_, byteLength_, at.byteOffset);
    if (next < 0) return 0;
    pos = {at.charIndex + 1, next};
    return codePoint;
}

CodePoint CString::previousChar(StringPosition& pos) const {
    if (pos.charIndex <= 0) return 0;
    if (!encoding_->canStepBackwards())
        throw CMethodNotImplementedError(String(nullStringTag), nullptr, nullptr);
    const StringPosition at = pos.charIndex > charCount_ || pos.byteOffset < 0 || pos.byteOffset > byteLength_
                                  ? endPosition()
                                  : pos;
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

// "Unchecked" skips the index test, not the bounds of the data: a wrong position reads the end.
CodePoint CString::charAtUnchecked(StringPosition pos) const {
    if (pos.byteOffset < 0 || pos.byteOffset >= byteLength_) return 0;
    std::uint32_t codePoint = 0;
    return encoding_->decodeChar(codePoint, data_, byteLength_, pos.byteOffset) < 0 ? 0 : codePoint;
}

CodePoint CString::charAt(int index) const {
    return charAt(getPosition(index));
}

CodePoint CString::charAt(StringPosition pos) const {
    if (pos.charIndex < 0 || pos.charIndex >= charCount_) return 0;
    return charAtUnchecked(checkedPosition(pos));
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
