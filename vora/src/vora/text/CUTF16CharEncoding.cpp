#include "vora/core/CGlobalObjFactory.h"
#include "vora/text/CharEncodings.h"

namespace vora {

namespace {

unsigned unitAt(const void* data, int offset) {
    const unsigned char* b = static_cast<const unsigned char*>(data) + offset;
    return b[0] | (b[1] << 8);
}

bool isHigh(unsigned unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLow(unsigned unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::uint32_t combine(unsigned high, unsigned low) {
    return 0x10000 + ((high & 0x3FF) << 10) + (low & 0x3FF);
}

P<CUTF16CharEncoding>& createUTF16Encoding(P<CUTF16CharEncoding>& out) {
    out = newObject<CUTF16CharEncoding>();
    return out;
}

}  // namespace

int CUTF16CharEncoding::encodeChar(std::uint32_t codePoint, void* buffer, int bufferSize,
                                   int position) const {
    const int length = getEncodedSize(codePoint);
    if (length == 0 || position < 0 || length > bufferSize - position) return position;
    unsigned char* out = static_cast<unsigned char*>(buffer) + position;
    auto put = [&out](unsigned unit) {
        *out++ = static_cast<unsigned char>(unit & 0xFF);
        *out++ = static_cast<unsigned char>(unit >> 8);
    };
    if (length == 4) {
        put(((codePoint - 0x10000) >> 10) | 0xD800);
        put((codePoint & 0x3FF) | 0xDC00);
    } else {
        put(codePoint);
    }
    return position + length;
}

int CUTF16CharEncoding::getEncodedSize(std::uint32_t codePoint) const {
    if (codePoint > 0x10FFFF) return 0;
    if (codePoint >= 0x10000) return 4;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
    return 2;
}

int CUTF16CharEncoding::getCharSize(const void* data, int size, int position) const {
    if (position < 0 || size - position < 2) return -1;
    const unsigned unit = unitAt(data, position);
    if (!isHigh(unit) && !isLow(unit)) return 2;
    if (isHigh(unit) && size - position >= 4 && isLow(unitAt(data, position + 2))) return 4;
    return -1;
}

int CUTF16CharEncoding::countChars(const void* data, int size, int start) const {
    // countBySize's rule in one pass, since every new UTF-16 string is counted: a unit outside the
    // surrogates or a well-formed pair is one character, a lone surrogate none, an odd last byte none.
    int count = 0;
    for (int position = start < 0 ? 0 : start; size - position >= 2;) {
        const unsigned unit = unitAt(data, position);
        if (!isHigh(unit) && !isLow(unit)) {
            ++count;
            position += 2;
        } else if (isHigh(unit) && size - position >= 4 && isLow(unitAt(data, position + 2))) {
            ++count;
            position += 4;
        } else {
            position += 2;
        }
    }
    return count;
}

int CUTF16CharEncoding::getTerminatedSize(const void* data) const {
    int size = 0;
    while (unitAt(data, size) != 0) size += 2;
    return size;
}

int CUTF16CharEncoding::getCharOffset(const void* data, int size, int n) const {
    int position = 0;
    for (int k = 0; k < n; ++k) {
        position = findCharStart(data, size, position);
        if (position < 0) return -1;
        position += getCharSize(data, size, position);
    }
    return position;
}

int CUTF16CharEncoding::findCharStart(const void* data, int size, int position) const {
    for (position = position < 0 ? 0 : position; size - position >= 2; position += 2) {
        if (getCharSize(data, size, position) > 0) return position;
    }
    return -1;
}

int CUTF16CharEncoding::decodeCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                         int position) const {
    const int length = getCharSize(data, size, position);
    if (length < 0) return -1;
    const unsigned unit = unitAt(data, position);
    codePoint = length == 4 ? combine(unit, unitAt(data, position + 2)) : unit;
    return position + length;
}

int CUTF16CharEncoding::decodeChar(std::uint32_t& codePoint, const void* data, int size, int position) const {
    position = findCharStart(data, size, position);
    return position < 0 ? -1 : decodeCharStrict(codePoint, data, size, position);
}

int CUTF16CharEncoding::getPreviousCharOffset(const void* data, int size, int position) const {
    if (position > size) position = size;
    for (int k = position - 2; k >= 0; k -= 2) {
        const unsigned unit = unitAt(data, k);
        if (!isLow(unit)) return k;
        if (k >= 2 && isHigh(unitAt(data, k - 2))) return k - 2;
    }
    return -1;
}

int CUTF16CharEncoding::decodePreviousCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                                 int position) const {
    if (position > size) position = size;
    if (position < 2) return -1;
    const unsigned unit = unitAt(data, position - 2);
    if (!isLow(unit)) {
        codePoint = unit;  // a lone high surrogate included
        return position - 2;
    }
    if (position < 4 || !isHigh(unitAt(data, position - 4))) return -1;
    codePoint = combine(unitAt(data, position - 4), unit);
    return position - 4;
}

int CUTF16CharEncoding::decodePreviousChar(std::uint32_t& codePoint, const void* data, int size,
                                           int position) const {
    if (position > size) position = size;
    for (int k = position - 2; k >= 0; k -= 2) {
        const unsigned unit = unitAt(data, k);
        if (!isHigh(unit) && !isLow(unit)) {
            codePoint = unit;
            return k;
        }
        if (isLow(unit) && k >= 2 && isHigh(unitAt(data, k - 2))) {
            codePoint = combine(unitAt(data, k - 2), unit);
            return k - 2;
        }
        // A high unit counts when its low unit follows inside the data, even past the position.
        if (isHigh(unit) && size - k >= 4 && isLow(unitAt(data, k + 2))) {
            codePoint = combine(unit, unitAt(data, k + 2));
            return k;
        }
    }
    return -1;
}

const P<CUTF16CharEncoding>& CUTF16CharEncoding::get() {
    return globalObject<CUTF16CharEncoding, createUTF16Encoding>();
}

}  // namespace vora
