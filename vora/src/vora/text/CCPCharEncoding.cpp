#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "vora/core/CGlobalObjFactory.h"
#include "vora/core/errors.h"
#include "vora/system/platform.h"
#include "vora/text/CharEncodings.h"

namespace vora {

namespace {

P<CCPCharEncoding>& createCPEncoding(P<CCPCharEncoding>& out) {
    out = newObject<CCPCharEncoding>();
    return out;
}

[[noreturn]] void cannotStepBackwards() {
    throw CMethodNotImplementedError(String(nullStringTag), nullptr, nullptr);
}

/// The runtime's multibyte form of one UTF-16 unit in the current locale; -1 when it has none.
/// Reading takes one byte per character through the system's ANSI code page, so a form that does
/// not read back as the same code point counts as none: the text would change on its way through
/// the string, and the string operations then store it in UTF-8 instead.
int toMultibyte(std::uint32_t codePoint, char (&out)[MB_LEN_MAX]) {
    if (codePoint > 0xFFFF) return -1;
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(out, static_cast<wchar_t>(codePoint), &state);
    if (length != 1) return -1;
    const auto byte = static_cast<unsigned char>(out[0]);
    return static_cast<std::uint32_t>(win32::codePageCharToUnicode(byte)) == codePoint ? 1 : -1;
}

}  // namespace

int CCPCharEncoding::getMaxCharSize() const {
    return static_cast<int>(MB_CUR_MAX);
}

int CCPCharEncoding::encodeChar(std::uint32_t codePoint, void* buffer, int bufferSize, int position) const {
    char scratch[MB_LEN_MAX];
    const int length = toMultibyte(codePoint, scratch);
    if (length < 0 || position < 0 || length > bufferSize - position) return position;
    std::memcpy(static_cast<char*>(buffer) + position, scratch, static_cast<std::size_t>(length));
    return position + length;
}

int CCPCharEncoding::getEncodedSize(std::uint32_t codePoint) const {
    char scratch[MB_LEN_MAX];
    if (codePoint == 0) return 1;
    const int length = toMultibyte(codePoint, scratch);
    return length < 0 ? 0 : length;
}

int CCPCharEncoding::getCharSize(const void*, int size, int position) const {
    return position >= 0 && position < size ? 1 : -1;
}

int CCPCharEncoding::countChars(const void*, int size, int start) const {
    return size > start ? size - start : 0;
}

int CCPCharEncoding::getTerminatedSize(const void* data) const {
    return static_cast<int>(std::strlen(static_cast<const char*>(data)));
}

int CCPCharEncoding::getCharOffset(const void*, int size, int n) const {
    if (n <= 0) return 0;
    return n <= size ? n : -1;
}

int CCPCharEncoding::findCharStart(const void*, int size, int position) const {
    if (position < 0) position = 0;
    return position < size ? position : -1;
}

int CCPCharEncoding::decodeCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                      int position) const {
    return decodeChar(codePoint, data, size, position);
}

// Bytes of a multibyte code page are read one at a time, each as one character.
int CCPCharEncoding::decodeChar(std::uint32_t& codePoint, const void* data, int size, int position) const {
    if (position < 0 || position >= size) return -1;
    codePoint = static_cast<std::uint32_t>(
        win32::codePageCharToUnicode(static_cast<const unsigned char*>(data)[position]));
    return position + 1;
}

int CCPCharEncoding::getPreviousCharOffset(const void*, int, int) const {
    cannotStepBackwards();
}

int CCPCharEncoding::decodePreviousCharStrict(std::uint32_t&, const void*, int, int) const {
    cannotStepBackwards();
}

int CCPCharEncoding::decodePreviousChar(std::uint32_t&, const void*, int, int) const {
    cannotStepBackwards();
}

int CCPCharEncoding::decodeCharsBackwards(std::uint32_t*, int, int&, const void*, int, int, int*) const {
    cannotStepBackwards();
}

const P<CCPCharEncoding>& CCPCharEncoding::get() {
    return globalObject<CCPCharEncoding, createCPEncoding>();
}

}  // namespace vora
