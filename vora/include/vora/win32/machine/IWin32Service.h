#pragma once

#include <windows.h>

#include <cstdint>

#include "vora/core/IBase.h"

namespace vora::win32 {

/// A client of the Windows service control manager for one service. No operation throws: a
/// failure gives 0 or false and leaves the Windows error code in getLastError.
class IWin32Service : public virtual IBase {
public:
    // The answers of getRunState.
    static constexpr int runStateUnknown = 0;
    static constexpr int runStateRunning = 1;
    static constexpr int runStateNotRunning = 2;
    // The answers of getStopState.
    static constexpr int stopStateUnknown = 0;
    static constexpr int stopStateStopped = 1;
    static constexpr int stopStateNotStopped = 2;

    /// Starts the service, stopping a paused one first, and waits until it runs; true when it runs
    /// at the end, also when it was running already.
    virtual bool Start() = 0;
    /// Stops the services that depend on this one, then this one, and waits until it has stopped;
    /// true when it is stopped at the end, also when it was stopped already.
    virtual bool Stop() = 0;
    /// The service's state, a SERVICE_STATUS value (SERVICE_RUNNING and so on); 0 when it cannot be
    /// read. With waitWhilePending a pending state is polled, at least once a second and for at
    /// least one second, until it settles or the time runs out; the last pending state read then
    /// comes back, with ERROR_SERVICE_REQUEST_TIMEOUT as the last error.
    virtual DWORD getState(bool waitWhilePending, std::uint32_t timeoutMilliseconds) = 0;
    /// Whether the service runs: any state but stopped counts as running.
    virtual int getRunState() = 0;
    /// Whether the service has stopped: any state but stopped counts as not stopped.
    virtual int getStopState() = 0;
    /// The Windows error code of the last failure; 0 until one happens, and a later success does
    /// not clear it.
    virtual DWORD getLastError() = 0;
};

}  // namespace vora::win32
