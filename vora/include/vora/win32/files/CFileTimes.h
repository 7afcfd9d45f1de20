#pragma once

#include "vora/values/CFileTimes.h"

namespace vora {
class IURI;
}  // namespace vora

namespace vora::win32 {

/// The time stamps of a file as Windows keeps them, read once when the object is made; the
/// calendar values are UTC.
///
/// A file that cannot be read is no error: a missing file, a folder, a URI of another scheme or a
/// file the system will not open gives 0 for all three, which reads as 1900-01-01 00:00 UTC. Only a
/// URI that the paths service refuses throws, with its error. A file that others hold open, even for
/// writing and without sharing, still gives its times.
class CFileTimes final : public vora::CFileTimes {
public:
    explicit CFileTimes(IURI* uri);

private:
    struct Stamps {
        std::int64_t creation = 0;
        std::int64_t lastAccess = 0;
        std::int64_t lastWrite = 0;
    };
    explicit CFileTimes(const Stamps& stamps);
    static Stamps read(IURI* uri);
};

}  // namespace vora::win32
