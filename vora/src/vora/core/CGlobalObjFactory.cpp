#include "vora/core/CGlobalObjFactory.h"

#include <atomic>
#include <cstdlib>
#include <utility>

#include "vora/system/platform.h"

namespace vora {

namespace {

enum class RegistryState { notBuilt, ready, failed, gone };

// Both trivially destructible, so a request that comes after unload still reads a valid state.
constinit std::atomic<RegistryState> registryState{RegistryState::notBuilt};
constinit CGlobalObjFactory* registry = nullptr;

void releaseRegistry() {
    // While the registry still serves, so that a window procedure under way ends as it would have.
    win32::closeMessageWindows();
    registryState.store(RegistryState::gone, std::memory_order_release);
    if (CGlobalObjFactory* object = std::exchange(registry, nullptr)) object->release();
}

}  // namespace

CRegistryUnavailableError::CRegistryUnavailableError()
    : std::logic_error(
          "vora: a singleton was requested after unloading began or after the registry failed to "
          "build") {}

P<CGlobalObjFactory> CGlobalObjFactory::instance() {
    [[maybe_unused]] static const bool built = [] {
        CMutexLock lock(&getGlobalMutex());
        if (registryState.load() == RegistryState::notBuilt) {
            try {
                registry = new CGlobalObjFactory();
                registryState.store(RegistryState::ready, std::memory_order_release);
            } catch (...) {
                registryState.store(RegistryState::failed, std::memory_order_release);
            }
        }
        std::atexit(releaseRegistry);
        return true;
    }();
    // Nothing can wait for a registry that is no longer, or never was: the request fails at once.
    if (registryState.load(std::memory_order_acquire) != RegistryState::ready) {
        win32::outputDebugString(L"vora: singleton requested while the registry is unavailable\n");
        throw CRegistryUnavailableError();
    }
    return P<CGlobalObjFactory>(registry);
}

bool CGlobalObjFactory::isServing() noexcept {
    return registryState.load(std::memory_order_acquire) == RegistryState::ready;
}

CGlobalObjFactory::CGlobalObjFactory() {
    win32::createMutexFactory(mutexFactory_);
    creationLock_ = mutexFactory_->createMutex();
    mapLock_ = mutexFactory_->createMutex();
}

// Runs at unload on the unloading thread, which is the only one left using the library: no lock.
CGlobalObjFactory::~CGlobalObjFactory() {
    while (!creationList_.empty()) {
        creationList_.back().reset();
        creationList_.pop_back();
    }
    map_.clear();
    creationLock_.reset();
    mutexFactory_.reset();
    mapLock_.reset();
}

CGlobalObjFactory::IPtrHolder* CGlobalObjFactory::find(std::uintptr_t key) const {
    const auto entry = map_.find(key);
    return entry == map_.end() ? nullptr : entry->second;
}

void* CGlobalObjFactory::getCell(const void* key, const IHolderMaker& maker) {
    const auto address = reinterpret_cast<std::uintptr_t>(key);
    {
        CMutexLock mapLock(mapLock_);
        if (IPtrHolder* holder = find(address)) return holder->get();
    }
    // Entries are only added under the creation lock, so the second look needs no map lock. The
    // creator runs under the creation lock alone: it may request other services on this thread.
    CMutexLock creationLock(creationLock_);
    IPtrHolder* holder = find(address);
    if (!holder) {
        std::unique_ptr<IPtrHolder> made = maker.make();
        holder = made.get();
        CMutexLock mapLock(mapLock_);
        creationList_.push_back(std::move(made));
        map_.emplace(address, holder);
    }
    return holder->get();
}

}  // namespace vora
