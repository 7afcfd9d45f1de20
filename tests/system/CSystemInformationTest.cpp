// The system service's answers about the machine, the user and the process, each checked against
// another source than the call the service makes; the decisions also on records this machine
// cannot show.
#include "vora/win32/system/machineLists.h"

#include <windows.h>
#include <shellscalingapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/CException.h"
#include "vora/core/queryInterface.h"
#include "vora/system/IDisplayInformation.h"
#include "vora/system/IGraphicsAdapter.h"
#include "vora/system/INetworkAdapterInformation.h"
#include "vora/system/IProcessorInformation.h"
#include "vora/system/ISystem.h"
#include "vora/text/stringConv.h"
#include "vora/values/CArray.h"
#include "vora/values/IArray.h"
#include "vora/values/IEnum.h"
#include "vora/win32/system/IWin32System.h"
#include "vora/win32/system/systemInformation.h"

namespace vora::win32 {
namespace {

using test::toUtf8;

// GetEnvironmentVariableW returns the characters it wrote without the terminator, so the length
// goes on as it is. A variable that does not exist gives 0 and with it an empty text, which the
// user name test rules out before it compares.
std::string environment(const wchar_t* name) {
    wchar_t value[512] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, static_cast<DWORD>(std::size(value)));
    return toUtf8(stringFromWChar(value, static_cast<int>(length)));
}

// The String is built from the buffer up to its first zero, so the count that LCIDToLocaleName
// returns, which includes the terminator, plays no part here. That makes it an independent
// yardstick for a service that may work from that count.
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
    // A length that counted the terminator would leave a zero as the last character: "en-US" has 5
    // characters, while the locale calls report 6. The length is asserted first, because
    // charAt(getLength() - 1) needs at least one character.
    for (const String& name : {user, system}) {
        ASSERT_GT(name->getLength(), 0);
        EXPECT_NE(name->charAt(name->getLength() - 1), 0u);
    }
}

TEST(SystemInformation, NamesTheComputerTheUserAndTheProcessAsTheirEnvironmentDoes) {
    ISystem& system = *ISystem::get();
    EXPECT_EQ(toUtf8(system.getComputerName()), environment(L"COMPUTERNAME"));
    EXPECT_EQ(system.getProcessId(), static_cast<int>(GetCurrentProcessId()));
    // The environment holds the count as text, so the number is turned into text rather than the
    // text parsed; a missing variable then shows up as a plain mismatch.
    EXPECT_EQ(std::to_string(system.getProcessorCount()), environment(L"NUMBER_OF_PROCESSORS"));

    const std::string userName = environment(L"USERNAME");
    // Without this check an empty USERNAME could match an empty answer of the service, and the
    // comparisons below would prove nothing.
    ASSERT_FALSE(userName.empty());
    const std::string qualified = toUtf8(system.getUserName());
    // Cuts off a leading domain or machine: in "PC\ann" the backslash is at 2 and the name starts
    // at 3. Where there is no backslash, find gives npos, npos + 1 wraps to 0, and the whole text
    // is compared.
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
    // One MiB of slack either way allows for the pages at the edges of the address space. The
    // further 1 in the upper bound is there because both limits are usable addresses, so the size
    // is their difference plus one.
    EXPECT_GE(memory.totalVirtual, span - (std::int64_t{1} << 20));
    EXPECT_LE(memory.totalVirtual, span + (std::int64_t{1} << 20) + 1);
    // What is available may change from call to call, so it is only held between zero and its own
    // total. A figure read from the wrong field tends to break one of these bounds.
    EXPECT_GT(memory.availableVirtual, 0);
    EXPECT_LE(memory.availableVirtual, memory.totalVirtual);
    EXPECT_GT(memory.availablePhysical, 0);
    EXPECT_LE(memory.availablePhysical, memory.totalPhysical);
    // The two totals differ by far on a 64-bit process, so equal values would mean that one field
    // had been copied into both places.
    EXPECT_NE(memory.totalPhysical, memory.totalVirtual);
}

TEST(TouchInput, NeedsAReadyDigitizerThatTouchesOrTakesSeveralInputs) {
    // Each row is one reading of SM_DIGITIZER. Ready alone is not enough, and neither is touch
    // without ready; ready with external touch or with a pen counts as no touch unless several
    // inputs are reported as well.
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
    // The table covers the rule, this line its use: the service has to feed the machine's own
    // flags through the same function, whatever they are here.
    EXPECT_EQ(ISystem::get()->hasTouchInput(), touchInputFrom(GetSystemMetrics(SM_DIGITIZER)));
}

/// The awareness as Shcore.dll tells it; the library is of Windows 8.1 and later.
PROCESS_DPI_AWARENESS shcoreAwareness() {
    using Function = HRESULT(WINAPI*)(HANDLE, PROCESS_DPI_AWARENESS*);
    // Loaded at run time, so that the test program itself starts on a Windows without the library;
    // there the helper throws, and the test that calls it fails with that message.
    const HMODULE shcore = LoadLibraryW(L"Shcore.dll");
    if (!shcore) throw std::runtime_error("no Shcore.dll");
    // The step through void (*)() keeps compilers quiet that warn about a direct cast from FARPROC
    // to a function type of another signature.
    const auto ask = reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(shcore, "GetProcessDpiAwareness")));
    PROCESS_DPI_AWARENESS value = PROCESS_DPI_UNAWARE;
    // A null process handle asks about the calling process. A library without the call ends up as
    // E_NOTIMPL and so takes the same way out as a call that fails.
    const HRESULT result = ask ? ask(nullptr, &value) : E_NOTIMPL;
    // Released before the result is looked at, so that the throw below does not leave the
    // library's count raised.
    FreeLibrary(shcore);
    if (result != S_OK) throw std::runtime_error("GetProcessDpiAwareness failed");
    return value;
}

TEST(DpiAwareness, FallsBackFromShcoreToUser32AndIsKeptOnceKnown) {
    const PROCESS_DPI_AWARENESS before = shcoreAwareness();
    // readDpiAwareness knows three answers: 1 for aware in any degree, 0 for unaware and -1 for
    // unknown. System and per-monitor awareness therefore both become 1 here.
    const int aware = before != PROCESS_DPI_UNAWARE ? 1 : 0;
    EXPECT_EQ(readDpiAwareness(L"Shcore.dll", L"User32.dll"), aware);
    // With the first library missing, the answer has to come from User32.dll, so it is compared
    // with IsProcessDPIAware and not with the value from Shcore.dll.
    EXPECT_EQ(readDpiAwareness(L"no such shcore.dll", L"User32.dll"), IsProcessDPIAware() == TRUE ? 1 : 0);
    EXPECT_EQ(readDpiAwareness(L"no such shcore.dll", L"no such user32.dll"), -1);
    // kernel32.dll does load but exports neither function, so this covers the failed lookup of a
    // call, where the line above covers the failed load of a library.
    EXPECT_EQ(readDpiAwareness(L"kernel32.dll", L"kernel32.dll"), -1) << "libraries without the calls";

    ISystem& system = *ISystem::get();
    // This has to be asked before SetProcessDPIAware below: by now at the latest the service has
    // settled on its answer, and the last check relies on that answer being "unaware".
    EXPECT_EQ(system.isProcessDPIAware(), aware == 1);
    EXPECT_EQ(system.getProcessDPIAwareness(), static_cast<int>(before));
    if (aware == 1) return;  // the process cannot be made unaware again
    // From here on the two calls part ways: getProcessDPIAwareness reports the new state, while
    // isProcessDPIAware stays with what it said first. The change lasts for the rest of the
    // process, so tests that run later see an aware process.
    ASSERT_TRUE(SetProcessDPIAware());
    EXPECT_EQ(system.getProcessDPIAwareness(), static_cast<int>(PROCESS_SYSTEM_DPI_AWARE));
    EXPECT_FALSE(system.isProcessDPIAware()) << "the first answer holds for the life of the process";
}

// Controlled Folder Access as the test writes it into the registry of the test prefix.
constexpr const wchar_t* accessKey =
    L"SOFTWARE\\Microsoft\\Windows Defender\\Windows Defender Exploit Guard\\Controlled Folder Access";

// The fields nest like the registry does: without keyExists nothing else is written, and without
// allowedKey the names in allowed are ignored.
struct AccessSettings {
    bool keyExists;
    DWORD enable;  // ~0: no value
    bool allowedKey;
    std::vector<std::wstring> allowed;
};

// A key that is not there or cannot be opened is passed over in silence, so this can be called
// before the first case as well as after the last. KEY_WOW64_64KEY makes 32-bit and 64-bit builds
// work on the same view of the registry.
void removeAccessKey() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, accessKey, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS)
        return;
    // With a null subkey this empties the key but leaves the key itself. It has to come first,
    // since RegDeleteKeyExW refuses a key that still has subkeys, as AllowedApplications would be.
    RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, accessKey, KEY_WOW64_64KEY, 0);
}

void writeAccessSettings(const AccessSettings& settings) {
    // Starting from nothing keeps a value or an allowed program of the previous case from leaking
    // into this one.
    removeAccessKey();
    if (!settings.keyExists) return;
    HKEY key = nullptr;
    // An ASSERT leaves only this function, not the test that called it; the failure is recorded
    // and the caller goes on with its comparison.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, accessKey, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The marker leaves the value out altogether, which is a different state from a stored 0; the
    // table expects "not activated" for both.
    if (settings.enable != ~DWORD{0}) {
        RegSetValueExW(key, L"EnableControlledFolderAccess", 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&settings.enable), sizeof settings.enable);
    }
    if (settings.allowedKey) {
        HKEY allowed = nullptr;
        ASSERT_EQ(RegCreateKeyExW(key, L"AllowedApplications", 0, nullptr, 0,
                                  KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &allowed, nullptr),
                  ERROR_SUCCESS);
        // The program's path is the name of the value. The data is 0 for an allowed program, so an
        // entry has to be recognised by its name and not by a non-zero number.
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
    // The same program spelt differently: C:\Tests\a.exe becomes C:/TESTS/A.EXE. The table expects
    // it to count as allowed, so paths must be compared without regard to case or to the kind of
    // slash.
    std::wstring otherCaseWithSlashes;
    for (const wchar_t c : program) {
        otherCaseWithSlashes += c == L'\\' ? L'/' : static_cast<wchar_t>(std::towupper(c));
    }
    const std::wstring other = L"C:\\Program Files\\Other\\other.exe";
    const std::string off = "Controlled Folder Access is not activated";
    const std::string allowed = "Controlled Folder Access is activated, but the program is on exceptionlist";
    const std::string blocked =
        "Controlled Folder Access is activated, and the program is NOT on the exceptionlist";
    // The first three rows are off although two of them list the program, so the switch is decided
    // before the list. Both 1 and 2 count as on. The state is a reference to one of the strings
    // above, which outlive the table.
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
        // The settings change under a running service, so the expectations hold only if it reads
        // the registry anew at each call instead of keeping its first answer.
        writeAccessSettings(settings);
        EXPECT_EQ(toUtf8(ISystem::get()->getControlledFolderAccessState()), state)
            << "enable " << static_cast<int>(settings.enable) << ", " << settings.allowed.size()
            << " allowed";
    }
    // Leaves no key behind, so that tests run later do not find the settings of the last case.
    removeAccessKey();
}

// Display adapters as stand-in calls enumerate them: the second is not on the desktop, and the
// enumeration ends at the fourth.
struct FakeDisplays {
    // The cb field of each record as it came in, one entry for each adapter asked for, the call
    // that ends the enumeration included.
    std::vector<DWORD> recordSizes;
    CDisplayInformation::Calls calls() {
        CDisplayInformation::Calls calls;
        // The lambda holds this object's address, so the FakeDisplays must outlive the Calls made
        // from it.
        calls.enumDisplayDevices = [this](const wchar_t* device, DWORD index, DISPLAY_DEVICEW* record,
                                          DWORD) {
            if (device) return FALSE;  // no monitors: the adapters name themselves
            recordSizes.push_back(record->cb);
            const wchar_t* names[] = {L"first", L"mirror", L"third"};
            // Checked after the size has been noted: three names give four calls, indexes 0 to 3,
            // and the last one returns FALSE.
            if (index >= std::size(names)) return FALSE;
            // Device names count from 1 while indexes count from 0, so index 0 becomes
            // \\.\DISPLAY1.
            wcscpy(record->DeviceName,
                   (std::wstring(L"\\\\.\\DISPLAY") + std::to_wstring(index + 1)).c_str());
            wcscpy(record->DeviceString, names[index]);
            record->StateFlags = index == 1 ? 0 : DISPLAY_DEVICE_ATTACHED_TO_DESKTOP;
            return TRUE;
        };
        // No adapter has a readable mode here, and the test still expects both attached ones in
        // the list: a failing settings call must not drop an adapter.
        calls.enumDisplaySettings = [](const wchar_t*, DWORD, DEVMODEW*) { return FALSE; };
        return calls;
    }
};

std::vector<std::string> displayNames(IArray* displays) {
    std::vector<std::string> names;
    for (int i = 0; i < displays->getCount(); ++i) {
        names.push_back(toUtf8(queryInterface<IDisplayInformation>(displays->get(i))->getName()));
    }
    return names;
}

TEST(DisplayDevices, AreTheAdaptersAttachedToTheDesktop) {
    FakeDisplays fake;
    const P<IArray> displays = displayDevicesFrom(fake.calls());
    EXPECT_EQ(displayNames(displays.get()), (std::vector<std::string>{"first", "third"}));
    // Four entries of the full size show that cb was set before every call and not just before the
    // first; the real call depends on it to know the record's layout.
    EXPECT_EQ(fake.recordSizes, std::vector<DWORD>(4, sizeof(DISPLAY_DEVICEW)));

    // Live: one adapter a monitor, and one of them at the origin with the primary screen's size.
    const P<IArray> live = ISystem::get()->getDisplayDevices();
    // The count also fails if adapters that are not attached to the desktop slip into the live
    // list.
    EXPECT_EQ(live->getCount(), GetSystemMetrics(SM_CMONITORS));
    const DisplayBounds primary{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    bool found = false;
    for (int i = 0; i < live->getCount(); ++i) {
        found = found || queryInterface<IDisplayInformation>(live->get(i))->getBounds() == primary;
    }
    EXPECT_TRUE(found);
}

/// Rows of a query laid by hand: each step gives its result and, where it says so, one row, which
/// is null (an adapter of defaults).
class FakeRows final : public IEnumWbemClassObject {
public:
    // rows is only the count handed back; the object pointer stays null even when it is 1. The
    // code under test has to go by the count and must cope with a null object.
    struct Step {
        HRESULT result;
        ULONG rows;
    };
    explicit FakeRows(std::vector<Step> steps) : steps_(std::move(steps)) {}
    // Counts the calls of Next, those past the last step too, so that a test can tell whether
    // reading stopped where it should.
    int asked = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        return *out = nullptr, E_NOINTERFACE;
    }
    // The fixed counts keep any Release by the code under test from destroying an object that it
    // does not own.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }  // lives on the test's stack
    HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Next(LONG, ULONG, IWbemClassObject** objects, ULONG* returned) override {
        // Past the last step the rows simply end, so a reader that asks too often gets a wrong
        // count in asked and not a read beyond the vector.
        const Step step = asked < static_cast<int>(steps_.size())
                              ? steps_[asked]
                              : Step{static_cast<HRESULT>(WBEM_S_FALSE), 0};
        ++asked;
        *objects = nullptr;
        *returned = step.rows;
        return step.result;
    }
    HRESULT STDMETHODCALLTYPE NextAsync(ULONG, IWbemObjectSink*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IEnumWbemClassObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Skip(LONG, ULONG) override { return E_NOTIMPL; }

private:
    std::vector<Step> steps_;
};

TEST(GraphicsAdapters, AreReadRowByRowUntilTheRowsEndOrFail) {
    // A wrapper with nothing to connect to: the rows come from the stand-in.
    const CLSID nobody = {0x5e0a7d41, 0x92c3, 0x4a7e, {0x8d, 0x10, 0x6f, 0x3b, 0x21, 0x09, 0xc4, 0x77}};
    const P<CWmiWrapper> wmi = newObject<CWmiWrapper>(nobody);
    constexpr auto failed = static_cast<HRESULT>(WBEM_E_FAILED);
    // Traced through the second row: one adapter is read, the next call fails, so there is 1
    // adapter after 2 calls, and the failure is kept as the last result. WBEM_S_FALSE and
    // WBEM_S_TIMEDOUT are successes and leave it at S_OK. In the last row S_OK without a row ends
    // the reading at once, before the second step.
    const struct {
        std::vector<FakeRows::Step> steps;
        int adapters;
        int asked;
        HRESULT lastResult;
    } cases[] = {
        {{{S_OK, 1}, {S_OK, 1}, {static_cast<HRESULT>(WBEM_S_FALSE), 0}}, 2, 3, S_OK},
        {{{S_OK, 1}, {failed, 0}}, 1, 2, failed},
        // A row that comes with a warning is the last one read.
        {{{S_OK, 1}, {static_cast<HRESULT>(WBEM_S_TIMEDOUT), 1}, {S_OK, 1}}, 2, 2, S_OK},
        {{{S_OK, 0}, {S_OK, 1}}, 0, 1, S_OK},
    };
    for (const auto& c : cases) {
        // All cases share the wrapper, and the second one leaves a failure in it; without the
        // reset the third would start with that failure.
        wmi->setLastResult(S_OK);
        FakeRows rows(c.steps);
        // The 10 does not count as content: the last case expects a count of 0 from an array made
        // this way.
        const P<IArray> adapters = newObject<CArray>(10);
        appendGraphicsAdapters(&rows, *wmi, adapters.get());
        EXPECT_EQ(adapters->getCount(), c.adapters);
        EXPECT_EQ(rows.asked, c.asked);
        EXPECT_EQ(wmi->getLastResult(), c.lastResult);
    }
}

TEST(GraphicsAdapters, AreTheManagementServicesVideoControllersInTheScreensMode) {
    const P<IArray> adapters = ISystem::get()->getGraphicsAdapters();
    ASSERT_GT(adapters->getCount(), 0);
    auto* const first = queryInterface<IGraphicsAdapter>(adapters->get(0));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->getName()->isEmpty());
    // The adapter's mode is held against the size of the primary screen, which is a source outside
    // the management service.
    EXPECT_EQ(first->getResolution(),
              (GraphicsResolution{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
}

// An adapter list laid by hand into the room the system service gives, or the room it asks for.
struct FakeAdapterList {
    // The size passed in at each call, which shows how the caller grew its buffer. The state is a
    // global because the code under test takes a plain function pointer, which cannot carry an
    // object along.
    std::vector<ULONG> sizesGiven;
    int overflows = 0;
    ULONG sizeWanted = 0;
    ULONG finalResult = NO_ERROR;
} adapterList;

ULONG WINAPI fakeGetAdaptersAddresses(ULONG family, ULONG flags, void*, IP_ADAPTER_ADDRESSES* addresses,
                                      ULONG* size) {
    EXPECT_EQ(family, static_cast<ULONG>(AF_UNSPEC));
    EXPECT_EQ(flags, static_cast<ULONG>(GAA_FLAG_INCLUDE_PREFIX));
    adapterList.sizesGiven.push_back(*size);
    // While overflows are left, the call writes no records and only asks for sizeWanted, just as
    // the real one reports the room it needs.
    if (adapterList.overflows > 0) {
        --adapterList.overflows;
        *size = adapterList.sizeWanted;
        return ERROR_BUFFER_OVERFLOW;
    }
    if (adapterList.finalResult != NO_ERROR) return adapterList.finalResult;
    // Static, because the records point to these texts after the function has returned.
    static wchar_t descriptions[][16] = {L"ethernet", L"loopback", L"tunnel", L"wireless", L"dial-up"};
    static char name[] = "{00000000-0000-0000-0000-00000000fake}";
    const DWORD types[] = {IF_TYPE_ETHERNET_CSMACD, IF_TYPE_SOFTWARE_LOOPBACK, IF_TYPE_TUNNEL,
                           IF_TYPE_IEEE80211, IF_TYPE_PPP};
    const std::size_t count = std::size(types);
    EXPECT_GE(*size, count * sizeof(IP_ADAPTER_ADDRESSES));
    // Zeroed first, so that every list pointer not set below, such as the one to the unicast
    // addresses, is null and reads as an empty list.
    std::memset(addresses, 0, count * sizeof(IP_ADAPTER_ADDRESSES));
    for (std::size_t i = 0; i < count; ++i) {
        IP_ADAPTER_ADDRESSES& record = addresses[i];
        record.Length = sizeof record;
        record.AdapterName = name;
        record.Description = descriptions[i];
        record.FriendlyName = descriptions[i];
        // Points at the description's own terminator, which gives an empty suffix rather than a
        // null pointer.
        record.DnsSuffix = descriptions[i] + std::wcslen(descriptions[i]);
        record.IfType = types[i];
        // The records lie side by side but are chained as in a real list; the last has a null
        // Next, which ends the walk.
        record.Next = i + 1 < count ? &addresses[i + 1] : nullptr;
    }
    return NO_ERROR;
}

std::vector<std::string> adapterDescriptions(IArray* adapters) {
    std::vector<std::string> descriptions;
    for (int i = 0; i < adapters->getCount(); ++i) {
        descriptions.push_back(
            toUtf8(queryInterface<INetworkAdapterInformation>(adapters->get(i))->getDescription()));
    }
    return descriptions;
}

TEST(NetworkAdapters, AreTheEthernetAndWirelessRecordsOfTheList) {
    const std::vector<std::string> both{"ethernet", "wireless"};
    // The first attempt offers 15000 bytes, and each later one the 40000 that the call asked for.
    // Four attempts are the limit: after 3 overflows the fourth call succeeds, after 4 there is no
    // fifth and the list is empty. Any other error ends it after the first call.
    const struct {
        int overflows;
        ULONG finalResult;
        std::vector<std::string> descriptions;
        std::vector<ULONG> sizesGiven;
    } cases[] = {
        {0, NO_ERROR, both, {15000}},
        {1, NO_ERROR, both, {15000, 40000}},
        {3, NO_ERROR, both, {15000, 40000, 40000, 40000}},
        // Outgrown four times: the list cannot be had.
        {4, NO_ERROR, {}, {15000, 40000, 40000, 40000}},
        {0, ERROR_NO_DATA, {}, {15000}},
    };
    for (const auto& c : cases) {
        // Assigning a whole new record also clears the sizes noted in the previous case and
        // restores the count of overflows, which the fake uses up.
        adapterList = {{}, c.overflows, 40000, c.finalResult};
        const P<IArray> adapters = networkAdaptersFrom(&fakeGetAdaptersAddresses);
        EXPECT_EQ(adapterDescriptions(adapters.get()), c.descriptions) << c.overflows << " overflows";
        EXPECT_EQ(adapterList.sizesGiven, c.sizesGiven) << c.overflows << " overflows";
    }
}

TEST(NetworkAdapters, AreTheEthernetAndWirelessAdaptersOfTheOlderList) {
    ULONG size = 0;
    std::set<std::string> expected;
    // Called without a buffer only to learn the size. A machine without adapters answers with
    // another code, expected stays empty, and the service must then find none either.
    if (GetAdaptersInfo(nullptr, &size) == ERROR_BUFFER_OVERFLOW) {
        std::vector<unsigned char> buffer(size);
        auto* const infos = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
        ASSERT_EQ(GetAdaptersInfo(infos, &size), static_cast<ULONG>(ERROR_SUCCESS));
        for (const IP_ADAPTER_INFO* info = infos; info; info = info->Next) {
            if (info->Type == MIB_IF_TYPE_ETHERNET || info->Type == IF_TYPE_IEEE80211)
                expected.insert(info->Description);
        }
    }
    // Sets, because the two calls need not list the adapters in the same order; adapters with
    // equal descriptions fall together on both sides.
    std::set<std::string> found;
    for (const P<IEnum> adapters = ISystem::get()->getNetworkAdapters(); adapters->hasMoreElements();) {
        found.insert(toUtf8(queryInterface<INetworkAdapterInformation>(adapters->nextMutableElement().get())
                                ->getDescription()));
    }
    EXPECT_EQ(found, expected);
}

TEST(ProcessorInformation, IsNewAtEveryCallAndCountsTheProcessors) {
    ISystem& system = *ISystem::get();
    const P<IProcessorInformation> first = system.getProcessorInformation();
    const P<IProcessorInformation> second = system.getProcessorInformation();
    // Both objects are held while they are compared, so a second object cannot by chance be given
    // the address of a freed first one.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->getProcessorCount(), system.getProcessorCount());
    EXPECT_EQ(toUtf8(first->getVendor()), toUtf8(second->getVendor()));
    // The vendor text of the CPUID instruction is twelve bytes from three registers, so another
    // length would mean a lost register or a terminator counted in.
    EXPECT_EQ(first->getVendor()->getLength(), 12);
}

}  // namespace
}  // namespace vora::win32
