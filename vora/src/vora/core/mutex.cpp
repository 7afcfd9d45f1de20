#include "vora/core/IMutex.h"
#include "vora/system/platform.h"

namespace vora {

// The factory is made on its first use, before any other global of the library, and so released
// after all of them.
IMutexFactory& IMutexFactory::get() {
    static const P<IMutexFactory> factory = [] {
        P<IMutexFactory> made;
        return win32::createMutexFactory(made);
    }();
    return *factory;
}

P<IMutex> createMutex() {
    return IMutexFactory::get().createMutex();
}

IMutex& getGlobalMutex() {
    static const P<IMutex> mutex = createMutex();
    return *mutex;
}

}  // namespace vora
