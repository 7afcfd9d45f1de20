#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/streams/IIOStream.h"
#include "vora/streams/IInStream.h"
#include "vora/streams/IOutStream.h"
#include "vora/streams/ISeekableStream.h"

namespace vora {

class IURI;

/// Opens streams for the URIs it understands, one pair of operations per kind of stream. The try
/// form gives null, and does not throw, for a URI the factory does not serve; once it serves the
/// URI its errors pass to the caller. The open form never gives null: where the try form gives null
/// it throws CFileNotFoundError, "The file '<path>' was not found.".
class IStreamFactory : public virtual IBase {
public:
    // What others who open the same file may do while the stream is open.
    static constexpr int shareNone = 0;
    static constexpr int shareRead = 1;
    /// Read and write, and delete.
    static constexpr int shareReadWrite = 2;

    // How an output stream meets the file.
    /// Fails when the file is missing.
    static constexpr int openExisting = 1;
    /// Replaces a file that exists.
    static constexpr int createAlways = 2;
    static constexpr int openOrCreate = 3;
    /// Replaces a file that exists, in one step when the stream is closed: the new text goes to a
    /// file of its own beside the old one, which close flushes and puts in the old one's place.
    /// Until then, and when a write fails or the stream goes without close, the old file stays as
    /// it was and the new one is removed; a close that cannot replace throws and keeps the old
    /// file. Served for local files; not with deleteOnClose.
    static constexpr int replaceOnClose = 16;

    virtual P<IInStream> tryOpenInStream(IURI* uri, int shareMode) = 0;
    virtual P<IInStream> openInStream(IURI* uri, int shareMode);
    virtual P<IResetableInStream> tryOpenResetableInStream(IURI* uri, int shareMode) = 0;
    virtual P<IResetableInStream> openResetableInStream(IURI* uri, int shareMode);
    virtual P<ISeekableInStream> tryOpenSeekableInStream(IURI* uri, int shareMode) = 0;
    virtual P<ISeekableInStream> openSeekableInStream(IURI* uri, int shareMode);

    /// deleteOnClose: the file goes when its last handle closes.
    virtual P<IOutStream> tryOpenOutStream(IURI* uri, int shareMode, int creation, bool deleteOnClose) = 0;
    virtual P<IOutStream> openOutStream(IURI* uri, int shareMode, int creation, bool deleteOnClose);
    virtual P<IResetableOutStream> tryOpenResetableOutStream(IURI* uri, int shareMode, int creation,
                                                             bool deleteOnClose) = 0;
    virtual P<IResetableOutStream> openResetableOutStream(IURI* uri, int shareMode, int creation,
                                                          bool deleteOnClose);
    virtual P<ISeekableOutStream> tryOpenSeekableOutStream(IURI* uri, int shareMode, int creation,
                                                           bool deleteOnClose) = 0;
    virtual P<ISeekableOutStream> openSeekableOutStream(IURI* uri, int shareMode, int creation,
                                                        bool deleteOnClose);

    virtual P<IIOStream> tryOpenIOStream(IURI* uri, int shareMode, int creation, bool deleteOnClose) = 0;
    virtual P<IIOStream> openIOStream(IURI* uri, int shareMode, int creation, bool deleteOnClose);
    virtual P<IResetableIOStream> tryOpenResetableIOStream(IURI* uri, int shareMode, int creation,
                                                           bool deleteOnClose) = 0;
    virtual P<IResetableIOStream> openResetableIOStream(IURI* uri, int shareMode, int creation,
                                                        bool deleteOnClose);
    virtual P<ISeekableIOStream> tryOpenSeekableIOStream(IURI* uri, int shareMode, int creation,
                                                         bool deleteOnClose) = 0;
    virtual P<ISeekableIOStream> openSeekableIOStream(IURI* uri, int shareMode, int creation,
                                                      bool deleteOnClose);
};

}  // namespace vora
