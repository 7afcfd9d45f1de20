#pragma once

#include <cstdint>

#include "vora/streams/IResetableStream.h"

namespace vora {

/// A stream that moves to absolute positions. A position below 0 or above the size is refused
/// with CInvalidArgError and the position left as it was; the size itself is allowed and puts the
/// stream at its end.
class ISeekableStream : public virtual IResetableStream {
public:
    virtual void seek(std::int64_t position) = 0;
    /// seek(size + offset): 0 goes to the end, negative offsets go back from it.
    virtual void seekFromEnd(std::int64_t offset) = 0;
    /// seek(position + offset).
    virtual void seekRelative(std::int64_t offset) = 0;
};

// The same three operations on each direction of stream, with the contract of ISeekableStream.

class ISeekableInStream : public virtual IResetableInStream {
public:
    virtual void seek(std::int64_t position) = 0;
    virtual void seekFromEnd(std::int64_t offset) = 0;
    virtual void seekRelative(std::int64_t offset) = 0;
};

class ISeekableOutStream : public virtual IResetableOutStream {
public:
    virtual void seek(std::int64_t position) = 0;
    virtual void seekFromEnd(std::int64_t offset) = 0;
    virtual void seekRelative(std::int64_t offset) = 0;
};

class ISeekableIOStream : public virtual IResetableIOStream {
public:
    virtual void seek(std::int64_t position) = 0;
    virtual void seekFromEnd(std::int64_t offset) = 0;
    virtual void seekRelative(std::int64_t offset) = 0;
};

}  // namespace vora
