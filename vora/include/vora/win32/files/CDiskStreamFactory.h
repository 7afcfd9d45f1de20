#pragma once

#include "vora/core/CObject.h"
#include "vora/streams/IStreamFactory.h"

namespace vora::win32 {

/// The stream factory of local files, the stream manager's first. It serves "file" URIs and URIs
/// without a scheme with disk streams, which open the file at once: their errors pass to the caller.
/// Every try form gives null for a URI of another scheme, without touching the file system; the
/// open forms, IStreamFactory's, throw CFileNotFoundError for it. No state: any thread may call it.
class CDiskStreamFactory final : public CObject, public virtual IStreamFactory {
public:
    /// A CDiskInStream.
    P<IInStream> tryOpenInStream(IURI* uri, int shareMode) override;
    P<IResetableInStream> tryOpenResetableInStream(IURI* uri, int shareMode) override;
    P<ISeekableInStream> tryOpenSeekableInStream(IURI* uri, int shareMode) override;

    /// A CDiskOutStream.
    P<IOutStream> tryOpenOutStream(IURI* uri, int shareMode, int creation, bool deleteOnClose) override;
    P<IResetableOutStream> tryOpenResetableOutStream(IURI* uri, int shareMode, int creation,
                                                     bool deleteOnClose) override;
    P<ISeekableOutStream> tryOpenSeekableOutStream(IURI* uri, int shareMode, int creation,
                                                   bool deleteOnClose) override;

    /// A CDiskIOStream for reading and writing.
    P<IIOStream> tryOpenIOStream(IURI* uri, int shareMode, int creation, bool deleteOnClose) override;
    P<IResetableIOStream> tryOpenResetableIOStream(IURI* uri, int shareMode, int creation,
                                                   bool deleteOnClose) override;
    P<ISeekableIOStream> tryOpenSeekableIOStream(IURI* uri, int shareMode, int creation,
                                                 bool deleteOnClose) override;
};

}  // namespace vora::win32
