#pragma once

#include <windows.h>

#include <cstdint>

#include "vora/files/IFileSystemVolume.h"

namespace vora::win32 {

/// The Windows side of a volume: the space a quota leaves the caller, and the questions about the
/// drive of any "file" or "shellid" URI. A URI that lies on no drive (a share, say) is no
/// removable or CD-ROM drive and has drive type 0; a URI with a host is remote.
class IWin32FileSystemVolume : public virtual IFileSystemVolume {
public:
    /// The bytes the caller may still write on the volume, quotas taken into account.
    virtual std::int64_t getAvailableSpace() = 0;
    virtual bool isRemovable(IURI* uri) = 0;
    virtual bool isRemote(IURI* uri) = 0;
    virtual bool isCdRom(IURI* uri) = 0;
    /// The DRIVE_* value of the URI's drive; 0 when the URI lies on no drive.
    virtual UINT getDriveType(IURI* uri) = 0;
};

}  // namespace vora::win32
