#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/CMemoryManager.h"
#include "vora/streams/IInStream.h"
#include "vora/streams/IPeekableInStream.h"
#include "vora/uri/IURI.h"

namespace vora {

/// Wraps an input stream so that its user can look at coming bytes, and search among them, before
/// consuming them. Bytes taken from the source for a look stay in a buffer until they are read;
/// the buffer's blocks come from a memory pool of the stream's own.
///
/// A look leaves a mark at the first unconsumed byte. Looks go on from where the last one stopped;
/// every read, skip, isEof and getPosition first goes back to the mark. No lock: one thread at a
/// time.
class CPeekableInStream final : public CObject, public virtual IInStream, public virtual IPeekableInStream {
public:
    explicit CPeekableInStream(P<IInStream> source);

    /// The position of the next byte a read returns.
    std::int64_t getPosition() override;
    std::int64_t getSize() override { return source_->getSize(); }
    bool isClosed() override { return source_->isClosed(); }
    void close() override { source_->close(); }
    P<IURI> getURI() override { return source_->getURI(); }

    using IInStream::read;
    using IInStream::skip;
    /// Buffered bytes first, then the source's; a buffer read to its end goes back to the pool.
    int read(void* buffer, int length) override;
    /// The part the buffer cannot give comes from the source's readFully, which throws when the
    /// source runs short.
    int readFully(void* buffer, int length) override;
    int skip(int count) override;
    int skipFully(int count) override;
    bool isEof() override;

    int peek(void* buffer, int length) override;
    /// Counts peeked bytes as read: it does not go back to the mark.
    std::int64_t getReadPosition() override;
    /// Peeks up to maxLength bytes and searches them only, so a match must end within them. An
    /// empty pattern is found at once, at 0. The peeked bytes stay unconsumed.
    std::int64_t findAhead(IMemoryBlock* pattern, int maxLength, ICancelable* cancel) override;
    void rewindToMark() override;
    /// Bytes looked at but not read are lost: the next read continues at the source.
    void discardBuffer() override;

private:
    static constexpr std::int64_t noMark = -1;

    /// Makes a buffer of at least length bytes when there is none, and marks its position when
    /// no mark is set.
    void ensureBuffer(int length);
    /// Whether there is a buffer with bytes after its position.
    bool bufferHasBytes();
    void dropExhaustedBuffer();

    P<IInStream> source_;
    P<CMemoryIOStream> buffer_;
    P<CMemoryManager> manager_;
    std::int64_t mark_ = noMark;
};

}  // namespace vora
