/*
 * Gives access to the shared time manager, which win32::createTimeManager makes on first request.
 */
#include "vora/system/ITimeManager.h"

#include "vora/core/CGlobalObjFactory.h"
#include "vora/system/creators.h"

namespace vora {

const P<ITimeManager>& ITimeManager::get() {
    return globalObject<ITimeManager, win32::createTimeManager>();
}

}  // namespace vora
