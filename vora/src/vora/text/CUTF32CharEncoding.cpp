#include <cstring>

#include "vora/core/CGlobalObjFactory.h"
#include "vora/text/CharEncodings.h"

namespace vora {

namespace {

std::uint32_t unitAt(const void* data, int offset) {
    std::uint32_t unit;
    std::memcpy(&unit, static_cast<const unsigned char*>(data) + offset, sizeof unit);
    return unit;
}

P<CUTF32CharEncoding>& createUTF32Encoding(P<CUTF32CharEncoding>& out) {
    out = newObject<CUTF32CharEncoding>();
    return out;
}

}  // namespace

int CUTF32CharEncoding::encodeChar(std::uint32_t codePoint, void* buffer, int bufferSize,
                                   int position) const {
    if (position < 0 || bufferSize - position < 4) return position;
    std::memcpy(static_cast<unsigned char*>(buffer) + position, &codePoint, sizeof codePoint);
    return position + 4;
}

int CUTF32CharEncoding::getCharSize(const void*, int size, int position) const {
    return position >= 0 && size - position >= 4 ? 4 : -1;
}

int CUTF32CharEncoding::countChars(const void*, int size, int start) const {
    return size > start ? (size - start) / 4 : 0;
}

int CUTF32CharEncoding::getTerminatedSize(const void* data) const {
    int size = 0;
    while (unitAt(data, size) != 0) size += 4;
    return size;
}

int CUTF32CharEncoding::getCharOffset(const void*, int size, int n) const {
    if (n <= 0) return 0;
    return n <= size / 4 ? n * 4 : -1;
}

int CUTF32CharEncoding::findCharStart(const void*, int size, int position) const {
    if (position < 0) position = 0;
    return size - position >= 4 ? position : -1;
}

int CUTF32CharEncoding::decodeCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                         int position) const {
    return decodeChar(codePoint, data, size, position);
}

int CUTF32CharEncoding::decodeChar(std::uint32_t& codePoint, const void* data, int size, int position) const {
    if (position < 0 || size - position < 4) return -1;
    codePoint = unitAt(data, position);
    return position + 4;
}

int CUTF32CharEncoding::getPreviousCharOffset(const void*, int size, int position) const {
    if (position > size) position = size;
    return position >= 4 ? position - 4 : -1;
}

int CUTF32CharEncoding::decodePreviousCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                                 int position) const {
    return decodePreviousChar(codePoint, data, size, position);
}

int CUTF32CharEncoding::decodePreviousChar(std::uint32_t& codePoint, const void* data, int size,
                                           int position) const {
    if (position > size) position = size;
    if (position < 4) return -1;
    codePoint = unitAt(data, position - 4);
    return position - 4;
}

const P<CUTF32CharEncoding>& CUTF32CharEncoding::get() {
    return globalObject<CUTF32CharEncoding, createUTF32Encoding>();
}

}  // namespace vora
