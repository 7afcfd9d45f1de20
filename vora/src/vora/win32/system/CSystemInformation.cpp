// The system service's answers about the machine, the user and the process: locale, computer and
// user names, memory and processors, touch input, the resolution awareness of the process and the
// state of Controlled Folder Access; and the lists of displays, graphics adapters and network
// adapters.

#include "vora/win32/system/machineLists.h"

#include <windows.h>
#include <shellscalingapi.h>
#include <wrl/client.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "vora/core/CException.h"
#include "vora/core/errors.h"
#include "vora/stores/IValueStore.h"
#include "vora/system/IDisplayInformation.h"
#include "vora/system/IGraphicsAdapter.h"
#include "vora/system/INetworkAdapterInformation.h"
#include "vora/text/stringConv.h"
#include "vora/uri/IURI.h"
#include "vora/values/IEnum.h"
#include "vora/values/WArray.h"
#include "vora/win32/base/win32Error.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/machine/CGraphicsAdapter.h"
#include "vora/win32/machine/CNetworkAdapterInformation.h"
#include "vora/win32/machine/CProcessorInformation.h"
#include "vora/win32/machine/CRegistryValueStore.h"
#include "vora/win32/system/CSystem.h"
#include "vora/win32/system/systemInformation.h"

namespace vora::win32 {

namespace {

constexpr const char* controlledFolderAccessKey =
    "SOFTWARE\\Microsoft\\Windows Defender\\Windows Defender Exploit Guard\\Controlled Folder Access";
/// EXTENDED_NAME_FORMAT's "DOMAIN\user".
constexpr int nameSamCompatible = 2;
/// The size that GetUserNameExW is taken to need when it asks for none.
constexpr ULONG assumedUserNameSize = 1000;
/// Room added to the size the system asks for, in case the name grows between the two calls.
constexpr ULONG userNameSlack = 10;
/// The room first given to the adapter list; enough for most machines.
constexpr ULONG firstAdapterListSize = 15000;
/// How often the adapter list is asked for while it outgrows the room given.
constexpr int adapterListAttempts = 4;
/// The process-wide answer of isProcessDPIAware: -1 until worked out, then 0 or 1.
std::atomic<int> dpiAwareCache{-1};

using GetProcessDpiAwarenessFunction = HRESULT(WINAPI*)(HANDLE process, PROCESS_DPI_AWARENESS* value);
using IsProcessDPIAwareFunction = BOOL(WINAPI*)();

String localeName(int (*ask)(LPWSTR, int), const char* failure) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const int length = ask(name, LOCALE_NAME_MAX_LENGTH);
    if (length <= 0) throw CException(String(failure), String(nullStringTag));
    // The count includes the terminating zero, which the name does not keep.
    return String(stringFromWChar(name, length)->trim(0));
}

int userLocaleName(LPWSTR buffer, int size) {
    return GetUserDefaultLocaleName(buffer, size);
}

int systemLocaleName(LPWSTR buffer, int size) {
    return GetSystemDefaultLocaleName(buffer, size);
}

}  // namespace

String readUserName(GetUserNameExFunction getUserNameEx) {
    if (getUserNameEx) {
        ULONG size = 0;
        if (getUserNameEx(nameSamCompatible, nullptr, &size)) {
            size = assumedUserNameSize;
        } else if (const DWORD error = GetLastError(); error != ERROR_MORE_DATA) {
            throwWin32Error(error, String(nullStringTag), nullptr);
        }
        size += userNameSlack;
        std::vector<wchar_t> name(size + 1, L'\0');
        if (!getUserNameEx(nameSamCompatible, name.data(), &size)) {
            throwWin32Error(GetLastError(), String(nullStringTag), nullptr);
        }
        return String(name.data());
    }
    DWORD size = 0;
    if (!GetUserNameA(nullptr, &size)) {
        if (const DWORD error = GetLastError(); error != ERROR_INSUFFICIENT_BUFFER) {
            throwWin32Error(error, String(nullStringTag), nullptr);
        }
    }
    size += userNameSlack;
    std::vector<char> name(size + 1, '\0');
    checkWin32(GetUserNameA(name.data(), &size));
    return String(name.data());
}

bool touchInputFrom(int digitizerFlags) {
    if ((digitizerFlags & NID_READY) == 0) return false;
    if ((digitizerFlags & NID_MULTI_INPUT) != 0) return true;
    return (digitizerFlags & NID_INTEGRATED_TOUCH) != 0;
}

int readDpiAwareness(const wchar_t* shcoreName, const wchar_t* user32Name) {
    int awareness = -1;
    {
        const UniqueModule shcore(LoadLibraryW(shcoreName));
        if (const auto ask =
                procAddress<GetProcessDpiAwarenessFunction>(shcore.get(), "GetProcessDpiAwareness")) {
            PROCESS_DPI_AWARENESS value = PROCESS_DPI_UNAWARE;
            if (ask(nullptr, &value) == S_OK) awareness = value != PROCESS_DPI_UNAWARE ? 1 : 0;
        }
    }
    if (awareness == -1) {
        const UniqueModule user32(LoadLibraryW(user32Name));
        if (const auto ask = procAddress<IsProcessDPIAwareFunction>(user32.get(), "IsProcessDPIAware")) {
            awareness = ask() == TRUE ? 1 : 0;
        }
    }
    return awareness;
}

String controlledFolderAccessText(int code) {
    switch (code) {
        case controlledFolderAccessOff:
            return "Controlled Folder Access is not activated";
        case controlledFolderAccessAllowed:
            return "Controlled Folder Access is activated, but the program is on exceptionlist";
        case controlledFolderAccessBlocked:
            return "Controlled Folder Access is activated, and the program is NOT on the exceptionlist";
        default:
            return "Controlled Folder Access: could not determine state";
    }
}

P<IArray> displayDevicesFrom(const CDisplayInformation::Calls& calls) {
    WArray<IDisplayInformation> devices;
    // One record for every index, as the system fills it.
    DISPLAY_DEVICEW device{};
    device.cb = sizeof device;
    for (DWORD index = 0; calls.enumDisplayDevices(nullptr, index, &device, 0) == TRUE; ++index) {
        if ((device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) != 0) {
            devices.add(newObject<CDisplayInformation>(device, calls).get());
        }
    }
    return devices.getArray();
}

void appendGraphicsAdapters(IEnumWbemClassObject* rows, CWmiWrapper& wmi, IArray* adapters) {
    for (;;) {
        Microsoft::WRL::ComPtr<IWbemClassObject> row;
        ULONG count = 0;
        const HRESULT result = rows->Next(WBEM_INFINITE, 1, row.GetAddressOf(), &count);
        if (FAILED(result)) {
            wmi.setLastResult(result);
            return;
        }
        if (result == WBEM_S_FALSE || count == 0) return;
        adapters->add(newObject<CGraphicsAdapter>(row.Get()).get());
        if (result != WBEM_S_NO_ERROR) return;
    }
}

P<IArray> networkAdaptersFrom(GetAdaptersAddressesFunction getAdaptersAddresses) {
    WArray<INetworkAdapterInformation> adapters;
    ULONG size = firstAdapterListSize;
    for (int attempt = 0; attempt < adapterListAttempts; ++attempt) {
        const std::unique_ptr<void, decltype(&std::free)> buffer(std::malloc(size), &std::free);
        if (!buffer) throw COutOfmemoryException(String("Not enought memory for 'IP_ADAPTER_ADDRESSES'"));
        auto* const first = static_cast<IP_ADAPTER_ADDRESSES*>(buffer.get());
        const ULONG result = getAdaptersAddresses(AF_UNSPEC, GAA_FLAG_INCLUDE_PREFIX, nullptr, first, &size);
        // The list grew meanwhile, and size says how far.
        if (result == ERROR_BUFFER_OVERFLOW) continue;
        if (result == NO_ERROR) {
            for (const IP_ADAPTER_ADDRESSES* record = first; record; record = record->Next) {
                if (record->IfType == IF_TYPE_ETHERNET_CSMACD || record->IfType == IF_TYPE_IEEE80211) {
                    adapters.add(newObject<CNetworkAdapterInformation>(record).get());
                }
            }
        }
        break;
    }
    return adapters.getArray();
}

String CSystem::getUserLanguage() {
    return localeName(&userLocaleName, "Unable to determine the user language of the system");
}

String CSystem::getSystemLanguage() {
    return localeName(&systemLocaleName, "Unable to determine the system language of the system");
}

String CSystem::getComputerName() {
    wchar_t name[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!GetComputerNameW(name, &size)) return String();
    return stringFromWChar(name, static_cast<int>(size));
}

int CSystem::getProcessId() {
    return static_cast<int>(GetCurrentProcessId());
}

int CSystem::getControlledFolderAccessCode() {
    try {
        const P<CRegistryValueStore> settings =
            newObject<CRegistryValueStore>(HKEY_LOCAL_MACHINE, controlledFolderAccessKey,
                                           IValueStore::accessRead, CRegistryValueStore::view64);
        // 1 blocks, 2 only audits; both count as activated.
        if (settings->getInt32("EnableControlledFolderAccess", -1, nullptr) < 1)
            return controlledFolderAccessOff;
        try {
            const P<IValueStore> allowed =
                settings->openSubStore("AllowedApplications", IValueStore::accessRead);
            if (!allowed) return controlledFolderAccessBlocked;
            const String programPath =
                uriToPath(getExecutableURI().get(), IPathes::fileSchemeOnly).replace("\\", "/");
            for (const P<IConstEnum> names = allowed->enumValueKeys(); names->hasMoreElements();) {
                const String name(dynamic_cast<const IString*>(names->nextElement().get()));
                if (name.replace("\\", "/")->compareIgnoreCase(programPath.get(), 0, -1) == 0) {
                    return controlledFolderAccessAllowed;
                }
            }
            return controlledFolderAccessBlocked;
        } catch (...) {
            return controlledFolderAccessBlocked;
        }
    } catch (...) {
        return controlledFolderAccessUnknown;
    }
}

String CSystem::getControlledFolderAccessState() {
    return controlledFolderAccessText(getControlledFolderAccessCode());
}

MemoryStatus CSystem::getMemoryStatus() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatusEx(&status);
    MemoryStatus figures;
    figures.totalVirtual = static_cast<std::int64_t>(status.ullTotalVirtual);
    figures.availableVirtual = static_cast<std::int64_t>(status.ullAvailVirtual);
    figures.totalPhysical = static_cast<std::int64_t>(status.ullTotalPhys);
    figures.availablePhysical = static_cast<std::int64_t>(status.ullAvailPhys);
    return figures;
}

int CSystem::getProcessorCount() {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return static_cast<int>(system.dwNumberOfProcessors);
}

P<IProcessorInformation> CSystem::getProcessorInformation() {
    return newObject<CProcessorInformation>();
}

String CSystem::getUserName() {
    return readUserName(userNameEx_);
}

bool CSystem::hasTouchInput() {
    if (static_cast<IWin32System*>(this)->isWindowsXPFamily()) return false;
    return touchInputFrom(GetSystemMetrics(SM_DIGITIZER));
}

P<IArray> CSystem::getDisplayDevices() {
    return displayDevicesFrom(CDisplayInformation::systemCalls());
}

P<IArray> CSystem::getGraphicsAdapters() {
    const P<IArray> adapters = newObject<CArray>(10);
    const P<CWmiWrapper> wmi = newObject<CWmiWrapper>(false);
    // Released before the wrapper leaves the apartment the rows live in.
    Microsoft::WRL::ComPtr<IEnumWbemClassObject> rows;
    if (wmi->getLastResult() >= 0) {
        wmi->execQuery(String(CGraphicsAdapter::wmiQuery), rows.GetAddressOf(),
                       WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr);
    }
    if (wmi->getLastResult() >= 0 && rows) appendGraphicsAdapters(rows.Get(), *wmi, adapters.get());
    return adapters;
}

P<IEnum> CSystem::getNetworkAdapters() {
    return networkAdaptersFrom(&GetAdaptersAddresses)->enumerate();
}

bool CSystem::isProcessDPIAware() {
    int awareness = dpiAwareCache.load();
    if (awareness < 0) {
        awareness = readDpiAwareness(L"Shcore.dll", L"User32.dll");
        // A system that cannot tell has no scaling to be aware of.
        if (awareness < 0) awareness = 0;
        dpiAwareCache.store(awareness);
    }
    return awareness > 0;
}

int CSystem::getProcessDPIAwareness() {
    const UniqueModule shcore(LoadLibraryW(L"Shcore.dll"));
    const auto ask = procAddress<GetProcessDpiAwarenessFunction>(shcore.get(), "GetProcessDpiAwareness");
    // Before the per-monitor kind existed, a process was aware of the one system resolution.
    if (!ask) return PROCESS_SYSTEM_DPI_AWARE;
    PROCESS_DPI_AWARENESS value = PROCESS_DPI_UNAWARE;
    if (ask(nullptr, &value) == E_INVALIDARG) throwWin32Error(GetLastError(), String(nullStringTag), nullptr);
    return value;
}

}  // namespace vora::win32
