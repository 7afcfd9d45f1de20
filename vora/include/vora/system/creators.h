#pragma once

#include "vora/core/P.h"

// The creators of the library's singleton services, defined by the Windows layer. The registry
// calls each on the first request for its service; each makes a new object into out and returns out.
namespace vora {
class IStringLocalizer;
}  // namespace vora

namespace vora::win32 {

P<IStringLocalizer>& createStringLocalizer(P<IStringLocalizer>& out);

}  // namespace vora::win32
