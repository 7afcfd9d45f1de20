#pragma once

#include <cstddef>
#include <span>

#include "vora/streams/IInStream.h"

namespace vora {

/// A stream that is read from and written to. It is not an IOutStream: a class that offers both
/// implements IOutStream besides, and one body serves the write and flush of both.
class IIOStream : public virtual IInStream {
public:
    /// As IOutStream::write.
    virtual void write(const void* data, int length) = 0;
    /// As IOutStream's span form: forwards to the first form and returns the length given.
    virtual std::size_t write(std::span<const std::byte> data);
    virtual void flush() = 0;
};

}  // namespace vora
