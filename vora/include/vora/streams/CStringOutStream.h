#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/IOutStream.h"
#include "vora/text/String.h"
#include "vora/uri/IURI.h"

namespace vora {

/// Collects written bytes and hands them out as a code-page string. It stays writable for its whole
/// life: close only sets the flag that isClosed reports. The count of written bytes has no lock, so
/// one stream belongs to one thread at a time.
class CStringOutStream : public CObject, public virtual IOutStream {
public:
    /// What the block starts with when the caller gives 0.
    static constexpr int defaultInitialSize = 0xFFFF;

    /// The block starts with initialSize bytes, or defaultInitialSize for 0; getSize counts only
    /// what was written.
    explicit CStringOutStream(int initialSize = 0);

    /// The bytes written so far; it may be called any number of times.
    String getString() const;

    std::int64_t getPosition() override { return inner_->getPosition(); }
    std::int64_t getSize() override { return count_; }
    bool isClosed() override { return closed_; }
    void close() override { closed_ = true; }
    P<IURI> getURI() override { return nullptr; }

    using IOutStream::write;
    /// Accepted after close too.
    void write(const void* data, int length) override;
    void flush() override { inner_->flush(); }

private:
    P<CMemoryIOStream> inner_;
    bool closed_ = false;
    int count_ = 0;
};

}  // namespace vora
