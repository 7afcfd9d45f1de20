#include "vora/system/creators.h"

#include "vora/log/CLogManager.h"
#include "vora/text/CStringLocalizer.h"

namespace vora::win32 {

P<IStringLocalizer>& createStringLocalizer(P<IStringLocalizer>& out) {
    out = newObject<CStringLocalizer>();
    return out;
}

P<ILogManager>& createLogManager(P<ILogManager>& out) {
    out = newObject<CLogManager>();
    return out;
}

}  // namespace vora::win32
