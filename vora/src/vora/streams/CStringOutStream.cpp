/*
 * Collects written bytes in a memory stream and returns them as a string. count_ tells how many
 * bytes were written, since the block may be larger than that.
 */
#include "vora/streams/CStringOutStream.h"

#include "vora/streams/CMemoryBlock.h"
#include "vora/text/stringConv.h"

namespace vora {

CStringOutStream::CStringOutStream(int initialSize) {
    const int size = initialSize != 0 ? initialSize : defaultInitialSize;
    const P<CMemoryBlock> block = newObject<CMemoryBlock>(size, nullptr);
    inner_ = newObject<CMemoryIOStream>(block.get(), nullptr);
}

String CStringOutStream::getString() const {
    const P<IMemoryBlock> block = inner_->getMemoryBlock();
    return stringFromCP(static_cast<const char*>(block->getData()), count_);
}

void CStringOutStream::write(const void* data, int length) {
    // Counted only after the write, so a write that throws leaves count_ unchanged.
    inner_->write(data, length);
    count_ += length;
}

}  // namespace vora
