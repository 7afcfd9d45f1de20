#include "vora/streams/CBase64InStream.h"

#include <algorithm>
#include <array>

#include "base64Alphabet.h"
#include "vora/streams/CMemoryManager.h"

namespace vora {

namespace {

constexpr int copyBufferSize = 1024;
/// The value of every byte outside the alphabet; its bits go into the output unchanged.
constexpr unsigned char notInAlphabet = 0x80;
/// Ends the text, as a 0 byte does.
constexpr unsigned char padding = '=';

constexpr std::array<unsigned char, 256> decodingTable = [] {
    std::array<unsigned char, 256> table{};
    table.fill(notInAlphabet);
    for (unsigned char value = 0; value < 64; ++value)
        table[static_cast<unsigned char>(base64::alphabet[value])] = value;
    return table;
}();

/// Decodes characters of text into out, which has room for characters * 6 / 8 bytes.
void decode(const unsigned char* text, int characters, unsigned char* out) {
    const auto value = [text](int index) { return decodingTable[text[index]]; };
    int k = 0;
    for (; k + 4 <= characters; k += 4) {
        const unsigned a = value(k), b = value(k + 1), c = value(k + 2), d = value(k + 3);
        *out++ = static_cast<unsigned char>(a << 2 | b >> 4);
        *out++ = static_cast<unsigned char>(b << 4 | c >> 2);
        *out++ = static_cast<unsigned char>(c << 6 | d);
    }
    const int rest = characters - k;
    if (rest >= 2) *out++ = static_cast<unsigned char>(value(k) << 2 | value(k + 1) >> 4);
    if (rest == 3) *out = static_cast<unsigned char>(value(k + 1) << 4 | value(k + 2) >> 2);
}

P<CMemoryIOStream> newBuffer(IMemoryManager& manager) {
    const P<IMemoryBlock> block = manager.getBlock(base64::blockSize);
    block->setSize(0);
    return newObject<CMemoryIOStream>(block.get(), nullptr);
}

}  // namespace

CBase64InStream::CBase64InStream(P<IInStream> source, IMemoryManager* manager)
    : source_(std::move(source)),
      manager_(manager ? P<IMemoryManager>(manager) : P<IMemoryManager>(newObject<CMemoryManager>())),
      buffer_(newBuffer(*manager_)) {}

bool CBase64InStream::isEof() {
    return buffer_->isEof() && source_->isEof();
}

template <class Take>
int CBase64InStream::deliver(int length, Take&& take) {
    int total = 0;
    while (total < length && !isEof()) {
        if (buffer_->isEof()) refill(length - total);
        total += take(total, length - total);
    }
    delivered_ += total;
    return total;
}

int CBase64InStream::read(void* buffer, int length) {
    auto* out = static_cast<unsigned char*>(buffer);
    return deliver(length, [&](int done, int left) { return buffer_->read(out + done, left); });
}

int CBase64InStream::skip(int count) {
    return deliver(count, [&](int, int left) { return buffer_->skip(left); });
}

void CBase64InStream::refill(int wanted) {
    buffer_->clear();
    const P<IMemoryBlock> collected = manager_->getBlock(std::max(wanted, base64::blockSize));
    collected->setSize(0);
    newObject<CMemoryIOStream>(collected.get(), nullptr)
        ->copyFrom(source_.get(), nullptr, copyBufferSize, nullptr);

    const auto* text = static_cast<const unsigned char*>(collected->getData());
    const int size = collected->getSize();
    int characters = 0;
    while (characters < size && text[characters] != 0 && text[characters] != padding) ++characters;

    // The buffer was cleared, so it stands at 0 before the decoded bytes.
    const P<IMemoryBlock> decoded = buffer_->getMemoryBlock();
    decoded->setSize(static_cast<int>(std::int64_t{characters} * 6 / 8));
    decode(text, characters, static_cast<unsigned char*>(decoded->getData()));
}

}  // namespace vora
