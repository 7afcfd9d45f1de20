#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/streams/IMemoryBlock.h"

namespace vora {

/// Hands out memory blocks by size and takes them back when their last reference goes, so that a
/// steady flow of blocks of similar sizes reuses the same buffers. The host supplies one of its own
/// through the same interface.
class IMemoryManager : public virtual IBase {
public:
    /// A block of exactly length bytes, not initialised.
    virtual P<IMemoryBlock> getBlock(int length) = 0;
    /// Frees every block that waits in the pool.
    virtual void purge() = 0;
    /// The pool's running count of what it holds; what a unit is belongs to the implementation.
    virtual int getCachedSize() = 0;
};

}  // namespace vora
