#include "vora/win32/files/CDiskOutStream.h"

namespace vora::win32 {

CDiskOutStream::CDiskOutStream(IURI* uri, int shareMode, int creation, bool deleteOnClose)
    : TDiskStreamFrontEnd(uri, shareMode, creation, CDiskIOStream::accessWrite, deleteOnClose) {}

}  // namespace vora::win32
