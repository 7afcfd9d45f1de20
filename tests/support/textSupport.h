#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "vora/text/ICharEncoding.h"
#include "vora/text/String.h"
#include "vora/text/StringPosition.h"

// Helpers for tests that build and read strings in every storage encoding.
namespace vora::test {

/// The five storage encodings, for tables that run a case in each.
inline constexpr std::array<std::uint32_t, 5> allEncodings = {
    codePageEncodingId, utf8EncodingId, utf16EncodingId, utf32EncodingId, latin1EncodingId};

/// The name of an encoding id, for test messages.
const char* encodingName(std::uint32_t id);

/// A new string holding the UTF-8 text in the given encoding. Code points the encoding cannot hold
/// are the caller's business: the code page under test holds Latin-1 at most.
String inEncoding(std::uint32_t id, const char* utf8);

/// A new UTF-8 string of the text.
String utf8(const char* utf8Text);

/// A new UTF-32 string of the code points as they stand, values that no other encoding holds
/// included.
String utf32(std::u32string_view codePoints);

/// The number of code points that decoding the string yields, to hold against its length.
int decodedLength(const IString* string);

/// Whether a 0 unit of the encoding's terminator size follows the string's bytes.
bool hasTerminator(const IString* string);

/// The code points in UTF-8 and in UTF-16, encoded here rather than by the library under test. A
/// surrogate code point stands as itself (three bytes, one unit), as the library's decoders take it.
std::string utf8Bytes(std::u32string_view codePoints);
std::u16string utf16Units(std::u32string_view codePoints);

/// The code points of a string as UTF-8, for comparing and printing.
std::string toUtf8(const String& string);
std::string toUtf8(const IString* string);

}  // namespace vora::test

namespace vora {

inline std::ostream& operator<<(std::ostream& out, StringPosition position) {
    return out << '{' << position.charIndex << ", " << position.byteOffset << '}';
}

/// GoogleTest prints Strings as their text.
void PrintTo(const String& string, std::ostream* out);

}  // namespace vora
