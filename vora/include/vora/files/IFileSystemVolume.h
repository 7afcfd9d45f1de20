#pragma once

#include "vora/core/IBase.h"

namespace vora {

/// One volume of a file system. The file-system manager only passes volumes on and calls none of
/// their operations, which the platform's volume class declares.
class IFileSystemVolume : public virtual IBase {};

}  // namespace vora
