#pragma once

#include "vora/system/IThread.h"
#include "vora/values/TCallList.h"

namespace vora {

/// The calls that the system service's work loop makes after each step that did work and whenever
/// the thread's messages have run out. It is used on the loop's thread only.
using CallbackList = TCallList<BoundCall>;

}  // namespace vora
