// The system service's answers about the Windows version: display names of Windows versions this
// machine cannot show, worked out from their records; the sources of the record; the library
// versions; and, live, the running system against what its registry says.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/CException.h"
#include "vora/core/queryInterface.h"
#include "vora/system/ISystem.h"
#include "vora/win32/system/IWin32System.h"
#include "vora/win32/system/systemVersion.h"

namespace vora::win32 {
namespace {

using test::toUtf8;

// The constants keep the table rows short. In those rows an OSNameFacts reads as processor
// architecture, product type number and a flag; the one row that sets the flag expects "Server
// 2003 R2" in the name.
constexpr BYTE workstation = VER_NT_WORKSTATION;
constexpr BYTE server = VER_NT_SERVER;
constexpr WORD x86 = PROCESSOR_ARCHITECTURE_INTEL;
constexpr WORD itanium = PROCESSOR_ARCHITECTURE_IA64;
constexpr WORD x64 = PROCESSOR_ARCHITECTURE_AMD64;

// Builds a version record from just the fields the name tests vary. The record starts zeroed, so
// fields without a parameter, such as the service pack numbers, stay 0, and the platform defaults
// to NT, so only rows for older systems need to pass one.
OSVERSIONINFOEXW record(DWORD major, DWORD minor, DWORD build, BYTE productType, WORD suite = 0,
                        const wchar_t* servicePack = L"", DWORD platform = VER_PLATFORM_WIN32_NT) {
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
    version.dwMajorVersion = major;
    version.dwMinorVersion = minor;
    version.dwBuildNumber = build;
    version.dwPlatformId = platform;
    version.wProductType = productType;
    version.wSuiteMask = suite;
    // Copies at most 127 of the 128 characters, so the zeroed last one remains as terminator. A
    // text that fills the whole field therefore cannot be made here and has to be written into the
    // record afterwards.
    wcsncpy(version.szCSDVersion, servicePack, std::size(version.szCSDVersion) - 1);
    return version;
}

// Throws instead of returning null, so a service without the Windows interface fails the calling
// test with a message rather than crashing it. The reference holds no count of its own and relies
// on the service living on after the call.
IWin32System& win32System() {
    auto* system = queryInterface<IWin32System>(ISystem::get().get());
    if (!system) throw std::runtime_error("the system service has no Windows face");
    return *system;
}

// Feeds made-up records to osDisplayNameFor, so the result does not depend on the machine. In the
// rows with major version 10 the build separates the products: 19045 is Windows 10, 22621 is
// Windows 11. Rows with major version 6 or 10 take the edition from the product type number in the
// facts, while 5.x rows take it from the suite mask, the workstation or server type and the
// architecture, and carry no bitness.
TEST(OSDisplayName, NamesEachWindowsByItsRecord) {
    const struct {
        OSVERSIONINFOEXW version;
        OSNameFacts facts;
        const char* name;
    } cases[] = {
        {record(10, 0, 19045, workstation),
         {x64, 48, false},
         "Microsoft Windows 10 Professional (build 19045), 64-bit, Vibranium 22H2 - 2022 Update"},
        {record(10, 0, 22621, workstation),
         {x64, 4, false},
         "Microsoft Windows 11 Enterprise Edition (build 22621), 64-bit, Sun Valley 2 22H2 - Windows 11 "
         "version 22H2"},
        // A build of Windows 11 that the release table does not know ends after the bitness.
        {record(10, 0, 22631, workstation),
         {x64, 48, false},
         "Microsoft Windows 11 Professional (build 22631), 64-bit"},
        // A product type outside the edition table leaves the two blanks around it side by side.
        {record(10, 0, 19045, workstation),
         {x64, 101, false},
         "Microsoft Windows 10  (build 19045), 64-bit, Vibranium 22H2 - 2022 Update"},
        {record(10, 0, 17763, server),
         {x64, 7, false},
         "Microsoft Windows 10 Server Standard Edition (build 17763), 64-bit, 1809 Redstone 5 - October 2018 "
         "Update"},
        {record(10, 0, 10240, workstation),
         {x86, 48, false},
         "Microsoft Windows 10 Professional (build 10240), 32-bit, 1507 Threshold 1 (07/2015)"},
        {record(6, 1, 7601, workstation, 0, L"Service Pack 1"),
         {x86, 1, false},
         "Microsoft Windows 7 Ultimate Edition Service Pack 1 (build 7601), 32-bit"},
        {record(6, 1, 7600, server),
         {x64, 10, false},
         "Microsoft Windows Server 2008 R2 Enterprise Edition (build 7600), 64-bit"},
        {record(6, 0, 6002, workstation, 0, L"Service Pack 2"),
         {x86, 3, false},
         "Microsoft Windows Vista Home Premium Edition Service Pack 2 (build 6002), 32-bit"},
        {record(6, 3, 9600, server),
         {x64, 8, false},
         "Microsoft Windows Server 2012 R2 Datacenter Edition (build 9600), 64-bit"},
        {record(6, 2, 9200, workstation), {x64, 0, false}, "Microsoft Windows 8  (build 9200), 64-bit"},
        // Itanium names no bitness.
        {record(6, 0, 6001, server),
         {itanium, 15, false},
         "Microsoft Windows Server 2008 Enterprise Edition for Itanium-based Systems (build 6001)"},
        {record(5, 1, 2600, workstation, VER_SUITE_PERSONAL, L"Service Pack 3"),
         {x86, 0, false},
         "Microsoft Windows XP Home Edition Service Pack 3 (build 2600)"},
        {record(5, 1, 2600, workstation), {x86, 0, false}, "Microsoft Windows XP Professional (build 2600)"},
        {record(5, 2, 3790, workstation, 0, L"Service Pack 2"),
         {x64, 0, false},
         "Microsoft Windows XP Professional x64 Edition Service Pack 2 (build 3790)"},
        {record(5, 2, 3790, server, VER_SUITE_ENTERPRISE),
         {x64, 0, true},
         "Microsoft Windows Server 2003 R2, Enterprise x64 Edition (build 3790)"},
        {record(5, 2, 3790, server, VER_SUITE_BLADE, L"Service Pack 1"),
         {x86, 0, false},
         "Microsoft Windows Server 2003, Web Edition Service Pack 1 (build 3790)"},
        // The compute cluster outranks the datacenter on x86.
        {record(5, 2, 3790, server, VER_SUITE_COMPUTE_SERVER | VER_SUITE_DATACENTER),
         {x86, 0, false},
         "Microsoft Windows Server 2003, Compute Cluster Edition (build 3790)"},
        {record(5, 2, 3790, server, VER_SUITE_DATACENTER | VER_SUITE_ENTERPRISE),
         {itanium, 0, false},
         "Microsoft Windows Server 2003, Datacenter Edition for Itanium-based Systems (build 3790)"},
        {record(5, 2, 3790, server, VER_SUITE_WH_SERVER),
         {x86, 0, false},
         "Microsoft Windows Home ServerStandard Edition (build 3790)"},
        {record(5, 0, 2195, server, VER_SUITE_ENTERPRISE, L"Service Pack 4"),
         {x86, 0, false},
         "Microsoft Windows 2000 Advanced Server Service Pack 4 (build 2195)"},
        {record(5, 0, 2195, workstation, VER_SUITE_DATACENTER),
         {x86, 0, false},
         "Microsoft Windows 2000 Professional (build 2195)"},
        // A later Windows than the tables know keeps its build and bitness, and asks for no edition.
        {record(11, 0, 30000, workstation), {x64, 48, false}, "Microsoft  (build 30000), 64-bit"},
    };
    for (const auto& [version, facts, name] : cases) {
        // The name is compared as UTF-8, so the expected texts can be plain literals and a
        // mismatch prints readably.
        EXPECT_EQ(toUtf8(osDisplayNameFor(version, facts)), name);
    }
}

// A service pack text may use all 128 characters and leave no room for a terminator. The name must
// contain all 128, so a reader that gives up the last character for a terminator fails here.
TEST(OSDisplayName, ReadsAServicePackThatFillsItsField) {
    OSVERSIONINFOEXW version = record(6, 1, 7601, workstation);
    // Overwrites the terminator that record() leaves in place.
    std::wmemset(version.szCSDVersion, L'x', std::size(version.szCSDVersion));
    const std::string name = toUtf8(osDisplayNameFor(version, {x64, 1, false}));
    EXPECT_EQ(name,
              "Microsoft Windows 7 Ultimate Edition " + std::string(128, 'x') + " (build 7601), 64-bit");
}

// The platform id decides the refusal, not the version number: 4.10 and 4.90 on the Windows 9x
// platform throw, while 4.0 on NT gets a name. An exception of another type passes the handler and
// fails the test as well.
TEST(OSDisplayName, RefusesWindowsBeforeNTButNotNTItself) {
    for (const auto& version : {record(4, 10, 2222, 0, 0, L" A ", VER_PLATFORM_WIN32_WINDOWS),
                                record(4, 90, 3000, 0, 0, L"", VER_PLATFORM_WIN32_WINDOWS)}) {
        try {
            osDisplayNameFor(version, {});
            // The minor number is enough to tell the two records apart, since both have major
            // version 4.
            ADD_FAILURE() << "no error for Windows " << version.dwMinorVersion;
        } catch (const CException& error) {
            EXPECT_EQ(toUtf8(error.getDescription()), "Unsupported OS");
            EXPECT_TRUE(error.getTitle()->isNull());
        }
    }
    // record() fills in the NT platform here, which is what lets a major version 4 through. The
    // name ends after the build, with neither edition nor bitness.
    EXPECT_EQ(toUtf8(osDisplayNameFor(record(4, 0, 1381, workstation), {})),
              "Microsoft Windows 95 (build 1381)")
        << "NT 4 shares the product row of its year";
}

// Stand-ins for the two sources of the version record: each answers only the record sizes it is
// told to, and scribbles into the record before a refusal, as a half-done call may.
struct Source {
    // Record sizes in bytes that the source accepts; an empty list makes it refuse every call.
    std::vector<DWORD> acceptedSizes;
    // The size of each call in the order received, refused calls included, so a test can check the
    // order of attempts and that no needless ones were made.
    std::vector<DWORD> askedSizes;
};
// The sources are globals because the fakes must have the exact signatures of the Windows
// functions and so have no parameter for state. Every test that uses them has to set both first,
// or it sees the calls of an earlier one.
Source kernelSource;
Source versionExSource;

// Shared body of both fakes. It logs the size the caller declared, then fills the record and
// returns true only if that size is accepted. The build number passed in marks which source
// answered.
bool answer(Source& source, OSVERSIONINFOW* version, DWORD build) {
    const DWORD size = version->dwOSVersionInfoSize;
    source.askedSizes.push_back(size);
    auto* extended = reinterpret_cast<OSVERSIONINFOEXW*>(version);
    // The product type exists only in the extended record, so it is written only when the declared
    // size says there is room for it. It is written before the size is checked, so a refused
    // extended call leaves VER_NT_SERVER behind, which a later plain read must not show.
    if (size == sizeof(OSVERSIONINFOEXW)) extended->wProductType = VER_NT_SERVER;
    for (const DWORD accepted : source.acceptedSizes) {
        if (accepted == size) {
            version->dwMajorVersion = 10;
            version->dwBuildNumber = build;
            version->dwPlatformId = VER_PLATFORM_WIN32_NT;
            return true;
        }
    }
    return false;
}

LONG WINAPI fakeRtlGetVersion(OSVERSIONINFOW* version) {
    // As a signed LONG this status is negative, which marks failure; 0 is success. The cast is
    // needed because the constant does not fit a LONG as written.
    constexpr LONG invalidParameter = static_cast<LONG>(0xC000000D);
    return answer(kernelSource, version, 1111) ? 0 : invalidParameter;
}

// Reports success the opposite way from the kernel fake: nonzero is success here, zero is success
// there. The reader has to treat each result by its own convention.
BOOL WINAPI fakeGetVersionEx(OSVERSIONINFOW* version) {
    return answer(versionExSource, version, 2222) ? TRUE : FALSE;
}

// Expects up to four attempts in a fixed order: kernel extended, kernel plain, GetVersionEx
// extended, GetVersionEx plain, ending at the first success. In the third row the kernel refuses
// 284 and 276 bytes, GetVersionEx accepts 284, so the build is 2222 and GetVersionEx is asked just
// once.
TEST(OSVersionRecord, ComesFromTheFirstSourceThatGivesOneAndTheLargestRecordItGives) {
    const DWORD extended = sizeof(OSVERSIONINFOEXW);
    const DWORD plain = sizeof(OSVERSIONINFOW);
    // Five DWORDs and 128 wide characters make 20 + 256 = 276 bytes; the extended record adds
    // three WORDs and two BYTEs, giving 284. The fakes tell the two kinds of call apart by these
    // sizes alone, so they must differ.
    ASSERT_EQ(extended, 284u);
    ASSERT_EQ(plain, 276u);
    const struct {
        std::vector<DWORD> kernel;
        std::vector<DWORD> versionEx;
        // False passes a null kernel function. The reader must then go straight to GetVersionEx,
        // even though the kernel source of that row would accept the extended size.
        bool withKernel;
        DWORD build;
        BYTE productType;
        std::vector<DWORD> kernelAsked;
        std::vector<DWORD> versionExAsked;
    } cases[] = {
        {{extended, plain}, {extended}, true, 1111, VER_NT_SERVER, {extended}, {}},
        // The plain record comes from a zeroed one: nothing of the refused call stays.
        {{plain}, {extended}, true, 1111, 0, {extended, plain}, {}},
        {{}, {extended}, true, 2222, VER_NT_SERVER, {extended, plain}, {extended}},
        {{}, {plain}, true, 2222, 0, {extended, plain}, {extended, plain}},
        {{extended}, {plain}, false, 2222, 0, {}, {extended, plain}},
    };
    for (const auto& c : cases) {
        // Resets the accepted sizes and the log together; otherwise the log would still hold the
        // calls of the previous row.
        kernelSource = {c.kernel, {}};
        versionExSource = {c.versionEx, {}};
        const OSVERSIONINFOEXW version =
            readOSVersionRecord(c.withKernel ? &fakeRtlGetVersion : nullptr, &fakeGetVersionEx);
        // 1111 means the kernel fake filled the record, 2222 the GetVersionEx fake.
        EXPECT_EQ(version.dwBuildNumber, c.build);
        EXPECT_EQ(version.wProductType, c.productType) << c.build;
        EXPECT_EQ(kernelSource.askedSizes, c.kernelAsked) << c.build;
        EXPECT_EQ(versionExSource.askedSizes, c.versionExAsked) << c.build;
    }
}

// Both sources refuse every size, so the reader runs out of attempts and must throw rather than
// return an empty record.
TEST(OSVersionRecord, WithoutAnySourceIsAnError) {
    kernelSource = {};
    versionExSource = {};
    try {
        readOSVersionRecord(&fakeRtlGetVersion, &fakeGetVersionEx);
        ADD_FAILURE() << "no error";
    } catch (const CException& error) {
        EXPECT_EQ(toUtf8(error.getDescription()), "Failed to get the version of of the operating system");
        EXPECT_TRUE(error.getTitle()->isNull());
    }
    // Two calls show that the last source was tried with both record sizes before the error.
    EXPECT_EQ(versionExSource.askedSizes.size(), 2u);
}

TEST(LibraryVersion, ComparesAsUnsignedMajorAndMinorWithSilentLibrariesAt4_0) {
    // A library version packs the major number into the upper 16 bits and the minor into the lower
    // 16, so 6.10 is 6 * 65536 + 10 = 393226. A version of 0, from a library that tells none, is
    // turned into 4.0 by knownLibraryVersion. In the last row 0x80000000 has major 0x8000, or
    // 32768, which is above 0x7FFF only when compared unsigned.
    const int comctl610 = 6 * 65536 + 10;
    const struct {
        int version;
        int major;
        int minor;
        bool atLeast;
    } cases[] = {
        {comctl610, 6, 0, true},
        {comctl610, 6, 10, true},
        {comctl610, 6, 11, false},
        {comctl610, 5, 82, true},
        {comctl610, 7, 0, false},
        {knownLibraryVersion(0), 4, 0, true},
        {knownLibraryVersion(0), 4, 1, false},
        {knownLibraryVersion(comctl610), 6, 10, true},
        // A major version with its top bit set is large, not negative.
        {static_cast<int>(0x80000000u), 0x7FFF, 0, true},
    };
    for (const auto& [version, major, minor, atLeast] : cases) {
        // The hex setting stays on for the whole message, so a required 5.82 prints as 5.52.
        EXPECT_EQ(isLibraryVersionAtLeast(version, major, minor), atLeast)
            << std::hex << version << " against " << major << "." << minor;
    }
}

// Reads a text value of the Windows version key. A missing value, one of another type and one too
// long for the buffer all come back as an empty text, so callers check for that.
std::wstring registryText(const wchar_t* name) {
    wchar_t text[64] = {};
    // The size is in bytes, not characters: 64 wide characters are 128 bytes.
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", name,
                     RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) {
        return L"";
    }
    return text;
}

// Reads a number from the same key. Failure is reported as all bits set, because 0 is a real
// answer, for example the minor version of 10.0.
DWORD registryNumber(const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", name,
                     RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
        return ~DWORD{0};
    }
    return value;
}

// Takes the registry as an independent witness for the version the service reports on the running
// machine. The build must be in the fourth part and the third part must be 0.
TEST(OSVersion, IsTheVersionTheRegistryNamesWithItsBuildAndBitnessInTheName) {
    const COSVersionInfo version = ISystem::get()->getOSVersion();
    const std::wstring build = registryText(L"CurrentBuildNumber");
    ASSERT_FALSE(build.empty());
    EXPECT_EQ(version.getFourth(), std::stoi(build));
    EXPECT_EQ(version.getThird(), 0);
    // Windows before 10 keeps the two numbers in one text.
    if (const DWORD major = registryNumber(L"CurrentMajorVersionNumber"); major != ~DWORD{0}) {
        EXPECT_EQ(version.getMajor(), static_cast<int>(major));
        EXPECT_EQ(version.getMinor(), static_cast<int>(registryNumber(L"CurrentMinorVersionNumber")));
    } else {
        // Joins the two numbers with a dot to match the single text, for example 6 and 1 to "6.1".
        EXPECT_EQ(std::to_wstring(version.getMajor()) + L"." + std::to_wstring(version.getMinor()),
                  registryText(L"CurrentVersion"));
    }

    // The name must give the bitness of the system, not of the test program. A 32-bit program on
    // 64-bit Windows has 4-byte pointers but runs under WOW64, so either sign counts as 64-bit.
    // The FALSE start value covers a failed call.
    BOOL emulated = FALSE;
    IsWow64Process(GetCurrentProcess(), &emulated);
    const bool system64 = sizeof(void*) == 8 || emulated;
    const std::string name = toUtf8(version.getDisplayName());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(name.rfind("Microsoft Windows ", 0), 0u) << name;
    EXPECT_NE(name.find(" (build " + std::to_string(version.getFourth()) + ")"), std::string::npos) << name;
    EXPECT_NE(name.find(system64 ? ", 64-bit" : ", 32-bit"), std::string::npos) << name;
}

// Compares the yes-or-no questions with what GetVersionExW tells this same process. That call may
// answer according to the program's manifest, so its version need not equal the one in the
// registry.
TEST(OSVersion, TestsOfTheVersionAgreeWithTheRunningVersion) {
    IWin32System& system = win32System();
    OSVERSIONINFOW reported{};
    reported.dwOSVersionInfoSize = sizeof reported;
    ASSERT_TRUE(GetVersionExW(&reported));
    // Compares the major version first and the minor only on a tie: 6.1 is at least 5.2 although 1
    // is less than 2, but it is not at least 6.2.
    const auto atLeast = [&](DWORD major, DWORD minor) {
        return reported.dwMajorVersion > major ||
               (reported.dwMajorVersion == major && reported.dwMinorVersion >= minor);
    };
    EXPECT_TRUE(system.isWindowsNT());
    EXPECT_TRUE(system.isWindows98Or2000OrLater());
    EXPECT_TRUE(system.isWindowsMEOr2000OrLater());
    EXPECT_TRUE(system.isWindows2000OrLater());
    // The family is a closed range, unlike the "or later" questions around it: 5.1 and 5.2 belong
    // to it, 6.0 does not.
    EXPECT_EQ(system.isWindowsXPFamily(), reported.dwMajorVersion == 5 && reported.dwMinorVersion >= 1);
    EXPECT_EQ(system.isWindowsXPOrLater(), atLeast(5, 1));
    EXPECT_EQ(system.isWindowsVistaOrLater(), atLeast(6, 0));
    EXPECT_EQ(system.isWindows7OrLater(), atLeast(6, 1));
    EXPECT_EQ(system.isWindows8OrLater(), atLeast(6, 2));
    EXPECT_TRUE(system.isWindows7OrLater()) << "the oldest Windows the library is built for";
}

TEST(DllVersion, IsTheLibrarysOwnAndLoadsNothingForGood) {
    IWin32System& system = win32System();
    // Not loaded by the test program, so a version read leaves it unloaded again.
    const wchar_t* const library = L"shdocvw.dll";
    // Without this precondition the check after the read would say nothing about who had loaded
    // the library.
    ASSERT_EQ(GetModuleHandleW(library), nullptr);
    // 0x40000 is version 4.0 in packed form, so the 0 of a failed read does not pass.
    EXPECT_GE(system.getDllVersion("shdocvw.dll"), 0x40000);
    // GetModuleHandleW does not raise the load count, so looking does not itself keep the library
    // loaded.
    EXPECT_EQ(GetModuleHandleW(library), nullptr);

    EXPECT_EQ(system.getDllVersion("kernel32.dll"), 0) << "a library without DllGetVersion";
    // A library that cannot be found also gives 0 rather than an exception.
    EXPECT_EQ(system.getDllVersion("no such library.dll"), 0);
    EXPECT_EQ(GetModuleHandleW(L"no such library.dll"), nullptr);
}

// Checks the dedicated getters against the general read by file name, then the comparisons against
// the version just read, so no exact version is written down.
TEST(DllVersion, OfTheShellLibrariesIsTheirOwnComparedByMajorAndMinor) {
    IWin32System& system = win32System();
    const int comctl32 = system.getDllVersion("comctl32.dll");
    EXPECT_GE(comctl32, 5 * 65536 + 80) << "comctl32 5.80 came with Windows 2000";
    EXPECT_EQ(system.getComctl32Version(), comctl32);
    // Asked a second time so that a repeated call must give the same answer as the first.
    EXPECT_EQ(system.getComctl32Version(), comctl32);
    // Splits the packed version into its halves. The exact version is the highest that passes; one
    // minor number more must fail.
    EXPECT_TRUE(system.isComctl32VersionAtLeast(comctl32 >> 16, comctl32 & 0xFFFF));
    EXPECT_FALSE(system.isComctl32VersionAtLeast(comctl32 >> 16, (comctl32 & 0xFFFF) + 1));
    EXPECT_EQ(system.getShell32Version(), system.getDllVersion("shell32.dll"));
    EXPECT_TRUE(system.isShell32VersionAtLeast(6, 0)) << "shell32 6.0 came with Windows XP";
    EXPECT_EQ(system.getShlwapiVersion(), system.getDllVersion("shlwapi.dll"));
    EXPECT_TRUE(system.isShlwapiVersionAtLeast(6, 0));
}

}  // namespace
}  // namespace vora::win32
