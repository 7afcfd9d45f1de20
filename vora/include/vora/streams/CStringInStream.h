#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/IInStream.h"
#include "vora/uri/IURI.h"

namespace vora {

/// Reads the bytes of a text given as a character array: a private copy made at construction, so
/// the array need not outlive the stream. No lock of its own: its operations are those of an inner
/// memory stream.
class CStringInStream : public CObject, public virtual IInStream {
public:
    /// The bytes up to the first 0 byte, without it; null reads as empty.
    explicit CStringInStream(const char* text);
    /// The UTF-16 units up to the first 0 unit, without it, as two bytes each, low byte first.
    explicit CStringInStream(const wchar_t* text);

    /// Stores a clone of the URI that getURI reports; null clears it.
    virtual void setURI(IURI* uri);

    std::int64_t getPosition() override { return inner_->getPosition(); }
    std::int64_t getSize() override { return inner_->getSize(); }
    bool isClosed() override { return inner_->isClosed(); }
    /// Afterwards reading throws CStreamClosedError.
    void close() override { inner_->close(); }
    /// Null unless setURI gave one.
    P<IURI> getURI() override { return uri_; }

    using IInStream::read;
    using IInStream::skip;
    int read(void* buffer, int length) override { return inner_->read(buffer, length); }
    int readFully(void* buffer, int length) override { return inner_->readFully(buffer, length); }
    int skip(int count) override { return inner_->skip(count); }
    int skipFully(int count) override { return inner_->skipFully(count); }
    bool isEof() override { return inner_->isEof(); }

private:
    P<CMemoryIOStream> inner_;
    P<IURI> uri_;
};

}  // namespace vora
