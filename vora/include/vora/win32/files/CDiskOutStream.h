#pragma once

#include <cstddef>
#include <span>

#include "vora/streams/ISeekableStream.h"
#include "vora/win32/files/TDiskStreamFrontEnd.h"

namespace vora::win32 {

/// A write-only stream over a local file: a CDiskIOStream opened for writing alone, whose rules it
/// follows in everything.
class CDiskOutStream final : public TDiskStreamFrontEnd<ISeekableOutStream, ISeekableStream> {
public:
    /// shareMode, creation and deleteOnClose as IStreamFactory's.
    CDiskOutStream(IURI* uri, int shareMode, int creation, bool deleteOnClose);

    void write(const void* data, int length) override { stream_.write(data, length); }
    std::size_t write(std::span<const std::byte> data) override { return stream_.write(data); }
    void flush() override { stream_.flush(); }
};

}  // namespace vora::win32
