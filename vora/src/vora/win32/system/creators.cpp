#include "vora/system/creators.h"

#include "vora/log/CLogManager.h"

namespace vora::win32 {

P<ILogManager>& createLogManager(P<ILogManager>& manager) {
    manager = newObject<CLogManager>();
    return manager;
}

}  // namespace vora::win32
