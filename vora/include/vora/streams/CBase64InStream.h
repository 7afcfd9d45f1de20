#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/IInStream.h"
#include "vora/streams/IMemoryManager.h"
#include "vora/uri/IURI.h"

namespace vora {

/// Delivers the bytes of a Base64 text (RFC 4648, no line breaks) read from a source stream. The
/// text ends at the source's end, at a 0 byte or at the first "=", whichever comes first; a last
/// group of 2 or 3 characters gives 1 or 2 bytes. Other characters outside the alphabet are not
/// refused: they decode as the bits of 0x80.
///
/// The first read or skip takes the whole rest of the source and decodes it at once; later reads
/// take the decoded bytes. readFully and skipFully are plain read and skip, and never throw at the
/// end: the count tells what came. The buffers come from the given memory manager, or from a pool
/// of the stream's own. No lock: one thread at a time.
class CBase64InStream final : public CObject, public virtual IInStream {
public:
    CBase64InStream(P<IInStream> source, IMemoryManager* manager);

    /// The bytes delivered so far.
    std::int64_t getPosition() override { return delivered_; }
    /// -1: the decoded size is not known in advance.
    std::int64_t getSize() override { return -1; }
    bool isClosed() override { return source_->isClosed(); }
    void close() override { source_->close(); }
    P<IURI> getURI() override { return source_->getURI(); }

    using IInStream::read;
    using IInStream::skip;
    int read(void* buffer, int length) override;
    int readFully(void* buffer, int length) override { return read(buffer, length); }
    int skip(int count) override;
    int skipFully(int count) override { return skip(count); }
    bool isEof() override;

private:
    /// Moves up to length decoded bytes, through take, which reads or skips in the buffer.
    template <class Take>
    int deliver(int length, Take&& take);
    /// Decodes the whole rest of the source into the buffer.
    void refill(int wanted);

    P<IInStream> source_;
    P<IMemoryManager> manager_;
    P<CMemoryIOStream> buffer_;
    std::int64_t delivered_ = 0;
};

}  // namespace vora
