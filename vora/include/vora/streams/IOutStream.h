#pragma once

#include <cstddef>
#include <span>

#include "vora/streams/IStreamBase.h"

namespace vora {

class ICancelable;
class IInStream;

/// A stream that is written to. Classes implement the first form of write; the second, over a
/// span, forwards to it and is written here once.
class IOutStream : public virtual IStreamBase {
public:
    /// Copies everything in until its end into this stream, at most bufferSize bytes a pass,
    /// through buffer or, when it is null, a buffer of its own for the call. A pass that reads
    /// nothing yields the processor for a millisecond and the copy goes on: it waits for a slow
    /// source without limit. Asks cancel, when given, before each pass and stops when it says so.
    /// A negative read throws CException "Input stream read error"; what was written stays written.
    virtual void copyFrom(IInStream* in, void* buffer, int bufferSize, ICancelable* cancel);
    /// Appends or overwrites length bytes at the position and advances it.
    virtual void write(const void* data, int length) = 0;
    /// The first form over a span, in pieces of the largest length; returns the length given.
    virtual std::size_t write(std::span<const std::byte> data);
    /// Pushes buffered bytes to their destination.
    virtual void flush() = 0;
};

}  // namespace vora
