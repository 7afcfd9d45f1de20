/*
 * Serves a string in memory as an input stream: the constructors turn the text into bytes and keep
 * a memory stream over them in inner_. The terminating zero is not part of the stream, and a null
 * text gives an empty one.
 */
#include "vora/streams/CStringInStream.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "vora/streams/CMemoryBlock.h"
#include "vora/uri/IURI.h"

namespace vora {

namespace {

P<CMemoryIOStream> streamOver(const void* bytes, std::size_t length) {
    const P<CMemoryBlock> block = newObject<CMemoryBlock>(static_cast<int>(length), bytes);
    return newObject<CMemoryIOStream>(block.get(), nullptr);
}

// Writes each unit low byte first whatever the byte order of the machine: U+20AC becomes AC 20.
P<CMemoryIOStream> streamOverUnits(const wchar_t* text) {
    const std::size_t units = text ? std::wcslen(text) : 0;
    std::vector<unsigned char> bytes(2 * units);
    for (std::size_t k = 0; k < units; ++k) {
        const auto unit = static_cast<std::uint16_t>(text[k]);
        bytes[2 * k] = static_cast<unsigned char>(unit & 0xFF);
        bytes[2 * k + 1] = static_cast<unsigned char>(unit >> 8);
    }
    return streamOver(bytes.data(), bytes.size());
}

}  // namespace

CStringInStream::CStringInStream(const char* text) : inner_(streamOver(text, text ? std::strlen(text) : 0)) {}

CStringInStream::CStringInStream(const wchar_t* text) : inner_(streamOverUnits(text)) {}

void CStringInStream::setURI(IURI* uri) {
    uri_ = uri ? uri->clone() : P<IURI>();
}

}  // namespace vora
