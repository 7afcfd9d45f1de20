#pragma once

#include <cstdint>

#include "vora/core/P.h"
#include "vora/files/IFileSystem.h"

namespace vora {

class IFileTimes;

/// The process-wide file system: it hands each operation to the registered file system that serves
/// the URI, copies between file systems through streams when one cannot copy, and relays the volume
/// events of its file systems to its own listeners, naming itself as their source. On top it offers
/// the operations of whole files and folder trees.
///
/// Any thread may call it; one re-entrant lock guards the registrations and is held while a file
/// system or a listener is called, and through a copy by streams.
class IFileSystemManager : public virtual IFileSystem {
public:
    /// Appends a file system; later ones are asked first for most operations.
    virtual void addFileSystem(IFileSystem* fileSystem) = 0;
    /// A file system that is not registered is ignored.
    virtual void removeFileSystem(IFileSystem* fileSystem) = 0;
    /// CFileNotFoundError for an empty or folder URI and for anything that is not a file.
    virtual std::int64_t getFileSize(IURI* uri) = 0;
    /// The time stamps in milliseconds since 1900, not marked as UTC; a folder has them too.
    /// CFileNotFoundError for an empty or folder URI and for a URI that names nothing.
    virtual P<IFileTimes> getFileTimes(IURI* uri) = 0;
    /// False for an empty or folder URI and for anything that is not a file; never throws for a
    /// URI that no file system serves.
    virtual bool fileExists(IURI* uri) = 0;
    /// False for an empty URI and for a URI that does not end with "/".
    virtual bool folderExists(IURI* uri) = 0;
    /// A copy followed by the source's deletion to the recycle bin; false, with the source kept and
    /// nothing changed, when the copy did not arrive (the listener stopped it) or the source cannot
    /// go to the recycle bin. A failure thrown before the source has gone leaves the destination as
    /// it was and no part of a copy beside it.
    virtual bool moveFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress) = 0;
    /// The first form without a listener.
    virtual bool moveFile(IURI* source, IURI* destination, bool overwrite) {
        return moveFile(source, destination, overwrite, nullptr);
    }
    /// The folder tree is copied entry by entry and then deleted to the recycle bin.
    virtual bool moveFolder(IURI* source, IURI* destination, bool overwrite) = 0;

    /// The process-wide manager, made on first use with the platform's file system registered;
    /// never null.
    static const P<IFileSystemManager>& get();
};

class IInStream;
class IOutStream;

/// Copies what remains of the input to the output through a buffer of bufferSize bytes (0 or less:
/// 65,536), asking the listener after each read; false when the listener stopped the copy, whose last
/// read is then not written. A failing read throws CException "Input stream read error".
bool copyStream(IInStream* in, IOutStream* out, IProgressListener* progress, int bufferSize);

}  // namespace vora
