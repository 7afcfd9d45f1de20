// The accessors of the system services: each binds its interface to the creator that the Windows
// layer defines, and the registry makes the service on its first request.

#include "vora/core/CGlobalObjFactory.h"
#include "vora/files/IFileSystemManager.h"
#include "vora/files/IFileTypesManager.h"
#include "vora/files/IIconFactory.h"
#include "vora/stores/IValueStoreFactory.h"
#include "vora/system/IPathes.h"
#include "vora/system/ISignal.h"
#include "vora/system/ISimpleThreadLocalStorage.h"
#include "vora/system/ISystem.h"
#include "vora/system/IThreadManager.h"
#include "vora/system/creators.h"

namespace vora {

// The creator is a template argument, so the choice of implementation is fixed at compile time.
// The result is a reference to the held pointer; a caller that needs a reference of its own copies
// the P. IOutStream::copyFrom uses this service to yield when a read brings nothing.
const P<IThreadManager>& IThreadManager::get() {
    return globalObject<IThreadManager, win32::createThreadManager>();
}

// What is shared here is the factory, not a storage.
const P<ISimpleThreadLocalStorageFactory>& ISimpleThreadLocalStorageFactory::get() {
    return globalObject<ISimpleThreadLocalStorageFactory, win32::createSimpleThreadLocalStorageFactory>();
}

// Here too the shared object is the factory; the signals themselves are not registered.
const P<ISignalFactory>& ISignalFactory::get() {
    return globalObject<ISignalFactory, win32::createSignalFactory>();
}

const P<ISystem>& ISystem::get() {
    return globalObject<ISystem, win32::createSystem>();
}

// This accessor hands out the manager of value stores, not a single store.
const P<IValueStoreManager>& IValueStoreManager::get() {
    return globalObject<IValueStoreManager, win32::createValueStoreManager>();
}

const P<IPathes>& IPathes::get() {
    return globalObject<IPathes, win32::createPathes>();
}

const P<IFileTypesManager>& IFileTypesManager::get() {
    return globalObject<IFileTypesManager, win32::createFileTypesManager>();
}

const P<IFileSystemManager>& IFileSystemManager::get() {
    return globalObject<IFileSystemManager, win32::createFileSystemManager>();
}

const P<IIconFactory>& IIconFactory::get() {
    return globalObject<IIconFactory, win32::createIconFactory>();
}

}  // namespace vora
