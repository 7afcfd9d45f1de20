#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"
#include "vora/core/P.h"
#include "vora/streams/IMemoryBlock.h"
#include "vora/streams/ISeekableStream.h"

namespace vora {

class IURI;

/// The library's in-memory stream: a seekable, resettable input/output stream over a memory block,
/// and the buffer behind every other stream of the library. The stream's size is the block's size.
///
/// Every operation but getMemoryBlock holds the stream's own mutex, so one stream may be shared
/// between threads operation by operation. The mutex does not guard the block against others who
/// hold it. After close the operations that move data throw CStreamClosedError; the inquiries, and
/// clear, keep working. A negative length or count is refused with CInvalidArgError.
class CMemoryIOStream final : public CObject,
                              public virtual ISeekableIOStream,
                              public virtual ISeekableInStream,
                              public virtual ISeekableOutStream,
                              public virtual ISeekableStream {
public:
    /// The kind of marker the memory stream takes: any memory stream's, not only its own.
    class IMarker : public virtual IStreamMarker {
    public:
        virtual std::int64_t getPosition() = 0;
    };

    /// A null block is replaced by a new empty one; a given block is shared, not copied, so changes
    /// through the stream show in the block and the other way round. The URI is cloned.
    explicit CMemoryIOStream(IMemoryBlock* block = nullptr, IURI* uri = nullptr);
    ~CMemoryIOStream() override;
    CMemoryIOStream(const CMemoryIOStream&) = delete;
    CMemoryIOStream& operator=(const CMemoryIOStream&) = delete;

    std::int64_t getPosition() override;
    std::int64_t getSize() override;
    bool isClosed() override;
    /// Keeps the block and the URI; closing again changes nothing.
    void close() override;
    P<IURI> getURI() override;

    using IInStream::read;
    using IInStream::skip;
    /// Reads what lies between the position and the end, at most length bytes.
    int read(void* buffer, int length) override;
    /// Throws CEndOfStreamError after copying what there was and moving to the end.
    int readFully(void* buffer, int length) override;
    int skip(int count) override;
    int skipFully(int count) override;
    bool isEof() override;

    /// Overwrites bytes at the position; the size grows only when the write ends beyond it. A
    /// stream that keeps appending doubles its block, so appending stays linear.
    void write(const void* data, int length) override;
    std::size_t write(std::span<const std::byte> data) override { return IOutStream::write(data); }
    /// Only checks that the stream is open.
    void flush() override;

    /// A position outside 0 to the size is refused with CInvalidArgError.
    void seek(std::int64_t position) override;
    /// The end and the position are read before the seek takes the lock, so a write by another
    /// thread in between can shift the target.
    void seekFromEnd(std::int64_t offset) override;
    void seekRelative(std::int64_t offset) override;

    /// The marker holds the position only, and no reference to the stream.
    P<IStreamMarker> createMarker() override;
    /// A marker of another kind is refused with CCastError, a null one with CInvalidArgError.
    void resetToMarker(IStreamMarker* marker) override;

    /// The block itself, shared; no lock.
    P<IMemoryBlock> getMemoryBlock() const { return block_; }
    /// Empties the block and goes to 0; works on a closed stream too.
    void clear();

private:
    class CMarker;

    /// Throws CStreamClosedError when closed; the caller holds the lock.
    void checkOpen() const;
    /// The bytes from the position to the end, at most count; never negative.
    int available(int count) const;

    P<IMutex> mutex_;
    P<IMemoryBlock> block_;
    P<IURI> uri_;
    std::int64_t position_ = 0;
    bool closed_ = false;
};

}  // namespace vora
