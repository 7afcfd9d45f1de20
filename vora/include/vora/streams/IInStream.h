#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "vora/streams/IStreamBase.h"

namespace vora {

class ICancelable;
class IOutStream;

/// A stream that is read from.
///
/// Classes implement the first forms of read and skip; the second forms, which take a span and a
/// 64-bit count, forward to them and are written here once. A class that wants the second forms on
/// its own type brings them in with a using-declaration.
class IInStream : public virtual IStreamBase {
public:
    /// Copies everything up to the end into out, at most bufferSize bytes a pass, through buffer
    /// or, when it is null, a buffer of its own for the call. Asks cancel, when given, before each
    /// pass and stops when it says so. A negative read throws CException "Input stream read error";
    /// what was written by then stays written.
    virtual void copyTo(IOutStream* out, void* buffer, int bufferSize, ICancelable* cancel);
    /// As read, but throws CEndOfStreamError when fewer than length bytes came; returns length.
    virtual int readFully(void* buffer, int length) = 0;
    /// Copies up to length bytes into buffer and advances by that many; returns the number copied.
    /// 0 means nothing is available now, and stays 0 at the end; a negative result is a failure of
    /// the source.
    virtual int read(void* buffer, int length) = 0;
    /// The first form over a span; a span longer than the largest length reads at most that many.
    virtual int read(std::span<std::byte> buffer);
    /// As skip, but throws CEndOfStreamError when fewer than count bytes were skipped; returns count.
    virtual int skipFully(int count) = 0;
    /// Advances by up to count bytes without copying them, never past the end; returns the number
    /// skipped.
    virtual int skip(int count) = 0;
    /// The first form for a 64-bit count, taken in pieces of the largest int until one falls short.
    virtual std::int64_t skip(std::int64_t count);
    /// True when no byte is left to read.
    virtual bool isEof() = 0;
};

}  // namespace vora
