#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

namespace vora {

class IConstEnum;
class IURI;

/// One volume of a file system: a drive, a mounted volume or a share, named by an identifier that
/// the same file system turns back into the same volume (IFileSystem::getVolumeByID).
///
/// The operations that take a URI answer for the volume that holds that URI, not for this volume:
/// any volume object of the file system can answer them. Failures are exceptions of the CError
/// family unless an operation says otherwise.
class IFileSystemVolume : public virtual IBase {
public:
    /// The identifier, which getVolumeByID of the volume's file system accepts.
    virtual String getID() = 0;
    /// The volume label; empty for a volume without one.
    virtual String getLabel() = 0;
    /// The URIs (IURI) of the folders where the volume is mounted, each ending in "/".
    virtual P<IConstEnum> getMountPoints() = 0;
    /// The free bytes on the volume.
    virtual std::int64_t getFreeSpace() = 0;
    /// Where the volume's disk hangs on the machine, as the platform describes it; empty when it
    /// cannot tell. Never fails.
    virtual String getDeviceLocation() = 0;
    /// The serial number of the storage device that holds the URI's drive; the null string for a
    /// URI that lies on no drive.
    virtual String getSerialNumber(IURI* uri) = 0;
};

}  // namespace vora
