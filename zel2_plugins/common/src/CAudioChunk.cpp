/*
 * Pairs a time stamp with a block of audio bytes and forwards data, size and serialization to that
 * block; without one the data is null and the size 0.
 */
#include "zel2/audio/CAudioChunk.h"

#include <utility>

#include "vora/streams/IDataInStream.h"
#include "vora/streams/IDataOutStream.h"

namespace zel2::audio {

CAudioChunk::CAudioChunk(double time, vora::P<vora::IMemoryBlock> block)
    : time_(time), block_(std::move(block)) {}

void* CAudioChunk::getData() {
    return block_ ? block_->getData() : nullptr;
}

int CAudioChunk::getSize() {
    return block_ ? block_->getSize() : 0;
}

void CAudioChunk::serialize(vora::IDataOutStream* out) {
    out->writeDouble(time_);
    if (block_) {
        block_->serialize(out);
    } else {
        out->writeSize(0);
    }
}

// Without a block nothing is read, so the stream keeps its position.
bool CAudioChunk::deserialize(vora::IDataInStream* in) {
    if (!block_) return false;
    time_ = in->readDouble();
    return block_->deserialize(in);
}

}  // namespace zel2::audio
