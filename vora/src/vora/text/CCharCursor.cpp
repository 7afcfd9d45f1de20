/*
 * Walks the characters of encoded text forwards or backwards, decoding them in batches into a
 * small buffer. refillPosition_ is where the next batch starts, and remaining_ is how many
 * characters are left to decode, with -1 for unknown. The total charCount_ may also start as -1
 * and is worked out only when needed. The cursor keeps the pointer to the text, so the text must
 * outlive it.
 */
#include "vora/text/CCharCursor.h"

#include <cstring>

#include "vora/text/CharEncodings.h"

namespace vora {

namespace {

/// Whether a position lies inside the bytes; the cursor reads any other as the end of the text.
bool insideBytes(StringPosition position, int byteLength) {
    // An offset equal to byteLength is allowed: it is the end of the text.
    return position.charIndex >= 0 && position.byteOffset >= 0 && position.byteOffset <= byteLength;
}

template <class Unit>
int countUnits(const Unit* units) {
    int length = 0;
    while (units[length] != 0) ++length;
    return length;
}

/// Counts a set given with length -1 and writes the count back into the caller's record.
template <class Unit>
int lengthOf(CharArrayArg<Unit>& set) {
    if (set.length < 0) set.length = set.units ? countUnits(set.units) : 0;
    return set.length;
}

}  // namespace

CCharCursor::CCharCursor(const void* data, int byteLength, const ICharEncoding* encoding,
                         const StringPosition* start, int charCount, bool forwards)
    : data_(data),
      byteLength_(byteLength),
      encoding_(encoding),
      start_(start      ? *start
             : forwards ? startPosition
                        : noPosition),
      charCount_(charCount),
      forwards_(forwards) {
    // A backward walk without a start also comes through here, since noPosition is replaced by the
    // end of the text. That end needs a character index, so an unknown count must be settled
    // first.
    if (!insideBytes(start_, byteLength_)) {
        start_ = noPosition;
        if (charCount_ < 0) charCount_ = encoding_->countChars(data_, byteLength_, 0);
        seek({charCount_, byteLength_});
    } else {
        resetAt(start_);
    }
}

CCharCursor::CCharCursor(const IString& string, const StringPosition* start)
    : CCharCursor(string.getData(), string.getByteLength(), string.getEncoding().get(), start,
                  string.getLength(), true) {}

// The character count is passed as -1 because units are not characters: a surrogate pair is two
// units but one character.
CCharCursor::CCharCursor(const wchar_t* text, int length, const StringPosition* start)
    : CCharCursor(text, 2 * (length < 0 ? countUnits(text) : length), CUTF16CharEncoding::get().get(), start,
                  -1, true) {}

CCharCursor::CCharCursor(const char* latin1)
    : CCharCursor(latin1, static_cast<int>(std::strlen(latin1)), CLatin1CharEncoding::get().get(), nullptr,
                  static_cast<int>(std::strlen(latin1)), true) {}

CCharCursor::CCharCursor(WCharArrayArg& set)
    : CCharCursor(set.units, 2 * lengthOf(set), CUTF16CharEncoding::get().get(), nullptr, -1, true) {}

CCharCursor::CCharCursor(Latin1CharArrayArg& set)
    : CCharCursor(set.units, lengthOf(set), CLatin1CharEncoding::get().get(), nullptr, set.length, true) {}

CCharCursor::CCharCursor(UTF32CharArrayArg& set)
    : CCharCursor(set.units, 4 * lengthOf(set), CUTF32CharEncoding::get().get(), nullptr, set.length, true) {}

// Drops the buffer and places the cursor before its first entry. With 10 characters and a position
// at index 4, 6 remain going forwards and 4 going backwards.
void CCharCursor::resetAt(StringPosition position) {
    refillPosition_ = position;
    size_ = 0;
    index_ = -1;
    remaining_ = forwards_ ? (charCount_ < 0 ? -1 : charCount_ - position.charIndex) : position.charIndex;
    codePoints_[0] = 0;
    byteOffsets_[0] = position.byteOffset;
}

bool CCharCursor::refill() {
    index_ = 0;
    size_ = 0;
    // Asks for no more than a full buffer, and for a full one when the number left is unknown.
    const int wanted = remaining_ < 0 || remaining_ > bufferSize - 1 ? bufferSize : remaining_;
    if (wanted > 0) {
        if (forwards_) {
            refillPosition_.byteOffset = encoding_->decodeChars(
                codePoints_, wanted, size_, data_, byteLength_, refillPosition_.byteOffset, byteOffsets_);
            refillPosition_.charIndex += size_;
        } else {
            refillPosition_.byteOffset = encoding_->decodeCharsBackwards(
                codePoints_, wanted, size_, data_, byteLength_, refillPosition_.byteOffset, byteOffsets_);
            refillPosition_.charIndex -= size_;
        }
        if (remaining_ >= 0) remaining_ -= size_;
        if (size_ > 0) {
            // Stores where decoding stopped, one entry after the last character, so a full buffer
            // needs bufferSize + 1 offsets.
            byteOffsets_[size_] = refillPosition_.byteOffset;
            return true;
        }
    }
    // When a forward walk runs out, the index it reached is the total, which saves a separate
    // count.
    if (charCount_ < 0) charCount_ = refillPosition_.charIndex;
    return false;
}

void CCharCursor::seek(StringPosition target) {
    if (!insideBytes(target, byteLength_)) {
        if (charCount_ < 0) {
            charCount_ = start_.charIndex < 0 ? encoding_->countChars(data_, byteLength_, 0)
                                              : start_.charIndex + encoding_->countChars(data_, byteLength_,
                                                                                         start_.byteOffset);
        }
        target = {charCount_, byteLength_};
    }
    if (forwards_ && size_ > 0) {
        // The target may already be decoded. If the buffer holds characters 10 to 12,
        // refillPosition_ is at 13 and size_ is 3; target 11 gives k = 1, and index_ becomes 0,
        // one before it. Nothing is decoded again.
        const int k = target.charIndex - (refillPosition_.charIndex - size_);
        if (k >= 0 && k < size_) {
            index_ = k - 1;
            return;
        }
    }
    resetAt(target);
}

// Counts from the start position, not from where the cursor stands now. With a start at index 4
// and 6 characters from there on, the total is 10; the result is 6 forwards and 4 backwards.
int CCharCursor::getCount() {
    if (charCount_ < 0) {
        charCount_ = start_.charIndex < 0
                         ? encoding_->countChars(data_, byteLength_, 0)
                         : start_.charIndex + encoding_->countChars(data_, byteLength_, start_.byteOffset);
    }
    if (forwards_) return start_.charIndex < 0 ? 0 : charCount_ - start_.charIndex;
    return start_.charIndex < 0 ? charCount_ : start_.charIndex;
}

}  // namespace vora
