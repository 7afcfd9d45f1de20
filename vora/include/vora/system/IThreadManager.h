#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/system/IThread.h"

namespace vora {

/// The thread service: starts threads, pauses and yields the calling thread and tells which thread is
/// calling. A registry singleton; every operation may be called from any thread.
class IThreadManager : public virtual IBase {
public:
    /// A new thread, already running the call when this returns. The returned pointer is the only
    /// reference the caller gets; dropping it at once is allowed, the thread finishes all the same.
    /// An empty call is refused with CInvalidArgError; a thread the system cannot start is a CError.
    virtual P<IThread> createThread(const BoundCall& runnable) = 0;
    /// An alertable pause: one millisecond when longer is true, else only the rest of the time slice.
    virtual void yield(bool longer) = 0;
    /// A pause of that many milliseconds that no callback ends early.
    virtual void sleep(int milliseconds) = 0;
    /// The calling thread's id; its upper 32 bits are always 0.
    virtual std::int64_t getCurrentThreadId() = 0;
    /// Whether the calling thread is the process's oldest thread. That need not be the thread that
    /// loaded the library or made the manager.
    virtual bool isMainThread() = 0;

    static const P<IThreadManager>& get();
};

namespace win32 {
/// Makes the Windows thread service.
P<IThreadManager>& createThreadManager(P<IThreadManager>& manager);
}  // namespace win32

}  // namespace vora
