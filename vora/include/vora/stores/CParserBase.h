#pragma once

#include <array>
#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/streams/CPeekableInStream.h"

namespace vora {

/// The character level of the library's hand-written parsers: reading, looking at and expecting
/// UTF-16 code units of a peekable stream of UTF-16 little-endian text. A character here is one
/// unit, so a surrogate pair is two.
///
/// The input is taken from the stream in blocks, so looking at the next character costs no stream
/// call; positions still count every unit consumed, as if each were read on its own. Errors of the
/// rules below are CParseError with the texts given. One thread at a time.
class CParserBase : public CObject {
protected:
    CParserBase() = default;
    ~CParserBase() override;

    /// Starts reading a new input, dropping the one before.
    void setInput(P<CPeekableInStream> input);

    bool hasMoreChars() { return next_ < end_ || fill(); }
    /// The next character, not consumed; at the end "unexpected end of stream".
    wchar_t peekChar() {
        if (next_ < end_ || fill()) return block_[next_];
        throwUnexpectedEnd();
    }
    /// Consumes count characters; CEndOfStreamError when fewer are left.
    void advance(int count);
    /// Consumes the next character, which must be c: "unexspected end of stream" at the end, else
    /// "Expected char '<c>' not found at postion <bytes consumed> - found '<found>'".
    void expectChar(wchar_t c);
    /// Expects the upper-case form of c when that comes next, else the lower-case form when that
    /// does, else c itself.
    void expectCharIgnoreCase(wchar_t c);
    /// Consumes tabs, line feeds, carriage returns and blanks; the text may not end after them:
    /// "end of stream found while advancing ignored chars".
    void skipBlanks();
    bool isDigit() { return hasMoreChars() && block_[next_] >= L'0' && block_[next_] <= L'9'; }
    bool isZeroDigit() { return hasMoreChars() && block_[next_] == L'0'; }
    bool isNonZeroDigit() { return hasMoreChars() && block_[next_] >= L'1' && block_[next_] <= L'9'; }
    /// 0 to 9 for a decimal digit; otherwise -1, or "not a number value" when strict.
    static int digitValue(wchar_t c, bool strict);

    /// Consumes up to count characters into out and returns how many there were.
    int readChars(wchar_t* out, int count);
    /// The bytes consumed so far, two per character.
    std::int64_t getPosition() const { return 2 * (blockStart_ + next_); }

    // The characters that are buffered and not yet consumed, for loops that scan many at once:
    // the run is [buffered(), buffered() + bufferedCount()); consume some with skipBuffered.
    /// The character after the current one, 0 when there is none; nothing is consumed.
    wchar_t peekSecondChar();
    const wchar_t* buffered() const { return block_.data() + next_; }
    int bufferedCount() const { return end_ - next_; }
    void skipBuffered(int count) { next_ += count; }

    [[noreturn]] static void throwUnexpectedEnd();

private:
    static constexpr int blockLength = 4096;

    /// Reads the next block when the current one is consumed; false at the end of the input.
    bool fill();

    P<CPeekableInStream> input_;
    std::array<wchar_t, blockLength> block_{};
    int next_ = 0;
    int end_ = 0;
    /// The characters consumed before the current block.
    std::int64_t blockStart_ = 0;
};

}  // namespace vora
