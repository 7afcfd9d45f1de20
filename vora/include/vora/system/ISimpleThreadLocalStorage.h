#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"

namespace vora {

/// One thread-local index of the operating system: each thread sees its own pointer in it. Freed
/// when the object goes.
class ISimpleThreadLocalStorage : public virtual IBase {
public:
    virtual void setValue(void* value) = 0;
    /// Null when the calling thread never set it.
    virtual void* getValue() = 0;
};

/// Allocates thread-local indexes; a registry singleton.
class ISimpleThreadLocalStorageFactory : public virtual IBase {
public:
    virtual P<ISimpleThreadLocalStorage> createStorage() = 0;

    static const P<ISimpleThreadLocalStorageFactory>& get();
};

namespace win32 {
/// Makes the factory of Windows thread-local indexes.
P<ISimpleThreadLocalStorageFactory>& createSimpleThreadLocalStorageFactory(
    P<ISimpleThreadLocalStorageFactory>& factory);
}  // namespace win32

}  // namespace vora
