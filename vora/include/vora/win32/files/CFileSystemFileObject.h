#pragma once

#include <windows.h>

#include <cstdint>

#include "vora/core/P.h"
#include "vora/win32/files/CFindDataFileObject.h"

namespace vora::win32 {

/// The file object of one local file, folder or drive named by a "file" URI. What it reports was
/// read when it was made and is not read again; only the two setters reach the disk, changing the
/// file first and the object after, so that a failed setter leaves the object as it was.
///
/// A drive root (D:\, named by file:///D:/ or file:///D:) is a folder named after its volume label
/// and drive, "Data (D:)", or the drive alone; its size and times are those of the volume device,
/// zero when that cannot be opened or does not tell them. A folder's URI may end with "/" or not;
/// both name the folder itself. A URI with wildcards describes the first entry that matches.
class CFileSystemFileObject final : public CFindDataFileObject {
public:
    /// Throws CFileNotFoundError for the URI when it names nothing, CError with the system's text
    /// for other failures.
    explicit CFileSystemFileObject(IURI* uri);

    /// Sets or clears the hidden and read-only attributes of the URI's entry after the bits of
    /// IFileObject and returns the new Windows attribute word; every other attribute stays. Failures
    /// throw through throwWin32Error without naming the URI.
    static DWORD setFileAttributes(IURI* uri, int bits);
    /// Writes the creation time (microseconds since 1900) of the URI's entry; failures as above.
    static void setFileCreationTime(IURI* uri, std::int64_t microseconds);

    // IFileObject; the rest comes from the record.
    /// The URI the object was made for, shared.
    P<IURI> getURI() override { return uri_; }
    /// The description that the file-types manager has for the URI's extension; the null string
    /// when it knows none.
    String getTypeName() override;

private:
    void readDriveRoot(const String& path, IURI* uri);
    void readEntry(String path, IURI* uri);

    P<IURI> uri_;
};

}  // namespace vora::win32
