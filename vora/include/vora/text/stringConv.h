#pragma once

#include <cstdint>

#include "vora/core/P.h"
#include "vora/text/String.h"

// Moving text between the library's strings and raw buffers, parsing and printing numbers, and
// Base64. Every function is reentrant; the double functions follow the process's current locale.
namespace vora {

class IMemoryBlock;
class IMemoryManager;

// Strings from buffers: each copies the text; null data gives the null string of that class.
String stringFromCP(const char* data, int byteLength);
String stringFromLatin1(const char* data, int length);
/// length in units, -1 up to the first 0 unit.
String stringFromWChar(const wchar_t* data, int length);
String stringFromUTF16(const void* data, int byteLength);
String stringFromUTF32(const std::uint32_t* data, int length);
String stringFromUTF8(const char* data, int byteLength);
String utf16ToWCharString(const void* data, int byteLength);
String utf8ToWCharString(const char* data, int byteLength);

// Taking over or borrowing a buffer, without a copy.
/// Takes over a zero-terminated buffer made by new[].
String adoptCPString(char* buffer);
String adoptWCharString(wchar_t* buffer);
/// Borrows length units, which must hold no surrogate pair and outlive the string.
String wrapWCharString(const wchar_t* data, int length);

// A string's text in one encoding, always zero-terminated: the string itself when it is already
// so, without allocating.
String toCPString(const String& string);
String toLatin1String(const String& string);
String toUTF8String(const String& string);
String toWCharString(const String& string);

// Numbers. Integer parsing refuses a value that does not fit the width with CParseError "Error
// parsing integer.", as it does text without digits. Digits are ASCII, letters counting from 10 up
// to a radix of 36 (a radix outside 2 to 36 reads none); the signed forms take one '-' or '+' and
// then what fits the unsigned width, so "FFFFFFFF" in radix 16 is the int -1. consumed counts code
// points, the sign included.
unsigned int parseUIntPrefix(const String& s, int* consumed, int radix);
int parseIntPrefix(const String& s, int* consumed, int radix);
int parseInt(const String& s, int radix);
unsigned int parseUInt(const String& s, int radix);
int parseIntDefault(const String& s, int defaultValue, int radix);
std::uint64_t parseUInt64Prefix(const String& s, int* consumed, int radix);
std::int64_t parseInt64Prefix(const String& s, int* consumed, int radix);
std::int64_t parseInt64(const String& s, int radix);
std::uint64_t parseUInt64(const String& s, int radix);
/// An optional sign, digits with a period or the locale's decimal point, and an exponent after e, E, d or D,
/// which counts as read even without its digits; CParseError "Error parsing floating point value."
/// when no digit comes before or after the point.
double parseDoublePrefix(const String& s, int* consumed);
double parseDouble(const String& s);
String intToString(int value);
String int64ToString(std::int64_t value);
/// "%g" in the current locale: the decimal separator follows it.
String doubleToString(double value);

// Base64 of RFC 4648.
String base64Encode(const unsigned char* data, int length);
/// From the pool when one is given, else a new block.
P<IMemoryBlock> base64Decode(const char* text, int length, IMemoryManager* pool);

}  // namespace vora
