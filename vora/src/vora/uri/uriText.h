#pragma once

// The small text tools that the two halves of CURI share.

#include <string>

#include "vora/text/IString.h"
#include "vora/text/String.h"
#include "vora/text/StringArgs.h"
#include "vora/text/StringPosition.h"

namespace vora::uri {

/// Decoding a text into a URI turns only the escapes of these characters into characters, so that
/// it creates no delimiter before the text is parsed.
inline constexpr int nonASCIIMinimum = 0x80;
/// The decoded members decode every escape.
inline constexpr int anyCharMinimum = 0;

/// Collects code points for a new string in the UTF-16 storage that a URI holds its texts in.
class WideText {
public:
    /// A code point that UTF-16 cannot hold (a surrogate, or above U+10FFFF) is left out.
    void add(CodePoint codePoint);
    void add(const std::string& ascii);
    String build() const;

private:
    std::wstring units_;
};

/// "%" and two upper-case hexadecimal digits for each UTF-8 byte of the code point; empty above
/// U+10FFFF.
std::string percentEscapes(CodePoint codePoint);

/// The position just after the code point at position.
inline StringPosition after(const String& text, StringPosition position) {
    return text->getPosition(position, 1);
}

/// The first code point at or after from that is one of the characters of set; noPosition when
/// there is none.
inline StringPosition findFirstOf(const String& text, const char* set, StringPosition from) {
    Latin1CharArrayArg members{set, -1};
    return text->findAny(members, from, nullptr);
}

}  // namespace vora::uri
