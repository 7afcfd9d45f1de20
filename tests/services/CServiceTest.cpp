// CService against the system's real service manager, with services of the tests' own: one that
// starts and stops at once, one that depends on it, and one that takes its time in both.
#include "vora/win32/machine/CService.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "support/DebugOutputCapture.h"

namespace vora::win32 {
namespace {

using test::DebugOutputCapture;

constexpr const wchar_t* quickName = L"zel2 test service";
constexpr const wchar_t* dependentName = L"zel2 test dependent";
constexpr const wchar_t* slowName = L"zel2 test slow service";
constexpr const wchar_t* unknownName = L"zel2 no such service";
/// The program is copied here, inside the test prefix, for the service manager to start.
constexpr const wchar_t* programCopy = L"C:\\tests\\services\\zel2_test_service.exe";

struct ServiceHandleCloser {
    void operator()(SC_HANDLE handle) const noexcept { CloseServiceHandle(handle); }
};
using ServiceHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, ServiceHandleCloser>;

ServiceHandle openManager() {
    return ServiceHandle(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
}

ServiceHandle openService(const wchar_t* name) {
    const ServiceHandle manager = openManager();
    return ServiceHandle(manager ? OpenServiceW(manager.get(), name, SERVICE_ALL_ACCESS) : nullptr);
}

DWORD stateOf(const wchar_t* name) {
    const ServiceHandle service = openService(name);
    SERVICE_STATUS status{};
    return service && QueryServiceStatus(service.get(), &status) ? status.dwCurrentState : 0;
}

/// Waits up to a minute for the state, which a busy machine may be slow to reach; false when it
/// did not come.
bool waitForState(const wchar_t* name, DWORD state) {
    for (int i = 0; i < 600; ++i) {
        if (stateOf(name) == state) return true;
        Sleep(100);
    }
    return false;
}

/// While set, the pending states of the slow service end at once (testService.c). Made once and
/// kept for the whole run, so that the service finds the same event.
HANDLE slowServiceSettles() {
    static const HANDLE event =
        CreateEventW(nullptr, TRUE, FALSE, (std::wstring(L"Global\\") + slowName + L" settles").c_str());
    return event;
}

void stopAndRemove(const wchar_t* name) {
    const ServiceHandle service = openService(name);
    if (!service) return;
    SERVICE_STATUS status{};
    if (QueryServiceStatus(service.get(), &status) && status.dwCurrentState != SERVICE_STOPPED) {
        ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
        waitForState(name, SERVICE_STOPPED);
    }
    DeleteService(service.get());
}

/// The program beside the test program. Without a drive for the machine's files, Wine names that
/// folder by a path that only the "\\?\" form opens.
std::wstring builtProgram() {
    std::wstring path(MAX_PATH * 4, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    path.resize(path.find_last_of(L'\\') + 1);
    path += L"zel2_test_service.exe";
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) path = L"\\\\?\\" + path;
    return path;
}

void install(const wchar_t* name, const std::wstring& arguments, const wchar_t* dependencies) {
    const ServiceHandle manager = openManager();
    ASSERT_TRUE(manager) << GetLastError();
    const std::wstring command = std::wstring(L"\"") + programCopy + L"\" \"" + name + L"\" " + arguments;
    const ServiceHandle service(CreateServiceW(
        manager.get(), name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
        SERVICE_ERROR_NORMAL, command.c_str(), nullptr, nullptr, dependencies, nullptr, nullptr));
    ASSERT_TRUE(service) << "registering " << std::string(name, name + wcslen(name)) << ": "
                         << GetLastError();
}

class ServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A slow service left pending by an earlier run ends its wait at once.
        SetEvent(slowServiceSettles());
        for (const wchar_t* name : {dependentName, quickName, slowName}) stopAndRemove(name);
        CreateDirectoryW(L"C:\\tests\\services", nullptr);
        ASSERT_TRUE(CopyFileW(builtProgram().c_str(), programCopy, FALSE)) << GetLastError();
        install(quickName, L"0 0 0", nullptr);
        // The list of dependencies ends with an empty name.
        const std::wstring dependencies = std::wstring(quickName) + L'\0';
        install(dependentName, L"0 0 0", dependencies.c_str());
        // Pending until the tests set its event (or for a minute at most), with no wait hint, so
        // polled every second.
        install(slowName, L"60000 60000 0", nullptr);
    }

    static void TearDownTestSuite() {
        SetEvent(slowServiceSettles());
        for (const wchar_t* name : {dependentName, quickName, slowName}) stopAndRemove(name);
    }

    void SetUp() override {
        for (const wchar_t* name : {dependentName, quickName, slowName}) {
            if (stateOf(name) == 0) GTEST_SKIP() << "the test services are not registered";
        }
    }

    void TearDown() override {
        SetEvent(slowServiceSettles());
        for (const wchar_t* name : {dependentName, quickName, slowName}) {
            if (stateOf(name) != SERVICE_STOPPED) {
                const ServiceHandle service = openService(name);
                SERVICE_STATUS status{};
                ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
                waitForState(name, SERVICE_STOPPED);
            }
        }
    }
};

bool wrote(const DebugOutputCapture& capture, const std::wstring& text) {
    return std::find(capture.writes.begin(), capture.writes.end(), text) != capture.writes.end();
}

bool wroteStartingWith(const DebugOutputCapture& capture, const std::wstring& text) {
    return std::any_of(capture.writes.begin(), capture.writes.end(),
                       [&](const std::wstring& write) { return write.rfind(text, 0) == 0; });
}

TEST_F(ServiceTest, StartsAndStopsAServiceAndTellsItsState) {
    CService service(quickName);
    EXPECT_EQ(service.getState(false, 0), static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(service.getRunState(), IWin32Service::runStateNotRunning);
    EXPECT_EQ(service.getStopState(), IWin32Service::stopStateStopped);
    {
        DebugOutputCapture capture;
        ASSERT_TRUE(service.Start()) << service.getLastError();
        EXPECT_TRUE(wrote(capture, L"CService::Start (zel2 test service) -> success\n"));
    }
    EXPECT_EQ(stateOf(quickName), static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_EQ(service.getState(false, 0), static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_EQ(service.getRunState(), IWin32Service::runStateRunning);
    EXPECT_EQ(service.getStopState(), IWin32Service::stopStateNotStopped);
    {
        // Running already: the state is read, and nothing is opened for control.
        DebugOutputCapture capture;
        EXPECT_TRUE(service.Start());
        EXPECT_EQ(capture.writes,
                  (std::vector<std::wstring>{L"CService::getState (zel2 test service) -> Returned: 4\n"}));
    }
    {
        DebugOutputCapture capture;
        ASSERT_TRUE(service.Stop()) << service.getLastError();
        EXPECT_TRUE(wrote(capture, L"CService::Stop (zel2 test service) -> success\n"));
    }
    EXPECT_EQ(stateOf(quickName), static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_TRUE(service.Stop()) << "stopped already";
    EXPECT_EQ(service.getLastError(), 0u) << "no operation failed";
}

TEST_F(ServiceTest, StartsAPausedServiceAfreshThroughStopped) {
    CService service(quickName);
    ASSERT_TRUE(service.Start());
    {
        const ServiceHandle handle = openService(quickName);
        SERVICE_STATUS status{};
        ASSERT_TRUE(ControlService(handle.get(), SERVICE_CONTROL_PAUSE, &status)) << GetLastError();
    }
    ASSERT_TRUE(waitForState(quickName, SERVICE_PAUSED));
    EXPECT_EQ(service.getState(true, 0), static_cast<DWORD>(SERVICE_PAUSED));
    EXPECT_EQ(service.getRunState(), IWin32Service::runStateRunning);
    EXPECT_EQ(service.getStopState(), IWin32Service::stopStateNotStopped);

    DebugOutputCapture capture;
    ASSERT_TRUE(service.Start()) << service.getLastError();
    EXPECT_TRUE(wrote(capture, L"CService::Stop (zel2 test service) -> success\n"));
    EXPECT_TRUE(wrote(capture, L"CService::Start (zel2 test service) -> success\n"));
    EXPECT_EQ(stateOf(quickName), static_cast<DWORD>(SERVICE_RUNNING));
}

/// Whether the system lists the running dependent of the quick service, as Windows does.
bool systemListsDependents() {
    const ServiceHandle service = openService(quickName);
    DWORD needed = 0;
    DWORD count = 0;
    // Success with no room means that there is nothing to list.
    return !EnumDependentServicesW(service.get(), SERVICE_ACTIVE, nullptr, 0, &needed, &count) &&
           GetLastError() == ERROR_MORE_DATA;
}

TEST_F(ServiceTest, StopsTheServicesThatDependOnItFirst) {
    CService base(quickName);
    CService dependent(dependentName);
    ASSERT_TRUE(base.Start());
    ASSERT_TRUE(dependent.Start());
    EXPECT_EQ(stateOf(dependentName), static_cast<DWORD>(SERVICE_RUNNING));
    const bool listed = systemListsDependents();

    EXPECT_TRUE(base.Stop()) << base.getLastError();
    EXPECT_EQ(stateOf(quickName), static_cast<DWORD>(SERVICE_STOPPED));
    if (!listed) GTEST_SKIP() << "the system lists no dependent services, so none can be stopped";
    EXPECT_EQ(stateOf(dependentName), static_cast<DWORD>(SERVICE_STOPPED));
}

TEST_F(ServiceTest, WaitsForAPendingStateUntilItSettlesOrTheTimeRunsOut) {
    ASSERT_TRUE(ResetEvent(slowServiceSettles()));
    {
        const ServiceHandle handle = openService(slowName);
        ASSERT_TRUE(StartServiceW(handle.get(), 0, nullptr)) << GetLastError();
    }
    CService service(slowName);
    EXPECT_EQ(service.getState(false, 0), static_cast<DWORD>(SERVICE_START_PENDING));

    // A time-out of 0 is one second: the first poll after it gives up with the state it last saw.
    DebugOutputCapture capture;
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(service.getState(true, 0), static_cast<DWORD>(SERVICE_START_PENDING));
    const ULONGLONG waited = GetTickCount64() - start;
    EXPECT_GE(waited, 1000u);
    // Not the half minute of a control's wait; a busy machine may stretch the second a lot.
    EXPECT_LT(waited, 20000u);
    EXPECT_EQ(service.getLastError(), static_cast<DWORD>(ERROR_SERVICE_REQUEST_TIMEOUT));
    EXPECT_TRUE(wrote(capture, L"CService::GetRealServiceState -> QueryServiceStatusEx timed out (1053)\n"));
    EXPECT_TRUE(wrote(capture, L"CService::getState (zel2 test slow service) -> Returned: 2\n"));

    ASSERT_TRUE(SetEvent(slowServiceSettles()));
    EXPECT_EQ(service.getState(true, 30000), static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_TRUE(service.Stop()) << service.getLastError();
    EXPECT_EQ(stateOf(slowName), static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(service.getLastError(), static_cast<DWORD>(ERROR_SERVICE_REQUEST_TIMEOUT))
        << "kept after success";
}

TEST(Service, OfAnUnknownNameHasNoStateAndDoesNothing) {
    CService service(unknownName);
    DebugOutputCapture capture;
    EXPECT_EQ(service.getRunState(), IWin32Service::runStateUnknown);
    EXPECT_EQ(service.getStopState(), IWin32Service::stopStateUnknown);
    EXPECT_EQ(service.getLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
    EXPECT_TRUE(wrote(capture, L"CService::getState -> OpenService failed (1060)\n"));
    EXPECT_FALSE(service.Start());
    EXPECT_EQ(service.getLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
    EXPECT_TRUE(wrote(capture, L"CService::Start -> OpenService failed (1060)\n"));
    EXPECT_FALSE(service.Stop());
    EXPECT_FALSE(wroteStartingWith(capture, L"CService::Stop ")) << "Stop's failure to open names Start";
}

TEST(Service, RefusesABadHandle) {
    CService service(quickName);
    DebugOutputCapture capture;
    for (const SC_HANDLE bad :
         {static_cast<SC_HANDLE>(nullptr), static_cast<SC_HANDLE>(INVALID_HANDLE_VALUE)}) {
        EXPECT_EQ(service.GetRealServiceState(bad, false, 0), 0u);
        EXPECT_EQ(service.getLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    EXPECT_TRUE(wrote(capture, L"CService::GetRealServiceState -> invalid service handle\n"));
}

TEST(Service, AfterTheTimeRunsOutAnswersWithTheStateReadLast) {
    // The time-out of 0 is one second; the second reading comes after it by the clock the service
    // reads, however late a busy machine wakes the sleeper or moves the clock on, the service having
    // moved on meanwhile.
    const struct {
        DWORD settlesTo;
        DWORD result;
        DWORD lastError;
    } cases[] = {
        {SERVICE_RUNNING, SERVICE_RUNNING, 0},
        {SERVICE_STOP_PENDING, SERVICE_STOP_PENDING, ERROR_SERVICE_REQUEST_TIMEOUT},
    };
    for (const auto& [settlesTo, result, lastError] : cases) {
        int readings = 0;
        ULONGLONG firstReading = 0;
        CService service(quickName, [&, settlesTo = settlesTo](SC_HANDLE, SERVICE_STATUS_PROCESS& status) {
            status = {};
            status.dwCurrentState = readings++ == 0 ? SERVICE_START_PENDING : settlesTo;
            if (readings == 1) firstReading = GetTickCount64();
            while (readings > 1 && GetTickCount64() - firstReading <= CService::leastTimeout) Sleep(10);
            return true;
        });
        const SC_HANDLE open = reinterpret_cast<SC_HANDLE>(std::uintptr_t{0x100});
        EXPECT_EQ(service.GetRealServiceState(open, false, 0), result) << settlesTo;
        EXPECT_EQ(readings, 2) << settlesTo;
        EXPECT_EQ(service.getLastError(), lastError) << settlesTo;
    }
}

TEST(Service, PollsAtATenthOfTheWaitHintBetweenOneAndTenSeconds) {
    const struct {
        DWORD waitHint;
        DWORD interval;
    } cases[] = {{0, 1000}, {9999, 1000}, {15000, 1500}, {30000, 3000}, {100000, 10000}, {200000, 10000}};
    for (const auto& [waitHint, interval] : cases)
        EXPECT_EQ(CService::pollInterval(waitHint), interval) << waitHint;
}

}  // namespace
}  // namespace vora::win32
