#include "vora/streams/CBase64OutStream.h"

#include <cstddef>
#include <span>
#include <vector>

#include "base64Alphabet.h"
#include "vora/streams/CMemoryManager.h"

namespace vora {

namespace {

P<CMemoryIOStream> newBuffer(IMemoryManager& manager) {
    const P<IMemoryBlock> block = manager.getBlock(base64::blockSize);
    block->setSize(0);
    return newObject<CMemoryIOStream>(block.get(), nullptr);
}

/// The text of the bytes, without padding, and a 0 byte after it.
std::vector<char> encode(const unsigned char* data, int size) {
    std::vector<char> text(static_cast<std::size_t>((8 * std::int64_t{size} + 5) / 6) + 1);
    char* out = text.data();
    const auto put = [&out](unsigned value) { *out++ = base64::alphabet[value & 63]; };
    int k = 0;
    for (; k + 3 <= size; k += 3) {
        const unsigned b0 = data[k], b1 = data[k + 1], b2 = data[k + 2];
        put(b0 >> 2);
        put((b0 & 3) << 4 | b1 >> 4);
        put((b1 & 15) << 2 | b2 >> 6);
        put(b2);
    }
    if (size - k == 1) {
        put(data[k] >> 2);
        put((data[k] & 3u) << 4);
    } else if (size - k == 2) {
        const unsigned b0 = data[k], b1 = data[k + 1];
        put(b0 >> 2);
        put((b0 & 3) << 4 | b1 >> 4);
        put((b1 & 15) << 2);
    }
    return text;  // the last element, never written, is the 0 byte
}

}  // namespace

CBase64OutStream::CBase64OutStream(P<IOutStream> target, IMemoryManager* manager)
    : target_(std::move(target)),
      manager_(manager ? P<IMemoryManager>(manager) : P<IMemoryManager>(newObject<CMemoryManager>())),
      buffer_(newBuffer(*manager_)) {}

CBase64OutStream::~CBase64OutStream() {
    try {
        if (!target_->isClosed()) flush();
    } catch (...) {
        // Nothing can report it from here; the caller who wants the error flushes first.
    }
}

void CBase64OutStream::flush() {
    const P<IMemoryBlock> block = buffer_->getMemoryBlock();
    const std::vector<char> text =
        encode(static_cast<const unsigned char*>(block->getData()), block->getSize());
    target_->write(std::as_bytes(std::span(text)));
    target_->flush();
}

}  // namespace vora
