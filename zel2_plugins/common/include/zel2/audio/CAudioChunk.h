#pragma once

#include "vora/core/CObject.h"
#include "vora/streams/ISerializable.h"
#include "zel2/audio/IAudioChunk.h"

namespace zel2::audio {

/// A start time over a memory block that the chunk holds a reference to. The chunk keeps no size
/// of its own, so it follows every change of the block. One thread at a time.
class CAudioChunk final : public vora::CObject,
                          public virtual IAudioChunk,
                          public virtual vora::ISerializable {
public:
    /// The block may be null; such a chunk has no data and refuses to be read back.
    CAudioChunk(double time, vora::P<vora::IMemoryBlock> block);

    double getTime() override { return time_; }
    void* getData() override;
    int getSize() override;
    vora::P<vora::IMemoryBlock> getMemoryBlock() override { return block_; }

    /// The time as a double, then the block in its own serialised form.
    void serialize(vora::IDataOutStream* out) override;
    /// Reads the time, then lets the block read itself back, and gives the block's answer. A chunk
    /// without a block reads nothing and answers false.
    bool deserialize(vora::IDataInStream* in) override;

private:
    double time_;
    vora::P<vora::IMemoryBlock> block_;
};

}  // namespace zel2::audio
