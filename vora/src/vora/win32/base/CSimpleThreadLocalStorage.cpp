/*
 * Hands out thread-local storage objects through a factory, a new one for each createStorage call,
 * and fills the caller's slot with that factory.
 */
#include "vora/win32/base/CSimpleThreadLocalStorage.h"

#include "vora/core/CGlobalObjFactory.h"

namespace vora::win32 {

P<ISimpleThreadLocalStorage> CSimpleThreadLocalStorageFactory::createStorage() {
    return newObject<CSimpleThreadLocalStorage>();
}

P<ISimpleThreadLocalStorageFactory>& createSimpleThreadLocalStorageFactory(
    P<ISimpleThreadLocalStorageFactory>& factory) {
    return createInstance<ISimpleThreadLocalStorageFactory, CSimpleThreadLocalStorageFactory>(factory);
}

}  // namespace vora::win32
