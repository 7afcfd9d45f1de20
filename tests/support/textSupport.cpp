/*
 * Builds strings in a chosen encoding from UTF-8 literals or code points, and turns strings back
 * into something a test can compare or print. inEncoding goes through utf8 first and converts from
 * there. decodedLength and toUtf8 walk a string with a cursor, whereas utf8Bytes and utf16Units
 * work out their results with bit operations alone.
 */
#include "support/textSupport.h"

#include <cstring>
#include <vector>

#include "vora/text/CCharCursor.h"
#include "vora/text/CharEncodings.h"
#include "vora/text/StringClasses.h"

namespace vora::test {

const char* encodingName(std::uint32_t id) {
    switch (id) {
        case codePageEncodingId:
            return "code page";
        case utf8EncodingId:
            return "UTF-8";
        case utf16EncodingId:
            return "UTF-16";
        case utf32EncodingId:
            return "UTF-32";
        case latin1EncodingId:
            return "Latin-1";
    }
    return "unknown encoding";
}

String utf8(const char* utf8Text) {
    return newObject<CUTF8String>(utf8Text, -1, -1, CString::copyStorage);
}

String inEncoding(std::uint32_t id, const char* utf8Text) {
    const String source = utf8(utf8Text);
    // UTF-8 needs no second step and returns the source itself. An id outside the five cases ends
    // in a null string, not an exception.
    switch (id) {
        case codePageEncodingId:
            return newCPString(source.get());
        case utf8EncodingId:
            return source;
        case utf16EncodingId:
            return newWCharString(source.get());
        case utf32EncodingId:
            return newObject<CString>(source.get(), CUTF32CharEncoding::get().get());
        case latin1EncodingId:
            return newLatin1String(source.get());
    }
    return String(nullStringTag);
}

String utf32(std::u32string_view codePoints) {
    return newObject<CUTF32String>(reinterpret_cast<const std::uint32_t*>(codePoints.data()),
                                   static_cast<int>(codePoints.size()), CString::copyStorage);
}

int decodedLength(const IString* string) {
    CCharCursor cursor(*string);
    int count = 0;
    // The cursor starts before the first code point, so next comes before each read and an empty
    // string counts 0.
    while (cursor.next()) {
        ++count;
    }
    return count;
}

bool hasTerminator(const IString* string) {
    // Looks past the counted bytes on purpose, so the storage must reach at least the size of an
    // encoded 0 beyond them. Every byte of that unit has to be 0.
    const auto* end = static_cast<const unsigned char*>(string->getData()) + string->getByteLength();
    const int size = string->getEncoding()->getEncodedSize(0);
    for (int k = 0; k < size; ++k) {
        if (end[k] != 0) {
            return false;
        }
    }
    return true;
}

std::string utf8Bytes(std::u32string_view codePoints) {
    std::string bytes;
    for (const char32_t c : codePoints) {
        // The limits follow from the payload: one byte carries 7 bits, two carry 11, three 16 and
        // four 21.
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            // The first byte takes the high bits and the next one the low six: U+00E9 becomes C3
            // A9.
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // U+1F3B5 becomes F0 9F 8E B5.
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

std::u16string utf16Units(std::u32string_view codePoints) {
    std::u16string units;
    for (const char32_t c : codePoints) {
        if (c < 0x10000) {
            units.push_back(static_cast<char16_t>(c));
        } else {
            // What lies above 0x10000 is split into two halves of ten bits: U+1F3B5 leaves 0xF3B5,
            // which gives D83C and DFB5. The second half needs no subtraction, as 0x10000 has no
            // bits among the low ten.
            units.push_back(static_cast<char16_t>(0xD800 | ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
        }
    }
    return units;
}

std::string toUtf8(const IString* string) {
    std::string out;
    CCharCursor cursor(*string);
    while (cursor.next()) {
        // Four bytes are enough for the longest UTF-8 form of a code point up to U+10FFFF.
        unsigned char bytes[4];
        const int length = utf8EncodeChar(cursor.current(), bytes, 4, 0);
        out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    }
    return out;
}

std::string toUtf8(const String& string) {
    return toUtf8(string.get());
}

}  // namespace vora::test

namespace vora {

// Stands in the namespace of String, where GoogleTest finds it by argument-dependent lookup. The
// suffix tells a null string from an empty one.
void PrintTo(const String& string, std::ostream* out) {
    *out << '"' << test::toUtf8(string) << '"' << (string->isNull() ? " (null)" : "");
}

}  // namespace vora
