#pragma once

#include "vora/core/CGlobalObjFactory.h"
#include "vora/core/IBase.h"
#include "vora/core/P.h"

namespace vora {

/// One thread-local index of the operating system.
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

}  // namespace vora
