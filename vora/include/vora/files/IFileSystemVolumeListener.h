#pragma once

#include "vora/core/IBase.h"

namespace vora {

class IFileSystem;
class IURI;

/// Told when a volume of a file system appears or goes away; volumeRoot is the URI of the volume's
/// root folder.
class IFileSystemVolumeListener : public virtual IBase {
public:
    virtual void volumeArrived(IFileSystem* source, IURI* volumeRoot) = 0;
    virtual void volumeRemoved(IFileSystem* source, IURI* volumeRoot) = 0;
};

}  // namespace vora
