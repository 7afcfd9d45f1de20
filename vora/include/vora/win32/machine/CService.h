#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "vora/core/CObject.h"
#include "vora/text/String.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/machine/IWin32Service.h"

namespace vora::win32 {

/// The service control manager's client for the service named at construction: its state, starting
/// it, and stopping it together with the services that depend on it.
///
/// Every operation opens its own handles to the manager and closes them before it returns, and
/// writes one line on its outcome to the debugger output. The calls block: a wait after starting or
/// stopping lasts up to 30 seconds, polled no more than once a second. The object keeps only the
/// name and the last error between calls. One object must not run Start or Stop on two threads at
/// once, since those keep their handles in it; getState and the operations over it may run on any
/// thread.
class CService : public CObject, public virtual IWin32Service {
public:
    /// The wait of Start and Stop, and of the dependent services together.
    static constexpr std::uint32_t controlTimeout = 30000;
    /// No wait for a pending state is shorter.
    static constexpr std::uint32_t leastTimeout = 1000;

    /// How the state of an open service is read: false when the query failed, with the thread's
    /// last error set.
    using StatusQuery = std::function<bool(SC_HANDLE service, SERVICE_STATUS_PROCESS& status)>;

    explicit CService(const String& serviceName);
    /// The same with the states that GetRealServiceState waits on read through the query given in
    /// place of QueryServiceStatusEx.
    CService(const String& serviceName, StatusQuery query);

    bool Start() override;
    bool Stop() override;
    DWORD getState(bool waitWhilePending, std::uint32_t timeoutMilliseconds) override;
    int getRunState() override;
    int getStopState() override;
    DWORD getLastError() override { return lastError_; }

    /// The pause between two queries of a pending state: a tenth of the service's wait hint, but at
    /// least one second and at most ten.
    static DWORD pollInterval(DWORD waitHint);
    /// The state of an open service; with noWait, or for a settled state, as it is now, else polled
    /// until it settles or the time (at least one second) runs out, as getState describes. A state
    /// that settles is the answer even when it is read after the time ran out; a time-out gives the
    /// pending state read last. 0 for a bad handle or a failed query.
    DWORD GetRealServiceState(SC_HANDLE service, bool noWait, std::uint32_t timeoutMilliseconds);

private:
    using ServiceHandle = UniqueResource<SC_HANDLE, CloseServiceHandle>;
    /// Closes the handles of openForControl when Start or Stop returns, on every path.
    class ControlScope;

    /// Opens the manager and the service with full access into the two handles.
    bool openForControl();
    void closeControlHandles() noexcept;
    /// Stops every active service that depends on this one, within one budget of controlTimeout.
    bool stopDependentServices();
    /// Remembers the code, and writes the trace with the service's name or the code where the
    /// format asks for them (%s the name, %d the code, in that order).
    void fail(DWORD code, const String& traceFormat);
    void trace(const String& format, DWORD code) const;

    String serviceName_;
    StatusQuery statusQuery_;
    DWORD lastError_ = 0;
    ServiceHandle manager_;
    ServiceHandle service_;
};

}  // namespace vora::win32
