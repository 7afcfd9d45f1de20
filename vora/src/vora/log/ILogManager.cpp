/*
 * Hands out the one global log manager, with win32::createLogManager as its creator.
 */
#include "vora/log/ILogManager.h"

#include "vora/core/CGlobalObjFactory.h"
#include "vora/system/creators.h"

namespace vora {

const P<ILogManager>& ILogManager::get() {
    return globalObject<ILogManager, win32::createLogManager>();
}

}  // namespace vora
