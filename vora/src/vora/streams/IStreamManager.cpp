/*
 * Gives access to the shared stream manager, which win32::createStreamManager makes on first
 * request.
 */
#include "vora/streams/IStreamManager.h"

#include "vora/core/CGlobalObjFactory.h"
#include "vora/system/creators.h"

namespace vora {

const P<IStreamManager>& IStreamManager::get() {
    return globalObject<IStreamManager, win32::createStreamManager>();
}

}  // namespace vora
