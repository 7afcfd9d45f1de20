#include "vora/stores/CValueStoreManager.h"

#include <vector>

namespace vora {

CValueStoreManager::CValueStoreManager()
    : mutex_(createMutex()), factories_(newObject<TCleaningSimpleArray<P<IValueStoreFactory>>>(growBy)) {}

P<IValueStore> CValueStoreManager::createValueStore(IURI* uri, int accessFlags) {
    const CMutexLock lock(mutex_);
    // The list as it stood, with a reference to each: a factory may register or unregister
    // factories, itself included, while it is asked.
    const TSimpleArray<P<IValueStoreFactory>>& registered = factories_->array();
    std::vector<P<IValueStoreFactory>> factories;
    factories.reserve(static_cast<std::size_t>(registered.count()));
    for (int k = 0; k < registered.count(); ++k) factories.push_back(registered[k]);
    for (const P<IValueStoreFactory>& factory : factories) {
        if (P<IValueStore> store = factory->createValueStore(uri, accessFlags)) return store;
    }
    return nullptr;
}

void CValueStoreManager::registerFactory(IValueStoreFactory* factory) {
    const CMutexLock lock(mutex_);
    factories_->array().add(P<IValueStoreFactory>(factory));
}

void CValueStoreManager::unregisterFactory(IValueStoreFactory* factory) {
    const CMutexLock lock(mutex_);
    factories_->array().remove(factory);
}

}  // namespace vora
