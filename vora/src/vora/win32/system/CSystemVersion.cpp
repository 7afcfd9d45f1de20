// The system service's answers about the running Windows version.

#include "vora/win32/base/win32Support.h"
#include "vora/win32/system/CSystem.h"

namespace vora::win32 {

bool CSystem::isWindowsNT() {
    return win32::isWindowsNT();
}

}  // namespace vora::win32
