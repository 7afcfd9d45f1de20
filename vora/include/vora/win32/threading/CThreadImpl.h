#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/CThreadLocalStorage.h"
#include "vora/core/P.h"
#include "vora/system/ISignal.h"
#include "vora/system/IThread.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

/// The library's thread on Windows: a system thread started at construction that runs one call and
/// then ends. IThreadManager::createThread makes it; callers see it as IThread.
///
/// While the call runs, the thread holds a reference to this object, so dropping every outside
/// reference neither stops nor detaches anything: the thread finishes and then destroys the object
/// itself. When the call returns, the thread releases its per-thread storage of the library and sets
/// the finished signal, which releases every joiner. What the call throws ends neither the thread
/// nor the process: it is logged as an error in the category below, and the clean-up runs as
/// after a return. The call's target is kept as the call says until this object is destroyed.
class CThreadImpl final : public CObject, public virtual IThread {
public:
    /// The log category of what a thread's call throws.
    static constexpr const char* logCategory = "vora.thread";

    /// Starts the thread. An empty call is CInvalidArgError; a thread the system cannot start is
    /// CError ("Error creating thread.") or, with a Windows error code, that Windows error.
    explicit CThreadImpl(const BoundCall& runnable);

    /// A finite time that runs out gives false; the thread goes on running.
    bool join(int milliseconds) override;
    /// Levels outside the table of IThread mean normal.
    bool setPriority(int level) override;
    std::int64_t getThreadId() override;

private:
    /// The system thread's entry; it owns the reference that the constructor took for it.
    static unsigned __stdcall threadEntry(void* argument) noexcept;
    /// The call and the clean-up after it; nothing escapes.
    void runToEnd() noexcept;

    P<CThreadLocalStorageManager> storageManager_;
    P<ISignal> finished_;
    UniqueHandle thread_;
    std::uint32_t threadId_ = 0;
    BoundCall runnable_;
};

}  // namespace vora::win32
