/*
 * Treats a byte value and its code point as the same number, so byte offsets and character indexes
 * coincide and sizes come from arithmetic alone. Encoding and forward decoding return the position
 * after the character, and backward decoding returns the character's own position. A decoder
 * reports failure as -1, while the encoder reports it by returning the position it was given. The
 * object keeps no state here, and get() hands out one global instance made by the factory
 * function.
 */
#include <cstring>

#include "vora/core/CGlobalObjFactory.h"
#include "vora/text/CharEncodings.h"

namespace vora {

namespace {

P<CLatin1CharEncoding>& createLatin1Encoding(P<CLatin1CharEncoding>& out) {
    out = newObject<CLatin1CharEncoding>();
    return out;
}

}  // namespace

int CLatin1CharEncoding::encodeChar(std::uint32_t codePoint, void* buffer, int bufferSize,
                                    int position) const {
    // With no room nothing is written, and the unchanged position tells the caller so.
    if (position < 0 || position >= bufferSize) return position;
    // U+00E9 becomes byte 0xE9, while U+20AC is above 0xFF and becomes '?'.
    static_cast<unsigned char*>(buffer)[position] =
        codePoint <= 0xFF ? static_cast<unsigned char>(codePoint) : '?';
    return position + 1;
}

int CLatin1CharEncoding::getCharSize(const void*, int size, int position) const {
    return position >= 0 && position < size ? 1 : -1;
}

int CLatin1CharEncoding::countChars(const void*, int size, int start) const {
    return size > start ? size - start : 0;
}

int CLatin1CharEncoding::getTerminatedSize(const void* data) const {
    return static_cast<int>(std::strlen(static_cast<const char*>(data)));
}

int CLatin1CharEncoding::getCharOffset(const void*, int size, int n) const {
    // An offset equal to size is valid and means the end; only a larger n gives -1.
    if (n <= 0) return 0;
    return n <= size ? n : -1;
}

int CLatin1CharEncoding::findCharStart(const void*, int size, int position) const {
    // Every byte starts a character, so the first start at or after a position is that position.
    if (position < 0) position = 0;
    return position < size ? position : -1;
}

int CLatin1CharEncoding::decodeCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                          int position) const {
    // No byte is malformed here, so strict decoding has nothing more to reject.
    return decodeChar(codePoint, data, size, position);
}

int CLatin1CharEncoding::decodeChar(std::uint32_t& codePoint, const void* data, int size,
                                    int position) const {
    if (position < 0 || position >= size) return -1;
    codePoint = static_cast<const unsigned char*>(data)[position];
    return position + 1;
}

int CLatin1CharEncoding::getPreviousCharOffset(const void*, int size, int position) const {
    if (position > size) position = size;
    return position >= 1 ? position - 1 : -1;
}

int CLatin1CharEncoding::decodePreviousCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                                  int position) const {
    return decodePreviousChar(codePoint, data, size, position);
}

int CLatin1CharEncoding::decodePreviousChar(std::uint32_t& codePoint, const void* data, int size,
                                            int position) const {
    // A position past the end steps back from the end, so it yields the last byte.
    if (position > size) position = size;
    if (position < 1) return -1;
    codePoint = static_cast<const unsigned char*>(data)[position - 1];
    return position - 1;
}

const P<CLatin1CharEncoding>& CLatin1CharEncoding::get() {
    return globalObject<CLatin1CharEncoding, createLatin1Encoding>();
}

}  // namespace vora
