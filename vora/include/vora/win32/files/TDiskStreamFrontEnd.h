#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/uri/IURI.h"
#include "vora/win32/files/CDiskIOStream.h"

namespace vora::win32 {

/// What the read-only and the write-only disk streams share: one CDiskIOStream held inside, which
/// lives and dies with the front end, and the stream, marker and seek operations handed to it. The
/// front end's markers are the inner stream's, so any disk stream takes them. Threads as the inner
/// stream allows.
template <class... Interfaces>
class TDiskStreamFrontEnd : public CObject, public virtual Interfaces... {
public:
    std::int64_t getPosition() override { return stream_.getPosition(); }
    std::int64_t getSize() override { return stream_.getSize(); }
    bool isClosed() override { return stream_.isClosed(); }
    void close() override { stream_.close(); }
    P<IURI> getURI() override { return stream_.getURI(); }

    P<IStreamMarker> createMarker() override { return stream_.createMarker(); }
    void resetToMarker(IStreamMarker* marker) override { stream_.resetToMarker(marker); }

    void seek(std::int64_t position) override { stream_.seek(position); }
    void seekFromEnd(std::int64_t offset) override { stream_.seekFromEnd(offset); }
    void seekRelative(std::int64_t offset) override { stream_.seekRelative(offset); }

protected:
    TDiskStreamFrontEnd(IURI* uri, int shareMode, int creation, int access, bool deleteOnClose)
        : stream_(uri, shareMode, creation, access, deleteOnClose) {}

    CDiskIOStream stream_;
};

}  // namespace vora::win32
