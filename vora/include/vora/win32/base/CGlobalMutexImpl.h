#pragma once

#include <windows.h>

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"
#include "vora/text/String.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

/// A named mutex shared by every process that opens the same name. A mutex abandoned by an owner
/// that ended while holding it is taken over. Any thread may use it.
class CGlobalMutexImpl final : public CObject, public virtual IMutex {
public:
    /// Opens the mutex of that name, creating it when it does not exist.
    explicit CGlobalMutexImpl(const String& name);

    /// Waits without limit; throws CException when the wait fails.
    void lock() override;
    void unlock() override;
    /// Whether the mutex was taken within the time.
    bool tryLock(int milliseconds) override;

private:
    UniqueHandle handle_;
    String name_;
};

}  // namespace vora::win32
