#pragma once

// Strings of given code points in each of the five storage encodings, and their text read back,
// for tests that run one table across the encodings.

#include <cstdint>
#include <string>
#include <string_view>

#include "vora/core/P.h"
#include "vora/text/CCharCursor.h"
#include "vora/text/CString.h"
#include "vora/text/CStringSlice.h"
#include "vora/text/CharEncodings.h"
#include "vora/text/StringClasses.h"

namespace vora::test {

enum class Storage { codePage, utf8, utf16, utf32, latin1 };

inline constexpr Storage allStorages[] = {Storage::codePage, Storage::utf8, Storage::utf16, Storage::utf32,
                                          Storage::latin1};

inline const char* nameOf(Storage storage) {
    switch (storage) {
        case Storage::codePage: return "code page";
        case Storage::utf8: return "UTF-8";
        case Storage::utf16: return "UTF-16";
        case Storage::utf32: return "UTF-32";
        case Storage::latin1: return "Latin-1";
    }
    return "?";
}

inline const ICharEncoding* encodingOf(Storage storage) {
    switch (storage) {
        case Storage::codePage: return CCPCharEncoding::get().get();
        case Storage::utf8: return CUTF8CharEncoding::get().get();
        case Storage::utf16: return CUTF16CharEncoding::get().get();
        case Storage::utf32: return CUTF32CharEncoding::get().get();
        case Storage::latin1: return CLatin1CharEncoding::get().get();
    }
    return nullptr;
}

/// A UTF-32 string holding text as it stands, any value included.
inline P<IString> utf32String(std::u32string_view text) {
    return newObject<CUTF32String>(reinterpret_cast<const std::uint32_t*>(text.data()),
                                   static_cast<int>(text.size()), CString::copyStorage);
}

/// A terminated string in the storage's encoding holding text; code points that the encoding
/// cannot hold are dropped, so tables use text that every encoding holds (U+0000 to U+00FF).
inline P<IString> makeString(Storage storage, std::u32string_view text) {
    const P<IString> source = utf32String(text);
    if (storage == Storage::utf32) return source;
    return newObject<CString>(source.get(), encodingOf(storage));
}

/// The code points of a string as generalised UTF-8 (any value, surrogates included), so that
/// expectations read as text and failures print.
inline std::string textOf(const IString& string) {
    std::string out;
    CCharCursor cursor(string);
    while (cursor.next()) {
        const std::uint32_t c = cursor.current();
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const int continuations = c < 0x800 ? 1 : c < 0x10000 ? 2 : c < 0x200000 ? 3 : 4;
        static constexpr unsigned char leads[] = {0, 0xC0, 0xE0, 0xF0, 0xF8};
        out += static_cast<char>(leads[continuations] | (c >> (6 * continuations)));
        for (int k = continuations - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
    }
    return out;
}

/// The number of code points that decoding the string yields.
inline int decodedLength(const IString& string) {
    CCharCursor cursor(string);
    int count = 0;
    while (cursor.next()) ++count;
    return count;
}

/// Whether a 0 unit of the encoding's terminator size follows the string's bytes.
inline bool hasTerminator(const IString& string) {
    const auto* end = static_cast<const unsigned char*>(string.getData()) + string.getByteLength();
    const int size = string.getEncoding()->getEncodedSize(0);
    for (int k = 0; k < size; ++k)
        if (end[k] != 0) return false;
    return true;
}

inline bool isSlice(const IString& string) { return dynamic_cast<const CStringSlice*>(&string) != nullptr; }

}  // namespace vora::test
