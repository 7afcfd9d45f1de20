#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"
#include "vora/core/P.h"
#include "vora/streams/ISeekableStream.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora {
class IURI;
}  // namespace vora

namespace vora::win32 {

/// A stream over one local file, open from construction to close or destruction, offering every
/// stream interface. The disk-stream factory makes it and the two front ends carry one inside.
///
/// Every operation that touches the file holds the stream's own re-entrant lock, so one stream may
/// be shared between threads operation by operation; readFully, skipFully, isEof and the markers
/// call those operations one after the other and are not atomic as a whole. After close they throw
/// CStreamClosedError, while isClosed and getURI keep answering.
///
/// Unlike ISeekableStream's general rule, a seek past the end is accepted (a write there extends
/// the file); a seek before the start is refused by Windows and thrown as its error.
class CDiskIOStream final : public CObject,
                            public virtual ISeekableIOStream,
                            public virtual ISeekableInStream,
                            public virtual ISeekableOutStream,
                            public virtual ISeekableStream {
public:
    // The values of shareMode, creation and deleteOnClose are those of IStreamFactory.
    // The bits of access.
    static constexpr int accessRead = 1;
    static constexpr int accessWrite = 2;
    static constexpr int accessReadWrite = accessRead | accessWrite;

    /// The marker of the disk streams: a position alone, with no reference to its stream, so any
    /// disk stream takes the marker of any other.
    class IMarker : public virtual IStreamMarker {
    public:
        virtual std::int64_t getPosition() = 0;
    };

    /// Opens the file that a "file" URI, or a URI without a scheme, names; the URI is cloned.
    ///
    /// A URI of another scheme, or without a path, throws CFileNotFoundError before anything is
    /// opened, a share mode or creation outside IStreamFactory's values CInvalidArgError. A writer
    /// that does not let others write waits for another holder of the file: a sharing violation is
    /// tried again 12 times, 250 ms apart, on the calling thread. A missing file or folder throws
    /// CFileNotFoundError, a refused access CFileAccessDeniedError (both naming the file's path),
    /// any other failure the Windows error with the system's text.
    ///
    /// With the creation IStreamFactory::replaceOnClose the file is first opened as createAlways
    /// would open it, with the same waits and errors, and left as it is; the stream then writes a
    /// new file beside it ("<name>.~XXXXXXXX.tmp"), which close puts in its place. Errors name the
    /// URI given, not the new file.
    CDiskIOStream(IURI* uri, int shareMode, int creation, int access, bool deleteOnClose);
    ~CDiskIOStream() override;
    CDiskIOStream(const CDiskIOStream&) = delete;
    CDiskIOStream& operator=(const CDiskIOStream&) = delete;

    std::int64_t getPosition() override;
    std::int64_t getSize() override;
    bool isClosed() override;
    /// Closing again does nothing. A file opened with deleteOnClose goes once no one else holds it.
    /// A replacing stream flushes its new file and puts it in the old one's place; when a write
    /// failed before, or the replacement fails, the new file is removed and the old one stays, and
    /// the replacement's failure is thrown (the stream is closed all the same).
    void close() override;
    P<IURI> getURI() override;

    using IInStream::read;
    using IInStream::skip;
    /// What the file gave, at most length bytes; 0 at its end.
    int read(void* buffer, int length) override;
    /// Throws CEndOfStreamError when fewer bytes came; those stay read.
    int readFully(void* buffer, int length) override;
    /// Moves on by count without looking at the end, and returns count.
    int skipFully(int count) override;
    /// Moves on by count, or up to the end when that comes first; returns how far it moved.
    int skip(int count) override;
    bool isEof() override;

    /// Throws CStreamError when the file took fewer bytes than given.
    void write(const void* data, int length) override;
    std::size_t write(std::span<const std::byte> data) override { return IOutStream::write(data); }
    void flush() override;

    void seek(std::int64_t position) override;
    void seekFromEnd(std::int64_t offset) override;
    void seekRelative(std::int64_t offset) override;

    P<IStreamMarker> createMarker() override;
    /// Takes the marker of any disk stream; another kind throws CCastError, null CInvalidArgError.
    void resetToMarker(IStreamMarker* marker) override;

private:
    class CMarker;

    /// The open file; throws CStreamClosedError after close. The caller holds the lock.
    HANDLE openHandle() const;
    /// Moves the file pointer and returns the new position.
    std::int64_t move(std::int64_t distance, DWORD method);
    /// A replacing stream's new file goes, and the old one stays. The caller holds the lock.
    void discardReplacement() noexcept;

    P<IURI> uri_;
    UniqueHandle file_;
    P<IMutex> mutex_;
    /// For a replacing stream: the file it replaces and the new file it writes; both empty once
    /// the replacement is done or discarded.
    String replacedPath_;
    String newPath_;
    /// A write or flush of a replacing stream failed: what it wrote is not the whole text.
    bool spoiled_ = false;
};

}  // namespace vora::win32
