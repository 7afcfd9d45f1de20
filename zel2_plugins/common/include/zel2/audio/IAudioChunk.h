#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/streams/IMemoryBlock.h"

namespace zel2::audio {

/// A piece of PCM audio: its start time and its interleaved samples. The sample format belongs to
/// the source or writer that the chunk travels with.
class IAudioChunk : public virtual vora::IBase {
public:
    /// Seconds.
    virtual double getTime() = 0;
    virtual void* getData() = 0;
    /// The block's size now, in bytes.
    virtual int getSize() = 0;
    virtual vora::P<vora::IMemoryBlock> getMemoryBlock() = 0;
};

}  // namespace zel2::audio
