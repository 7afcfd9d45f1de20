#pragma once

#include "vora/core/P.h"

// The creators of the library's managers. The registry calls each on the first request for its
// manager; each fills the out pointer with a new object, returns it, and fails only when memory runs
// out. The Windows layer defines them, since some managers come with Windows parts registered.
namespace vora {

class ILogManager;

namespace win32 {

P<ILogManager>& createLogManager(P<ILogManager>& manager);

}  // namespace win32
}  // namespace vora
