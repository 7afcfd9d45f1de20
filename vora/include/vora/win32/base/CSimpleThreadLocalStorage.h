#pragma once

#include <windows.h>

#include "vora/core/CObject.h"
#include "vora/system/ISimpleThreadLocalStorage.h"

namespace vora::win32 {

/// One Windows thread-local index, owned from construction to destruction. Any thread may use it;
/// each sees its own value. An allocation that fails is not reported: the index then keeps
/// nothing, and every thread reads null.
class CSimpleThreadLocalStorage final : public CObject, public virtual ISimpleThreadLocalStorage {
public:
    CSimpleThreadLocalStorage() : index_(TlsAlloc()) {}
    ~CSimpleThreadLocalStorage() override { TlsFree(index_); }
    CSimpleThreadLocalStorage(const CSimpleThreadLocalStorage&) = delete;
    CSimpleThreadLocalStorage& operator=(const CSimpleThreadLocalStorage&) = delete;

    void setValue(void* value) override { TlsSetValue(index_, value); }
    void* getValue() override { return TlsGetValue(index_); }

private:
    const DWORD index_;
};

/// Makes Windows thread-local indexes; it has no state of its own.
class CSimpleThreadLocalStorageFactory final : public CObject,
                                               public virtual ISimpleThreadLocalStorageFactory {
public:
    P<ISimpleThreadLocalStorage> createStorage() override;
};

}  // namespace vora::win32
