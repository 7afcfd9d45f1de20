#include "vora/system/creators.h"

#include "vora/text/CStringLocalizer.h"

namespace vora::win32 {

P<IStringLocalizer>& createStringLocalizer(P<IStringLocalizer>& out) {
    out = newObject<CStringLocalizer>();
    return out;
}

}  // namespace vora::win32
