/*
 * Feeds a parser with UTF-16 units taken from a byte stream one block at a time. The units from
 * next_ up to end_ are the unread part of the block, and blockStart_ counts the units that came
 * before it. The reading methods refill the block as they go, so callers never see where it ends.
 */
#include "vora/stores/CParserBase.h"

#include <algorithm>

#include <cwctype>
#include <utility>

#include "vora/core/errors.h"
#include "vora/text/CStringFormat.h"
#include "vora/text/stringConv.h"

namespace vora {

namespace {

String charText(wchar_t c) {
    return stringFromWChar(&c, 1);
}

}  // namespace

CParserBase::~CParserBase() = default;

void CParserBase::setInput(P<CPeekableInStream> input) {
    input_ = std::move(input);
    next_ = 0;
    end_ = 0;
    blockStart_ = 0;
}

// Call it only once the block is used up, as unread units are discarded. blockStart_ has to grow
// before end_ is reset, or the count of units already passed would be lost.
bool CParserBase::fill() {
    if (!input_) return false;
    blockStart_ += end_;
    next_ = 0;
    end_ = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(block_.data());
    int got = input_->read(bytes, blockLength * 2);
    if (got <= 0) return false;
    // A source may split a unit between two reads; the unit's other byte is owed.
    if (got % 2 != 0) got += input_->readFully(bytes + got, 1);
    end_ = got / 2;
    return true;
}

// Consumes nothing and returns 0 when no second unit exists.
wchar_t CParserBase::peekSecondChar() {
    if (next_ >= end_ && !fill()) return 0;
    if (next_ + 1 >= end_ && input_) {
        // The current unit is the block's last: keep it in front and read on behind it.
        const int kept = end_ - next_;
        std::copy(block_.begin() + next_, block_.begin() + end_, block_.begin());
        // Moving the kept unit to the front leaves blockStart_ + next_ unchanged: with 100 and 9
        // it becomes 109 and 0.
        blockStart_ += next_;
        next_ = 0;
        end_ = kept;
        auto* bytes = reinterpret_cast<unsigned char*>(block_.data() + kept);
        int got = input_->read(bytes, (blockLength - kept) * 2);
        if (got > 0) {
            if (got % 2 != 0) got += input_->readFully(bytes + got, 1);
            end_ += got / 2;
        }
    }
    return next_ + 1 < end_ ? block_[next_ + 1] : 0;
}

void CParserBase::throwUnexpectedEnd() {
    throw CParseError("unexpected end of stream");
}

void CParserBase::advance(int count) {
    while (count > 0) {
        if (!hasMoreChars()) throw CEndOfStreamError();
        const int step = count < end_ - next_ ? count : end_ - next_;
        next_ += step;
        count -= step;
    }
}

// The unit is consumed before it is compared, so a mismatch uses it up too.
void CParserBase::expectChar(wchar_t c) {
    if (!hasMoreChars()) throw CParseError("unexspected end of stream");
    const wchar_t found = block_[next_++];
    if (found == c) return;
    CStringFormat message(L"Expected char '%s' not found at postion %d - found '%s'");
    message << charText(c) << static_cast<int>(getPosition()) << charText(found);
    throw CParseError(message.toString());
}

void CParserBase::expectCharIgnoreCase(wchar_t c) {
    const auto upper = static_cast<wchar_t>(std::towupper(c));
    const auto lower = static_cast<wchar_t>(std::towlower(c));
    if (hasMoreChars() && block_[next_] == upper) return expectChar(upper);
    if (hasMoreChars() && block_[next_] == lower) return expectChar(lower);
    // Neither case matched, or the input has ended; expectChar throws the fitting error.
    expectChar(c);
}

// Running out of input is an error here, so call it only where more text must follow.
void CParserBase::skipBlanks() {
    for (;;) {
        while (next_ < end_) {
            const wchar_t c = block_[next_];
            if (c != L' ' && c != L'\n' && c != L'\r' && c != L'\t') return;
            ++next_;
        }
        if (!fill()) throw CParseError("end of stream found while advancing ignored chars");
    }
}

int CParserBase::digitValue(wchar_t c, bool strict) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (strict) throw CParseError("not a number value");
    return -1;
}

// Returns fewer than count at the end of the input and adds no terminator.
int CParserBase::readChars(wchar_t* out, int count) {
    int done = 0;
    while (done < count && hasMoreChars()) out[done++] = block_[next_++];
    return done;
}

}  // namespace vora
