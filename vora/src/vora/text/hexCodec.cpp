#include "vora/text/hexCodec.h"

#include <string>

#include "vora/core/errors.h"
#include "vora/streams/IMemoryBlock.h"

namespace vora {

int hexDigitValue(std::uint32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

String bytesToHex(const void* data, int length) {
    static constexpr char digits[] = "0123456789abcdef";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    text.reserve(2 * static_cast<std::size_t>(length > 0 ? length : 0));
    for (int k = 0; k < length; ++k) {
        text += digits[bytes[k] >> 4];
        text += digits[bytes[k] & 0x0F];
    }
    return String(text.c_str());
}

void hexToBytes(const String& hex, IMemoryBlock* block, int offset) {
    const int count = hex->getLength() / 2;
    block->setSize(offset + count);
    auto* bytes = static_cast<unsigned char*>(block->getData()) + offset;
    StringPosition position =
        startPosition;  // read in one pass: indexing a variable-width text is not constant
    for (int k = 0; k < count; ++k) {
        const int high = hexDigitValue(hex->nextChar(position));
        const int low = hexDigitValue(hex->nextChar(position));
        if (high < 0 || low < 0) throw CParseError("Error parsing hex data.");
        bytes[k] = static_cast<unsigned char>(high << 4 | low);
    }
}

}  // namespace vora
