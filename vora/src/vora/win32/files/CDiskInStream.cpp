#include "vora/win32/files/CDiskInStream.h"

#include "vora/streams/IStreamFactory.h"

namespace vora::win32 {

CDiskInStream::CDiskInStream(IURI* uri, int shareMode)
    : TDiskStreamFrontEnd(uri, shareMode, IStreamFactory::openExisting, CDiskIOStream::accessRead, false) {}

}  // namespace vora::win32
