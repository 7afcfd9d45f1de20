#include "vora/core/CGlobalObjFactory.h"
#include "vora/text/CharEncodings.h"

namespace vora {

namespace {

const unsigned char* bytes(const void* data) {
    return static_cast<const unsigned char*>(data);
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

P<CUTF8CharEncoding>& createUTF8Encoding(P<CUTF8CharEncoding>& out) {
    out = newObject<CUTF8CharEncoding>();
    return out;
}

}  // namespace

int utf8SequenceLength(unsigned char leadByte) {
    if (leadByte < 0x80) return 1;
    if (leadByte < 0xC0) return -1;
    if (leadByte < 0xE0) return 2;
    if (leadByte < 0xF0) return 3;
    if (leadByte < 0xF8) return 4;
    return -1;
}

int utf8DecodeChar(std::uint32_t& codePoint, const unsigned char* data, int size, int position) {
    if (position < 0 || position >= size) return -1;
    const unsigned char lead = data[position];
    const int length = utf8SequenceLength(lead);
    if (length < 0 || length > size - position) return -1;
    for (int k = 1; k < length; ++k) {
        if (!isContinuation(data[position + k])) return -1;
    }
    switch (length) {
        case 1:
            codePoint = lead;
            break;
        case 2:
            if ((lead & 0x1F) == 0) return -1;  // 0xC0 is refused; 0xC1 is taken as stored text has it
            codePoint = ((lead & 0x1Fu) << 6) | (data[position + 1] & 0x3Fu);
            break;
        case 3:
            codePoint =
                ((lead & 0x0Fu) << 12) | ((data[position + 1] & 0x3Fu) << 6) | (data[position + 2] & 0x3Fu);
            break;
        default:
            codePoint = ((lead & 0x07u) << 18) | ((data[position + 1] & 0x3Fu) << 12) |
                        ((data[position + 2] & 0x3Fu) << 6) | (data[position + 3] & 0x3Fu);
            if (codePoint > 0x10FFFF) return -1;
            break;
    }
    return position + length;
}

int utf8DecodeCharSkipping(std::uint32_t& codePoint, const unsigned char* data, int size, int position) {
    for (position = position < 0 ? 0 : position; position < size; ++position) {
        const int next = utf8DecodeChar(codePoint, data, size, position);
        if (next >= 0) return next;
    }
    return -1;
}

int utf8EncodeChar(std::uint32_t codePoint, unsigned char* buffer, int bufferSize, int position) {
    int length = 0;
    if (codePoint < 0x80) {
        length = 1;
    } else if (codePoint < 0x800) {
        length = 2;
    } else if (codePoint <= 0xFFFF) {
        length = 3;
    } else if (codePoint <= 0x10FFFF) {
        length = 4;
    } else {
        return position;
    }
    if (position < 0 || length > bufferSize - position) return position;
    unsigned char* out = buffer + position;
    switch (length) {
        case 1:
            out[0] = static_cast<unsigned char>(codePoint);
            break;
        case 2:
            out[0] = static_cast<unsigned char>(0xC0 | (codePoint >> 6));
            out[1] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
            break;
        case 3:
            out[0] = static_cast<unsigned char>(0xE0 | (codePoint >> 12));
            out[1] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
            out[2] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
            break;
        default:
            out[0] = static_cast<unsigned char>(0xF0 | (codePoint >> 18));
            out[1] = static_cast<unsigned char>(0x80 | ((codePoint >> 12) & 0x3F));
            out[2] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
            out[3] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
            break;
    }
    return position + length;
}

int CUTF8CharEncoding::encodeChar(std::uint32_t codePoint, void* buffer, int bufferSize, int position) const {
    return utf8EncodeChar(codePoint, static_cast<unsigned char*>(buffer), bufferSize, position);
}

int CUTF8CharEncoding::getEncodedSize(std::uint32_t codePoint) const {
    if (codePoint < 0x80) return 1;
    if (codePoint < 0x800) return 2;
    if (codePoint <= 0xFFFF) return 3;
    if (codePoint <= 0x10FFFF) return 4;
    return 0;
}

int CUTF8CharEncoding::getCharSize(const void* data, int size, int position) const {
    std::uint32_t codePoint = 0;
    const int next = utf8DecodeChar(codePoint, bytes(data), size, position);
    return next < 0 ? -1 : next - position;
}

int CUTF8CharEncoding::countChars(const void* data, int size, int start) const {
    return countBySize(data, size, start);
}

int CUTF8CharEncoding::getTerminatedSize(const void* data) const {
    int size = 0;
    while (bytes(data)[size] != 0) ++size;
    return size;
}

int CUTF8CharEncoding::getCharOffset(const void* data, int size, int n) const {
    int position = 0;
    std::uint32_t codePoint = 0;
    for (int k = 0; k < n; ++k) {
        position = utf8DecodeCharSkipping(codePoint, bytes(data), size, position);
        if (position < 0) return -1;
    }
    return position;
}

int CUTF8CharEncoding::findCharStart(const void* data, int size, int position) const {
    std::uint32_t codePoint = 0;
    for (position = position < 0 ? 0 : position; position < size; ++position) {
        if (utf8DecodeChar(codePoint, bytes(data), size, position) >= 0) return position;
    }
    return -1;
}

int CUTF8CharEncoding::decodeCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                        int position) const {
    return utf8DecodeChar(codePoint, bytes(data), size, position);
}

int CUTF8CharEncoding::decodeChar(std::uint32_t& codePoint, const void* data, int size, int position) const {
    return utf8DecodeCharSkipping(codePoint, bytes(data), size, position);
}

int CUTF8CharEncoding::getPreviousCharOffset(const void* data, int size, int position) const {
    if (position > size) position = size;
    std::uint32_t codePoint = 0;
    for (int k = position - 1; k >= 0; --k) {
        const unsigned char byte = bytes(data)[k];
        if (byte < 0x80) return k;
        if (isContinuation(byte)) continue;
        if (utf8DecodeChar(codePoint, bytes(data), position, k) >= 0) return k;
    }
    return -1;
}

int CUTF8CharEncoding::decodePreviousCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                                int position) const {
    if (position > size) position = size;
    for (int k = position - 1; k >= 0; --k) {
        const unsigned char byte = bytes(data)[k];
        if (isContinuation(byte)) continue;
        if (byte < 0x80) {
            codePoint = byte;
            return k;
        }
        return utf8DecodeChar(codePoint, bytes(data), size, k) == position ? k : -1;
    }
    return -1;
}

int CUTF8CharEncoding::decodePreviousChar(std::uint32_t& codePoint, const void* data, int size,
                                          int position) const {
    if (position > size) position = size;
    for (int k = position - 1; k >= 0; --k) {
        const unsigned char byte = bytes(data)[k];
        if (byte < 0x80) {
            codePoint = byte;
            return k;
        }
        if (isContinuation(byte)) continue;
        if (utf8DecodeChar(codePoint, bytes(data), position, k) >= 0) return k;
    }
    return -1;
}

const P<CUTF8CharEncoding>& CUTF8CharEncoding::get() {
    return globalObject<CUTF8CharEncoding, createUTF8Encoding>();
}

}  // namespace vora
