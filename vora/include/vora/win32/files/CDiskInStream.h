#pragma once

#include "vora/streams/ISeekableStream.h"
#include "vora/win32/files/TDiskStreamFrontEnd.h"

namespace vora::win32 {

/// A read-only stream over an existing local file: a CDiskIOStream opened for reading alone, whose
/// rules it follows in everything.
class CDiskInStream final : public TDiskStreamFrontEnd<ISeekableInStream, ISeekableStream> {
public:
    /// shareMode as IStreamFactory's; the file must exist.
    CDiskInStream(IURI* uri, int shareMode);

    using IInStream::read;
    using IInStream::skip;
    int read(void* buffer, int length) override { return stream_.read(buffer, length); }
    int readFully(void* buffer, int length) override { return stream_.readFully(buffer, length); }
    int skipFully(int count) override { return stream_.skipFully(count); }
    int skip(int count) override { return stream_.skip(count); }
    bool isEof() override { return stream_.isEof(); }
};

}  // namespace vora::win32
