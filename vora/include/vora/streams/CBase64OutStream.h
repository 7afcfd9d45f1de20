#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/IMemoryManager.h"
#include "vora/streams/IOutStream.h"
#include "vora/uri/IURI.h"

namespace vora {

/// Collects the bytes written to it and writes them to a target stream as one Base64 text
/// (RFC 4648) without "=" padding or line breaks, followed by a 0 byte: n bytes give (8n + 5) / 6
/// characters.
///
/// Each flush writes the text of every byte written since construction, so flushing twice writes
/// it twice. The stream flushes once more when it goes, unless the target is closed then; an error
/// of that last flush is lost. The buffer comes from the given memory manager, or from a pool of
/// the stream's own. No lock: one thread at a time.
class CBase64OutStream final : public CObject, public virtual IOutStream {
public:
    CBase64OutStream(P<IOutStream> target, IMemoryManager* manager);
    ~CBase64OutStream() override;
    CBase64OutStream(const CBase64OutStream&) = delete;
    CBase64OutStream& operator=(const CBase64OutStream&) = delete;

    std::int64_t getPosition() override { return target_->getPosition(); }
    std::int64_t getSize() override { return target_->getSize(); }
    bool isClosed() override { return target_->isClosed(); }
    /// Closes the target without flushing.
    void close() override { target_->close(); }
    P<IURI> getURI() override { return target_->getURI(); }

    using IOutStream::write;
    void write(const void* data, int length) override { buffer_->write(data, length); }
    /// Writes the text and its 0 byte to the target in one write, then flushes the target.
    void flush() override;

private:
    P<IOutStream> target_;
    P<IMemoryManager> manager_;
    P<CMemoryIOStream> buffer_;
};

}  // namespace vora
