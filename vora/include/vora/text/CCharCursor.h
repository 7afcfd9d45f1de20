#pragma once

#include <cstdint>

#include "vora/text/ICharEncoding.h"
#include "vora/text/IString.h"
#include "vora/text/StringArgs.h"
#include "vora/text/StringPosition.h"

namespace vora {

/// The code-point cursor through which every string algorithm reads text, forwards or backwards. It
/// decodes up to 16 code points per call of the encoding and remembers where each one starts, so
/// positions are reported without decoding again. It lives on the stack of one call and holds no
/// reference: the text must outlive it.
class CCharCursor {
public:
    static constexpr int bufferSize = 16;

    /// A null start means the start of the text moving forwards and its end moving backwards; a
    /// start outside the bytes is the end. A start inside them must be a position of the text.
    CCharCursor(const void* data, int byteLength, const ICharEncoding* encoding, const StringPosition* start,
                int charCount, bool forwards);
    /// Forwards over a string, from start or its beginning.
    explicit CCharCursor(const IString& string, const StringPosition* start = nullptr);
    /// Forwards over UTF-16 text; length in units, -1 up to the first 0 unit.
    CCharCursor(const wchar_t* text, int length, const StringPosition* start = nullptr);
    /// Forwards over zero-terminated Latin-1 text.
    explicit CCharCursor(const char* latin1);
    /// Forwards over the members of a set; a length of -1 is counted and written back.
    explicit CCharCursor(WCharArrayArg& set);
    explicit CCharCursor(Latin1CharArrayArg& set);
    explicit CCharCursor(UTF32CharArrayArg& set);

    /// Moves to the next code point; false when there is none.
    bool next() {
        if (++index_ < size_) return true;
        return refill();
    }
    /// The code point last returned by next.
    CodePoint current() const { return codePoints_[index_]; }
    /// Its position in the text.
    StringPosition position() const {
        return forwards_
                   ? StringPosition{refillPosition_.charIndex - size_ + index_, byteOffsets_[index_]}
                   : StringPosition{refillPosition_.charIndex + size_ - 1 - index_, byteOffsets_[index_]};
    }
    /// Moving forwards, the position just after the current code point.
    StringPosition positionAfter() const {
        return {refillPosition_.charIndex - size_ + index_ + 1, byteOffsets_[index_ + 1]};
    }
    /// Makes the next call of next return the code point at target (moving forwards) or the one
    /// before it (moving backwards); noPosition is the end of the text.
    void seek(StringPosition target);
    /// Back to where the cursor began.
    void rewind() { seek(start_); }
    /// Code points from the start to the end of the text in the cursor's direction; -1 when the
    /// count cannot be found.
    int getCount();

private:
    bool refill();
    void resetAt(StringPosition position);

    const void* data_;
    int byteLength_;
    const ICharEncoding* encoding_;
    StringPosition start_;
    int charCount_;
    int remaining_ = -1;
    bool forwards_;
    int index_ = -1;
    int size_ = 0;
    CodePoint codePoints_[bufferSize] = {};
    int byteOffsets_[bufferSize + 1] = {};
    StringPosition refillPosition_{0, 0};
};

}  // namespace vora
