#pragma once

#include <cstdint>

#include "vora/core/IBase.h"

namespace vora {

class ICancelable;
class IMemoryBlock;

/// Looking at the coming bytes of an input stream before consuming them. It is not a stream
/// itself; the class that offers it is also the input stream whose bytes it shows.
class IPeekableInStream : public virtual IBase {
public:
    /// Copies the next bytes without consuming them; returns how many. Successive peeks go on
    /// where the previous one stopped, until a consuming operation goes back to the first
    /// unconsumed byte.
    virtual int peek(void* buffer, int length) = 0;
    /// The position after the bytes read and peeked.
    virtual std::int64_t getReadPosition() = 0;
    /// The offset of the first occurrence of the pattern's bytes within the next maxLength bytes,
    /// or -1.
    virtual std::int64_t findAhead(IMemoryBlock* pattern, int maxLength, ICancelable* cancel) = 0;
    /// Goes back to the first unconsumed byte.
    virtual void rewindToMark() = 0;
    /// Drops every byte taken from the source but not consumed, peeked ones included.
    virtual void discardBuffer() = 0;
};

}  // namespace vora
