#include "vora/win32/machine/CService.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <utility>

#include "vora/text/CStringFormat.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

namespace {

constexpr DWORD leastPollInterval = 1000;
constexpr DWORD largestPollInterval = 10000;

bool isSettled(DWORD state) {
    return state == SERVICE_STOPPED || state == SERVICE_RUNNING || state == SERVICE_PAUSED;
}

bool queryStatus(SC_HANDLE service, SERVICE_STATUS_PROCESS& status) {
    DWORD needed = 0;
    return QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                                sizeof status, &needed) != FALSE;
}

struct HeapFreer {
    void operator()(void* memory) const noexcept { HeapFree(GetProcessHeap(), 0, memory); }
};

}  // namespace

class CService::ControlScope {
public:
    explicit ControlScope(CService& service) : service_(service) {}
    ~ControlScope() { service_.closeControlHandles(); }
    ControlScope(const ControlScope&) = delete;
    ControlScope& operator=(const ControlScope&) = delete;

private:
    CService& service_;
};

CService::CService(const String& serviceName) : CService(serviceName, &queryStatus) {}

CService::CService(const String& serviceName, StatusQuery query)
    : serviceName_(serviceName), statusQuery_(std::move(query)) {}

DWORD CService::pollInterval(DWORD waitHint) {
    return std::clamp(waitHint / 10, leastPollInterval, largestPollInterval);
}

void CService::trace(const String& format, DWORD code) const {
    const WideText fields(format);
    CStringFormat text(format);
    if (std::wcsstr(fields, L"%s")) text << serviceName_;
    if (std::wcsstr(fields, L"%d")) text << static_cast<int>(code);
    OutputDebugStringW(WideText(text.toString()));
}

void CService::fail(DWORD code, const String& traceFormat) {
    lastError_ = code;
    trace(traceFormat, code);
}

DWORD CService::GetRealServiceState(SC_HANDLE service, bool noWait, std::uint32_t timeoutMilliseconds) {
    const ULONGLONG start = GetTickCount64();
    const ULONGLONG timeout = std::max(timeoutMilliseconds, leastTimeout);
    if (!service || service == INVALID_HANDLE_VALUE) {
        fail(ERROR_INVALID_HANDLE, "CService::GetRealServiceState -> invalid service handle\n");
        return 0;
    }
    SERVICE_STATUS_PROCESS status{};
    if (!statusQuery_(service, status)) {
        fail(GetLastError(), "CService::GetRealServiceState -> QueryServiceStatusEx failed (%d)\n");
        return 0;
    }
    if (noWait || isSettled(status.dwCurrentState)) return status.dwCurrentState;
    for (;;) {
        Sleep(pollInterval(status.dwWaitHint));
        if (!statusQuery_(service, status)) {
            fail(GetLastError(), "CService::GetRealServiceState -> QueryServiceStatusEx failed (%d)\n");
            return 0;
        }
        // The state just read is the service's: one that settled as the time ran out is no time-out,
        // and a time-out reports the pending state the service is in now, not the one before.
        if (isSettled(status.dwCurrentState)) return status.dwCurrentState;
        if (GetTickCount64() - start > timeout) {
            fail(ERROR_SERVICE_REQUEST_TIMEOUT,
                 "CService::GetRealServiceState -> QueryServiceStatusEx timed out (%d)\n");
            return status.dwCurrentState;
        }
    }
}

DWORD CService::getState(bool waitWhilePending, std::uint32_t timeoutMilliseconds) {
    const ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) {
        fail(GetLastError(), "CService::getState -> OpenSCManager failed (%d)\n");
        return 0;
    }
    ServiceHandle service(OpenServiceW(manager.get(), WideText(serviceName_), SERVICE_QUERY_STATUS));
    if (!service) {
        fail(GetLastError(), "CService::getState -> OpenService failed (%d)\n");
        return 0;
    }
    const DWORD state =
        GetRealServiceState(service.get(), !waitWhilePending, std::max(timeoutMilliseconds, leastTimeout));
    service.reset();
    trace("CService::getState (%s) -> Returned: %d\n", state);
    return state;
}

int CService::getRunState() {
    const DWORD state = getState(false, controlTimeout);
    if (state == 0) return runStateUnknown;
    return state == SERVICE_STOPPED ? runStateNotRunning : runStateRunning;
}

int CService::getStopState() {
    const DWORD state = getState(false, controlTimeout);
    if (state == 0) return stopStateUnknown;
    return state == SERVICE_STOPPED ? stopStateStopped : stopStateNotStopped;
}

bool CService::openForControl() {
    // Both traces name Start, whichever operation asked.
    manager_.reset(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager_) {
        fail(GetLastError(), "CService::Start -> OpenSCManager failed (%d)\n");
        return false;
    }
    service_.reset(OpenServiceW(manager_.get(), WideText(serviceName_), SERVICE_ALL_ACCESS));
    if (!service_) {
        fail(GetLastError(), "CService::Start -> OpenService failed (%d)\n");
        manager_.reset();
        return false;
    }
    return true;
}

void CService::closeControlHandles() noexcept {
    service_.reset();
    manager_.reset();
}

bool CService::Start() {
    DWORD state = getState(true, controlTimeout);
    if (state == SERVICE_RUNNING) return true;
    // A paused service starts again only from stopped.
    if (state == SERVICE_PAUSED && !Stop()) return false;
    if (!openForControl()) return false;
    const ControlScope scope(*this);
    state = GetRealServiceState(service_.get(), true, controlTimeout);
    if (state == 0) return false;
    if (state != SERVICE_STOPPED) {
        fail(ERROR_SERVICE_ALREADY_RUNNING, "CService::Start (%s) -> service already running\n");
        return false;
    }
    if (!StartServiceW(service_.get(), 0, nullptr)) {
        fail(GetLastError(), "CService::Start (%s) -> can not start (%d)\n");
        return false;
    }
    state = GetRealServiceState(service_.get(), false, controlTimeout);
    closeControlHandles();
    if (state != SERVICE_RUNNING) {
        fail(ERROR_SERVICE_REQUEST_TIMEOUT, "CService::Start (%s) -> start wait timeout\n");
        return false;
    }
    trace("CService::Start (%s) -> success\n", 0);
    return true;
}

bool CService::Stop() {
    DWORD state = getState(true, controlTimeout);
    if (state == SERVICE_STOPPED) return true;
    if (!openForControl()) return false;
    const ControlScope scope(*this);
    // Windows refuses to stop a service that others still need; a dependent that will not stop
    // shows in the refusal below.
    stopDependentServices();
    SERVICE_STATUS status{};
    if (!ControlService(service_.get(), SERVICE_CONTROL_STOP, &status)) {
        fail(GetLastError(), "CService::Stop (%s) -> can not stop (%d)\n");
        return false;
    }
    state = GetRealServiceState(service_.get(), false, controlTimeout);
    closeControlHandles();
    if (state != SERVICE_STOPPED) {
        fail(ERROR_SERVICE_REQUEST_TIMEOUT, "CService::Stop (%s) -> stop wait timeout\n");
        return false;
    }
    trace("CService::Stop (%s) -> success\n", 0);
    return true;
}

bool CService::stopDependentServices() {
    const ULONGLONG start = GetTickCount64();
    DWORD needed = 0;
    DWORD count = 0;
    if (EnumDependentServicesW(service_.get(), SERVICE_ACTIVE, nullptr, 0, &needed, &count)) return true;
    if (GetLastError() != ERROR_MORE_DATA) return false;
    const std::unique_ptr<void, HeapFreer> buffer(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, needed));
    if (!buffer) return false;
    auto* const dependents = static_cast<ENUM_SERVICE_STATUSW*>(buffer.get());
    if (!EnumDependentServicesW(service_.get(), SERVICE_ACTIVE, dependents, needed, &needed, &count))
        return false;
    for (DWORD i = 0; i < count; ++i) {
        const ServiceHandle dependent(
            OpenServiceW(manager_.get(), dependents[i].lpServiceName, SERVICE_STOP | SERVICE_QUERY_STATUS));
        if (!dependent) return false;
        // The plain status is the start of the extended one.
        SERVICE_STATUS_PROCESS status{};
        if (!ControlService(dependent.get(), SERVICE_CONTROL_STOP,
                            reinterpret_cast<SERVICE_STATUS*>(&status))) {
            return false;
        }
        while (status.dwCurrentState != SERVICE_STOPPED) {
            Sleep(status.dwWaitHint);
            if (!queryStatus(dependent.get(), status)) return false;
            if (status.dwCurrentState == SERVICE_STOPPED) break;
            if (GetTickCount64() - start > controlTimeout) return false;
        }
    }
    return true;
}

}  // namespace vora::win32
