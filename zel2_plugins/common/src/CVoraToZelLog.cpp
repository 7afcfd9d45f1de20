#include "zel2/common/CVoraToZelLog.h"

#include <vector>

#include "vora/core/IMutex.h"
#include "vora/core/startup.h"
#include "vora/log/ILogManager.h"

namespace zel2::common {

namespace {

// Built when the library loads, between the library's own statics, and undone in reverse when it
// unloads: the mutex goes first, then the list with the references it still holds.
__attribute__((init_priority(VORA_INIT_PRIORITY_LOG_BRIDGE_LIST))) std::vector<vora::P<CVoraToZelLog>>
    bridges;
__attribute__((init_priority(VORA_INIT_PRIORITY_LOG_BRIDGE_MUTEX))) const vora::P<vora::IMutex> bridgesMutex =
    vora::createMutex();

}  // namespace

bool CVoraToZelLog::registerForHostLog(IZELHostLog* hostLog) {
    vora::CMutexLock lock(bridgesMutex);
    if (!hostLog) return false;
    for (const auto& bridge : bridges)
        if (bridge->isBridgeFor(hostLog)) return false;
    bridges.push_back(vora::newObject<CVoraToZelLog>(hostLog));
    try {
        vora::ILogManager::get()->addLog(vora::String(vora::nullStringTag), bridges.back().get());
    } catch (...) {
        bridges.pop_back();  // a bridge the manager does not know would keep the host log from a new one
        throw;
    }
    return true;
}

void CVoraToZelLog::unregisterAll() {
    vora::CMutexLock lock(bridgesMutex);
    const auto& manager = vora::ILogManager::get();
    for (const auto& bridge : bridges) manager->removeLog(vora::String(vora::nullStringTag), bridge.get());
    bridges.clear();
}

int CVoraToZelLog::toHostLevel(int level) {
    switch (level) {
        case levelDebug:
            return 3;
        case levelInfo:
            return 2;
        case levelWarning:
            return 1;
        default:
            return IZELHostLog::levelSevere;
    }
}

int CVoraToZelLog::toLibraryLevel(int hostLevel) {
    switch (hostLevel) {
        case 1:
            return levelWarning;
        case 2:
            return levelInfo;
        case 3:
            return levelDebug;
        default:
            return levelError;
    }
}

CVoraToZelLog::CVoraToZelLog(IZELHostLog* hostLog) : hostLog_(hostLog) {}

void CVoraToZelLog::setCategoryLevel(const vora::String&, int) {}

void CVoraToZelLog::setLevel(int) {}

int CVoraToZelLog::getLevel() {
    return toLibraryLevel(hostLog_->getLevel());
}

void CVoraToZelLog::log(int level, const vora::String&, const vora::String& message, int, int) {
    hostLog_->write(toHostLevel(level), message);
}

void CVoraToZelLog::logException(const vora::String&, const vora::CException& exception) {
    hostLog_->writeWithObject(nullptr, exception);
}

}  // namespace zel2::common
