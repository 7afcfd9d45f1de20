/*
 * Makes the Windows mutexes behind the IMutex interface: unnamed ones, and global ones that are
 * found by name.
 */
#include "vora/win32/base/CMutexFactory.h"

#include "vora/system/platform.h"
#include "vora/win32/base/CGlobalMutexImpl.h"
#include "vora/win32/base/CMutexImpl.h"

namespace vora::win32 {

P<IMutex> CMutexFactory::createMutex() {
    return newObject<CMutexImpl>();
}

P<IMutex> CMutexFactory::createGlobalMutex(const String& name) {
    return newObject<CGlobalMutexImpl>(name);
}

// Fills the caller's slot and returns that same slot, not a copy.
P<IMutexFactory>& createMutexFactory(P<IMutexFactory>& factory) {
    factory = newObject<CMutexFactory>();
    return factory;
}

}  // namespace vora::win32
