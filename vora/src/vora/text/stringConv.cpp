#include "vora/text/stringConv.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <limits>
#include <string>
#include <type_traits>

#include "vora/core/errors.h"
#include "vora/core/startup.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/streams/IMemoryManager.h"
#include "vora/text/CCharCursor.h"
#include "vora/text/StringClasses.h"

namespace vora {

namespace {

constexpr int bytesPerWChar = 2;

/// A length in units as a byte length, keeping -1 (up to the terminator).
int unitsToBytes(int length, int unitSize) {
    return length < 0 ? -1 : unitSize * length;
}

}  // namespace

// Strings from buffers.

String stringFromCP(const char* data, int byteLength) {
    if (!data) return nullCPString();
    return newObject<CCPString>(data, byteLength, -1, CString::copyStorage);
}

String stringFromLatin1(const char* data, int length) {
    if (!data) return nullLatin1String();
    return newObject<CLatin1String>(data, length, CString::copyStorage);
}

String stringFromWChar(const wchar_t* data, int length) {
    if (!data) return nullWCharString();
    return newObject<CWCharString>(data, unitsToBytes(length, bytesPerWChar), -1, CString::copyStorage);
}

String stringFromUTF16(const void* data, int byteLength) {
    if (!data) return nullUTF16String();
    return newObject<CUTF16String>(data, byteLength, -1, CString::copyStorage);
}

String stringFromUTF32(const std::uint32_t* data, int length) {
    if (!data) return nullUTF32String();
    return newObject<CUTF32String>(data, length, CString::copyStorage);
}

String stringFromUTF8(const char* data, int byteLength) {
    if (!data) return nullUTF8String();
    return newObject<CUTF8String>(data, byteLength, -1, CString::copyStorage);
}

// Both classes hold UTF-16; an odd last byte is no unit and is left out.
String utf16ToWCharString(const void* data, int byteLength) {
    return stringFromWChar(static_cast<const wchar_t*>(data),
                           byteLength < 0 ? -1 : byteLength / bytesPerWChar);
}

String utf8ToWCharString(const char* data, int byteLength) {
    if (!data) return nullWCharString();
    const CUTF8String source(data, byteLength, -1, CString::borrowStorage);
    return newWCharString(&source);
}

// Taking over or borrowing a buffer.

String adoptCPString(char* buffer) {
    if (!buffer) return nullCPString();
    return newObject<CCPString>(buffer, -1, -1, CString::adoptStorage);
}

String adoptWCharString(wchar_t* buffer) {
    if (!buffer) return nullWCharString();
    return newObject<CWCharString>(buffer, -1, -1, CString::adoptStorage);
}

String wrapWCharString(const wchar_t* data, int length) {
    if (!data) return nullWCharString();
    return newObject<CWCharString>(data, unitsToBytes(length, bytesPerWChar), length, CString::borrowStorage);
}

// A string's text in one encoding.

namespace {

String inEncoding(const String& string, std::uint32_t id, P<IString> (*nullString)(),
                  P<IString> (*transcode)(const IString*)) {
    if (string->hasEncoding(id)) return string->toNullTerminated();
    if (string->isNull()) return nullString();
    return transcode(string.get());
}

}  // namespace

String toCPString(const String& string) {
    return inEncoding(string, codePageEncodingId, nullCPString, newCPString);
}

String toLatin1String(const String& string) {
    return inEncoding(string, latin1EncodingId, nullLatin1String, newLatin1String);
}

String toUTF8String(const String& string) {
    return inEncoding(string, utf8EncodingId, nullUTF8String, newUTF8String);
}

String toWCharString(const String& string) {
    return inEncoding(string, utf16EncodingId, nullWCharString, newWCharString);
}

// Integers.

namespace {

constexpr int minRadix = 2;
constexpr int maxRadix = 36;
constexpr int noDigit = maxRadix;

[[noreturn]] void throwIntegerError() {
    throw CParseError("Error parsing integer.");
}

int digitValue(CodePoint c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A') + 10;
    if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a') + 10;
    return noDigit;
}

/// The digits from pos, refusing none at all and a value that exceeds the width.
template <class Unsigned>
Unsigned parseDigits(const IString& s, StringPosition pos, int& count, int radix) {
    // Outside the usable radixes no character is a digit.
    if (radix < minRadix || radix > maxRadix) throwIntegerError();
    const auto base = static_cast<Unsigned>(radix);
    Unsigned value = 0;
    count = 0;
    for (int digit; (digit = digitValue(s.nextChar(pos))) < radix; ++count) {
        if (value > (std::numeric_limits<Unsigned>::max() - static_cast<Unsigned>(digit)) / base)
            throwIntegerError();
        value = value * base + static_cast<Unsigned>(digit);
    }
    if (count == 0) throwIntegerError();
    return value;
}

template <class Unsigned>
Unsigned parseUnsignedPrefix(const String& s, int* consumed, int radix) {
    int count = 0;
    const Unsigned value = parseDigits<Unsigned>(*s, startPosition, count, radix);
    if (consumed) *consumed = count;
    return value;
}

/// The unsigned digits after an optional sign, negated modulo 2^N for '-': a text that fits the
/// unsigned width converts, so "FFFFFFFF" in radix 16 is the int -1.
template <class Signed>
Signed parseSignedPrefix(const String& s, int* consumed, int radix) {
    using Unsigned = std::make_unsigned_t<Signed>;
    StringPosition pos = startPosition;
    StringPosition afterSign = pos;
    const CodePoint first = s->nextChar(afterSign);
    const bool hasSign = first == '-' || first == '+';
    if (hasSign) pos = afterSign;
    int count = 0;
    const Unsigned magnitude = parseDigits<Unsigned>(*s, pos, count, radix);
    if (consumed) *consumed = count + (hasSign ? 1 : 0);
    return static_cast<Signed>(first == '-' ? Unsigned(0) - magnitude : magnitude);
}

template <class T>
T parseWhole(const String& s, int radix, T (*parsePrefix)(const String&, int*, int)) {
    int consumed = 0;
    const T value = parsePrefix(s, &consumed, radix);
    if (consumed != s->getLength()) throwIntegerError();
    return value;
}

}  // namespace

unsigned int parseUIntPrefix(const String& s, int* consumed, int radix) {
    return parseUnsignedPrefix<unsigned int>(s, consumed, radix);
}

int parseIntPrefix(const String& s, int* consumed, int radix) {
    return parseSignedPrefix<int>(s, consumed, radix);
}

int parseInt(const String& s, int radix) {
    return parseWhole<int>(s, radix, parseIntPrefix);
}

unsigned int parseUInt(const String& s, int radix) {
    return parseWhole<unsigned int>(s, radix, parseUIntPrefix);
}

int parseIntDefault(const String& s, int defaultValue, int radix) {
    try {
        return parseInt(s, radix);
    } catch (const CException&) {
        return defaultValue;
    }
}

std::uint64_t parseUInt64Prefix(const String& s, int* consumed, int radix) {
    return parseUnsignedPrefix<std::uint64_t>(s, consumed, radix);
}

std::int64_t parseInt64Prefix(const String& s, int* consumed, int radix) {
    return parseSignedPrefix<std::int64_t>(s, consumed, radix);
}

std::int64_t parseInt64(const String& s, int radix) {
    return parseWhole<std::int64_t>(s, radix, parseInt64Prefix);
}

std::uint64_t parseUInt64(const String& s, int radix) {
    return parseWhole<std::uint64_t>(s, radix, parseUInt64Prefix);
}

// Doubles.

namespace {

constexpr CodePoint firstNonAscii = 0x80;

[[noreturn]] void throwDoubleError() {
    throw CParseError("Error parsing floating point value.");
}

/// The current locale's decimal point, "." when it gives none.
std::string localeDecimalPoint() {
    const char* point = std::localeconv()->decimal_point;
    return point && *point ? point : ".";
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSign(char c) {
    return c == '-' || c == '+';
}

bool isExponentLetter(char c) {
    return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

/// Skips the digits at i and counts them.
int skipDigits(const std::string& text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    return static_cast<int>(i - start);
}

/// The leading characters of s that can belong to a number, with every '.' written as the locale's
/// decimal point. A code point outside ASCII ends the text: none can be part of a number here.
std::string numberCandidate(const IString& s, const std::string& point) {
    std::string text;
    CCharCursor cursor(s);
    while (cursor.next()) {
        const CodePoint c = cursor.current();
        if (c >= firstNonAscii) break;
        const char ascii = static_cast<char>(c);
        if (ascii == '.') {
            text += point;
        } else if (isDigit(ascii) || isSign(ascii) || isExponentLetter(ascii) ||
                   point.find(ascii) != std::string::npos) {
            text += ascii;
        } else {
            break;
        }
    }
    return text;
}

}  // namespace

// The syntax is the library's own: an optional sign, digits with an optional decimal point (the
// period, or the locale's own), and an exponent after e, E, d or D whose digits may be missing.
// The runtime converts exactly the accepted text, with its exponent letter as 'e', so the value and
// the count always agree; the signs stay '-' and '+', the only ones the runtime reads.
double parseDoublePrefix(const String& s, int* consumed) {
    const std::string point = localeDecimalPoint();
    const std::string text = numberCandidate(*s, point);
    std::size_t i = 0;
    int count = 0;
    if (i < text.size() && isSign(text[i])) {
        ++i;
        ++count;
    }
    const int integerDigits = skipDigits(text, i);
    count += integerDigits;
    int fractionDigits = 0;
    if (text.compare(i, point.size(), point) == 0) {
        i += point.size();
        ++count;
        fractionDigits = skipDigits(text, i);
        count += fractionDigits;
    }
    if (integerDigits == 0 && fractionDigits == 0) throwDoubleError();
    std::string number = text.substr(0, i);
    if (i < text.size() && isExponentLetter(text[i])) {
        ++i;
        ++count;
        const std::size_t exponentStart = i;
        if (i < text.size() && isSign(text[i])) {
            ++i;
            ++count;
        }
        const int exponentDigits = skipDigits(text, i);
        count += exponentDigits;
        if (exponentDigits > 0) number += 'e' + text.substr(exponentStart, i - exponentStart);
    }
    if (consumed) *consumed = count;
    return std::strtod(number.c_str(), nullptr);
}

double parseDouble(const String& s) {
    int consumed = 0;
    const double value = parseDoublePrefix(s, &consumed);
    if (consumed != s->getLength()) throwDoubleError();
    return value;
}

// Printing numbers.

namespace {

/// Decimal digits, built as wide text so that the result is a wide string like every printed number.
template <class Integer>
String decimalText(Integer value) {
    // The digits, a sign, and one more for the digit that digits10 leaves out.
    constexpr std::size_t maxLength = std::numeric_limits<Integer>::digits10 + 3;
    char digits[maxLength];
    const char* const end = std::to_chars(digits, digits + maxLength, value).ptr;
    wchar_t wide[maxLength];
    int length = 0;
    for (const char* c = digits; c != end; ++c) wide[length++] = static_cast<wchar_t>(*c);
    return stringFromWChar(wide, length);
}

}  // namespace

String intToString(int value) {
    return decimalText(value);
}

String int64ToString(std::int64_t value) {
    return decimalText(value);
}

String doubleToString(double value) {
    // "%g" needs at most 13 characters ("-1.79769e+308"); the rest is margin.
    constexpr int bufferLength = 32;
    wchar_t buffer[bufferLength];
    const int length = std::swprintf(buffer, bufferLength, L"%g", value);
    return stringFromWChar(buffer, length < 0 ? -1 : length);
}

// Base64.

namespace {

constexpr char base64Padding = '=';
constexpr unsigned char notBase64 = 0xFF;

/// The value of each byte in the alphabet, notBase64 for every other byte; built once from the
/// process's alphabet.
const std::array<unsigned char, 256>& base64Values() {
    static const std::array<unsigned char, 256> values = [] {
        std::array<unsigned char, 256> table;
        table.fill(notBase64);
        for (std::size_t i = 0; i < base64Alphabet.size(); ++i)
            table[static_cast<unsigned char>(base64Alphabet[i])] = static_cast<unsigned char>(i);
        return table;
    }();
    return values;
}

}  // namespace

String base64Encode(const unsigned char* data, int length) {
    if (!data || length <= 0) return stringFromCP("", 0);
    const auto symbol = [](unsigned value) { return base64Alphabet[value & 0x3F]; };
    std::string text;
    text.reserve(static_cast<std::size_t>((length + 2) / 3) * 4);
    int i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
        text += symbol(b0 >> 2);
        text += symbol((b0 << 4) | (b1 >> 4));
        text += symbol((b1 << 2) | (b2 >> 6));
        text += symbol(b2);
    }
    if (i + 1 == length) {
        const unsigned b0 = data[i];
        text += symbol(b0 >> 2);
        text += symbol(b0 << 4);
        text.append(2, base64Padding);
    } else if (i + 2 == length) {
        const unsigned b0 = data[i], b1 = data[i + 1];
        text += symbol(b0 >> 2);
        text += symbol((b0 << 4) | (b1 >> 4));
        text += symbol(b1 << 2);
        text += base64Padding;
    }
    return stringFromCP(text.data(), static_cast<int>(text.size()));
}

// Bytes that are not in the alphabet decode as the bits of 0xFF, and padding may stand in any group:
// a group yields fewer bytes, but every group keeps its three-byte place in the block.
P<IMemoryBlock> base64Decode(const char* text, int length, IMemoryManager* pool) {
    if (!text) length = 0;
    if (length < 0) length = static_cast<int>(std::char_traits<char>::length(text));
    const int groups = length / 4;
    const int capacity = groups * 3;
    P<IMemoryBlock> block =
        pool ? pool->getBlock(capacity) : P<IMemoryBlock>(newObject<CMemoryBlock>(capacity, nullptr));
    block->fill(0);
    auto* out = static_cast<unsigned char*>(block->getData());
    const auto& values = base64Values();
    int size = 0;
    for (int group = 0; group < groups; ++group) {
        const char* in = text + 4 * group;
        const unsigned p = values[static_cast<unsigned char>(in[0])],
                       q = values[static_cast<unsigned char>(in[1])],
                       r = values[static_cast<unsigned char>(in[2])],
                       s = values[static_cast<unsigned char>(in[3])];
        unsigned char* bytes = out + 3 * group;
        bytes[0] = static_cast<unsigned char>((p << 2) | ((q >> 4) & 0x03));
        if (in[2] == base64Padding) {
            bytes[1] = static_cast<unsigned char>(q << 4);
            bytes[2] = 0;
            size += 1;
        } else if (in[3] == base64Padding) {
            bytes[1] = static_cast<unsigned char>((q << 4) | ((r >> 2) & 0x0F));
            bytes[2] = static_cast<unsigned char>(r << 6);
            size += 2;
        } else {
            bytes[1] = static_cast<unsigned char>((q << 4) | ((r >> 2) & 0x0F));
            bytes[2] = static_cast<unsigned char>((r << 6) | s);
            size += 3;
        }
    }
    block->setSize(size);
    return block;
}

}  // namespace vora
