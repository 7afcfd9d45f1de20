// The system service's answers about the machine, the user and the process, each checked against
// another source than the call the service makes; the decisions also on records this machine
// cannot show.
#include <windows.h>
#include <shellscalingapi.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/CException.h"
#include "vora/core/queryInterface.h"
#include "vora/system/ISystem.h"
#include "vora/text/stringConv.h"
#include "vora/win32/system/IWin32System.h"
#include "vora/win32/system/systemInformation.h"

namespace vora::win32 {
namespace {

using test::toUtf8;

std::string environment(const wchar_t* name) {
    wchar_t value[512] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, static_cast<DWORD>(std::size(value)));
    return toUtf8(stringFromWChar(value, static_cast<int>(length)));
}

std::string localeNameOf(LCID locale) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0);
    return toUtf8(String(name));
}

TEST(SystemInformation, LocaleNamesAreTheDefaultLocalesWithoutTheirTerminator) {
    const String user = ISystem::get()->getUserLanguage();
    const String system = ISystem::get()->getSystemLanguage();
    EXPECT_EQ(toUtf8(user), localeNameOf(GetUserDefaultLCID()));
    EXPECT_EQ(toUtf8(system), localeNameOf(GetSystemDefaultLCID()));
    for (const String& name : {user, system}) {
        ASSERT_GT(name->getLength(), 0);
        EXPECT_NE(name->charAt(name->getLength() - 1), 0u);
    }
}

TEST(SystemInformation, NamesTheComputerTheUserAndTheProcessAsTheirEnvironmentDoes) {
    ISystem& system = *ISystem::get();
    EXPECT_EQ(toUtf8(system.getComputerName()), environment(L"COMPUTERNAME"));
    EXPECT_EQ(system.getProcessId(), static_cast<int>(GetCurrentProcessId()));
    EXPECT_EQ(std::to_string(system.getProcessorCount()), environment(L"NUMBER_OF_PROCESSORS"));

    const std::string userName = environment(L"USERNAME");
    ASSERT_FALSE(userName.empty());
    const std::string qualified = toUtf8(system.getUserName());
    EXPECT_EQ(qualified.substr(qualified.find('\\') + 1), userName) << qualified;
    EXPECT_EQ(toUtf8(readUserName(nullptr)), userName) << "the plain name, where secur32.dll does not serve";
}

TEST(SystemInformation, MemoryFiguresAreInTheirPlaces) {
    const MemoryStatus memory = ISystem::get()->getMemoryStatus();
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    // The user part of the address space lies between the lowest and the highest address a program
    // may use, and dwarfs neither the machine's memory on 64 bits nor fits it on 32.
    const auto span =
        static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(info.lpMaximumApplicationAddress) -
                                  reinterpret_cast<std::uintptr_t>(info.lpMinimumApplicationAddress));
    EXPECT_GE(memory.totalVirtual, span - (std::int64_t{1} << 20));
    EXPECT_LE(memory.totalVirtual, span + (std::int64_t{1} << 20) + 1);
    EXPECT_GT(memory.availableVirtual, 0);
    EXPECT_LE(memory.availableVirtual, memory.totalVirtual);
    EXPECT_GT(memory.availablePhysical, 0);
    EXPECT_LE(memory.availablePhysical, memory.totalPhysical);
    EXPECT_NE(memory.totalPhysical, memory.totalVirtual);
}

TEST(TouchInput, NeedsAReadyDigitizerThatTouchesOrTakesSeveralInputs) {
    const struct {
        int flags;
        bool touch;
    } cases[] = {
        {0, false},
        {NID_READY, false},
        {NID_INTEGRATED_TOUCH, false},
        {NID_INTEGRATED_TOUCH | NID_MULTI_INPUT, false},
        {NID_READY | NID_INTEGRATED_TOUCH, true},
        {NID_READY | NID_EXTERNAL_TOUCH, false},
        {NID_READY | NID_INTEGRATED_PEN, false},
        {NID_READY | NID_MULTI_INPUT, true},
    };
    for (const auto& [flags, touch] : cases) EXPECT_EQ(touchInputFrom(flags), touch) << std::hex << flags;
    EXPECT_EQ(ISystem::get()->hasTouchInput(), touchInputFrom(GetSystemMetrics(SM_DIGITIZER)));
}

/// The awareness as Shcore.dll tells it; the library is of Windows 8.1 and later.
PROCESS_DPI_AWARENESS shcoreAwareness() {
    using Function = HRESULT(WINAPI*)(HANDLE, PROCESS_DPI_AWARENESS*);
    const HMODULE shcore = LoadLibraryW(L"Shcore.dll");
    if (!shcore) throw std::runtime_error("no Shcore.dll");
    const auto ask = reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(shcore, "GetProcessDpiAwareness")));
    PROCESS_DPI_AWARENESS value = PROCESS_DPI_UNAWARE;
    const HRESULT result = ask ? ask(nullptr, &value) : E_NOTIMPL;
    FreeLibrary(shcore);
    if (result != S_OK) throw std::runtime_error("GetProcessDpiAwareness failed");
    return value;
}

TEST(DpiAwareness, FallsBackFromShcoreToUser32AndIsKeptOnceKnown) {
    const PROCESS_DPI_AWARENESS before = shcoreAwareness();
    const int aware = before != PROCESS_DPI_UNAWARE ? 1 : 0;
    EXPECT_EQ(readDpiAwareness(L"Shcore.dll", L"User32.dll"), aware);
    EXPECT_EQ(readDpiAwareness(L"no such shcore.dll", L"User32.dll"), IsProcessDPIAware() == TRUE ? 1 : 0);
    EXPECT_EQ(readDpiAwareness(L"no such shcore.dll", L"no such user32.dll"), -1);
    EXPECT_EQ(readDpiAwareness(L"kernel32.dll", L"kernel32.dll"), -1) << "libraries without the calls";

    ISystem& system = *ISystem::get();
    EXPECT_EQ(system.isProcessDPIAware(), aware == 1);
    EXPECT_EQ(system.getProcessDPIAwareness(), static_cast<int>(before));
    if (aware == 1) return;  // the process cannot be made unaware again
    ASSERT_TRUE(SetProcessDPIAware());
    EXPECT_EQ(system.getProcessDPIAwareness(), static_cast<int>(PROCESS_SYSTEM_DPI_AWARE));
    EXPECT_FALSE(system.isProcessDPIAware()) << "the first answer holds for the life of the process";
}

// Controlled Folder Access as the test writes it into the registry of the test prefix.
constexpr const wchar_t* accessKey =
    L"SOFTWARE\\Microsoft\\Windows Defender\\Windows Defender Exploit Guard\\Controlled Folder Access";

struct AccessSettings {
    bool keyExists;
    DWORD enable;  // ~0: no value
    bool allowedKey;
    std::vector<std::wstring> allowed;
};

void removeAccessKey() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, accessKey, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS)
        return;
    RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, accessKey, KEY_WOW64_64KEY, 0);
}

void writeAccessSettings(const AccessSettings& settings) {
    removeAccessKey();
    if (!settings.keyExists) return;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, accessKey, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (settings.enable != ~DWORD{0}) {
        RegSetValueExW(key, L"EnableControlledFolderAccess", 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&settings.enable), sizeof settings.enable);
    }
    if (settings.allowedKey) {
        HKEY allowed = nullptr;
        ASSERT_EQ(RegCreateKeyExW(key, L"AllowedApplications", 0, nullptr, 0,
                                  KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &allowed, nullptr),
                  ERROR_SUCCESS);
        const DWORD zero = 0;
        for (const std::wstring& name : settings.allowed) {
            RegSetValueExW(allowed, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero),
                           sizeof zero);
        }
        RegCloseKey(allowed);
    }
    RegCloseKey(key);
}

TEST(ControlledFolderAccess, TellsWhetherItIsOnAndWhetherThisProgramIsAllowed) {
    wchar_t path[MAX_PATH * 4] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path))), 0u);
    const std::wstring program = path;
    std::wstring otherCaseWithSlashes;
    for (const wchar_t c : program) {
        otherCaseWithSlashes += c == L'\\' ? L'/' : static_cast<wchar_t>(std::towupper(c));
    }
    const std::wstring other = L"C:\\Program Files\\Other\\other.exe";
    const std::string off = "Controlled Folder Access is not activated";
    const std::string allowed = "Controlled Folder Access is activated, but the program is on exceptionlist";
    const std::string blocked =
        "Controlled Folder Access is activated, and the program is NOT on the exceptionlist";
    const struct {
        AccessSettings settings;
        const std::string& state;
    } cases[] = {
        {{false, 0, false, {}}, off},
        {{true, ~DWORD{0}, true, {program}}, off},
        {{true, 0, true, {program}}, off},
        {{true, 1, true, {other, program}}, allowed},
        {{true, 2, true, {otherCaseWithSlashes}}, allowed},
        {{true, 1, true, {other}}, blocked},
        {{true, 1, false, {}}, blocked},
    };
    for (const auto& [settings, state] : cases) {
        writeAccessSettings(settings);
        EXPECT_EQ(toUtf8(ISystem::get()->getControlledFolderAccessState()), state)
            << "enable " << static_cast<int>(settings.enable) << ", " << settings.allowed.size()
            << " allowed";
    }
    removeAccessKey();
}

}  // namespace
}  // namespace vora::win32
