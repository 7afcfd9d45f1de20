// The system service's answers about the running Windows version: the version record and its
// display name, the versions of the shell libraries, and the yes-or-no tests of the version.

#include <windows.h>
#include <shlwapi.h>

#include <cwchar>
#include <string>

#include "vora/core/CException.h"
#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/system/CSystem.h"
#include "vora/win32/system/systemVersion.h"

namespace vora::win32 {

namespace {

// The three architecture values are compared with OSNameFacts::architecture, which
// runningOSNameFacts fills from SYSTEM_INFO::wProcessorArchitecture. A processor outside these
// three, such as an ARM one, gets no architecture text in the name.
constexpr WORD architectureX86 = PROCESSOR_ARCHITECTURE_INTEL;
constexpr WORD architectureItanium = PROCESSOR_ARCHITECTURE_IA64;
constexpr WORD architectureX64 = PROCESSOR_ARCHITECTURE_AMD64;
/// The first build of Windows 11, which still reports itself as Windows 10.0.
constexpr DWORD firstWindows11Build = 22000;
// Marks a cache member that has not been filled. cachedDllVersion takes any other value as an
// answer, so a cache has to start at this one for the library to be asked at all. 0 could not
// serve, since getDllVersion returns it for a library that gives no version.
constexpr int unknownVersion = -1;
/// What the cache keeps for a library that tells no version: 4.0, the version that shipped before
/// libraries could tell theirs.
constexpr int versionOfSilentLibrary = 0x40000;

// The loop in osDisplayNameFor unpacks the members by position, so their order matters. The text
// carries no leading space because the product names of productOfNT6 end with one.
struct Edition {
    DWORD productType;
    const wchar_t* text;
};

// GetProductInfo's product types that the name spells out; any other appends nothing.
constexpr Edition editions[] = {
    {1, L"Ultimate Edition"},
    {2, L"Home Basic Edition"},
    {3, L"Home Premium Edition"},
    {4, L"Enterprise Edition"},
    {6, L"Business Edition"},
    {7, L"Standard Edition"},
    {8, L"Datacenter Edition"},
    {9, L"Small Business Server"},
    {10, L"Enterprise Edition"},
    {11, L"Starter Edition"},
    {12, L"Datacenter Edition (core installation)"},
    {13, L"Standard Edition (core installation)"},
    {14, L"Enterprise Edition (core installation)"},
    {15, L"Enterprise Edition for Itanium-based Systems"},
    {17, L"Web Server Edition"},
    {18, L"Cluster Server Edition"},
    {25, L"Small Business Server Premium Edition"},
    {47, L"Starter N Edition"},
    {48, L"Professional"},
    {49, L"Professional N Edition"},
    {66, L"Starter E Edition"},
    {67, L"Home Basic E Edition"},
    {68, L"Premium E Edition"},
    {69, L"Professional E Edition"},
    {70, L"Enterprise E Edition"},
    {71, L"Ultimate E Edition"},
};

// Unpacked by position, like Edition. The text brings its own leading ", " because it is appended
// last, straight after the build and bitness.
struct Release {
    DWORD build;
    const wchar_t* text;
};

// The releases of Windows 10 and 11 by their exact build; a build in between names none.
constexpr Release releases[] = {
    {10240, L", 1507 Threshold 1 (07/2015)"},
    {10586, L", 1511 Threshold 2 - November Update (11/2015)"},
    {14393, L", 1607 Redstone 1 - Anniversary Update (08/2016)"},
    {15063, L", 1703 Redstone 2 - Creators Update (4/2017)"},
    {16299, L", 1709 Redstone 3 - Fall Creators Update (10/2017)"},
    {17134, L", 1803 Redstone 4 - April 2018 Update"},
    {17763, L", 1809 Redstone 5 - October 2018 Update"},
    {18362, L", 1903 19H1 - May 2019 Update"},
    {18363, L", 1909 Vanadium - November 2019 Update"},
    {19041, L", 2004 Vibranium 20H1 - May 2020 Update"},
    {19042, L", Vibranium 20H2 - October 2020 Update"},
    {19043, L", Vibranium 21H1 - May 2021 Update"},
    {19044, L", Vibranium 21H2 - November 2021 Update"},
    {19045, L", Vibranium 22H2 - 2022 Update"},
    {22000, L", Sun Valley 21H2 - Windows 11 version 21H2"},
    {22621, L", Sun Valley 2 22H2 - Windows 11 version 22H2"},
};

// True when at least one bit of suite is set. Several suites can be set in one mask, so the order
// in which callers test them decides the name.
bool hasSuite(const OSVERSIONINFOEXW& version, WORD suite) {
    return (version.wSuiteMask & suite) != 0;
}

/// The product of Windows 6 (Vista to 10's first builds) and 10 (10 and 11).
const wchar_t* productOfNT6(const OSVERSIONINFOEXW& version, bool workstation) {
    // For major version 10 the minor version is not looked at; the build alone separates the
    // products. Build 22621 is at least 22000 and gives Windows 11, build 19045 gives Windows 10.
    if (version.dwMajorVersion == 10) {
        if (version.dwBuildNumber >= firstWindows11Build)
            return workstation ? L"Windows 11 " : L"Windows 11 Server ";
        return workstation ? L"Windows 10 " : L"Windows 10 Server ";
    }
    switch (version.dwMinorVersion) {
        case 0:
            return workstation ? L"Windows Vista " : L"Windows Server 2008 ";
        case 1:
            return workstation ? L"Windows 7 " : L"Windows Server 2008 R2 ";
        case 2:
            return workstation ? L"Windows 8 " : L"Windows Server 2012 ";
        case 3:
            return workstation ? L"Windows 8.1 " : L"Windows Server 2012 R2 ";
        case 4:
            return workstation ? L"Windows 10 " : L"Windows 10 Server ";
        // An unlisted 6.x adds no product, and the caller goes on with the edition, service pack
        // and build, so an unfamiliar version still yields a name instead of an error.
        default:
            return L"";
    }
}

/// Windows Server 2003 and its relatives, with the edition of a server.
void appendNT52(std::wstring& name, const OSVERSIONINFOEXW& version, const OSNameFacts& facts,
                bool workstation) {
    // The first match wins, so an R2 system is named as such even if its suite mask also holds the
    // storage or home server bit.
    if (facts.serverR2) {
        name += L"Windows Server 2003 R2, ";
    } else if (hasSuite(version, VER_SUITE_STORAGE_SERVER)) {
        name += L"Windows Storage Server 2003";
    } else if (hasSuite(version, VER_SUITE_WH_SERVER)) {
        name += L"Windows Home Server";
    } else if (workstation && facts.architecture == architectureX64) {
        // XP Professional x64 shares version 5.2 with Server 2003; only the workstation product
        // type together with the x64 architecture tells them apart.
        name += L"Windows XP Professional x64 Edition";
    } else {
        name += L"Windows Server 2003, ";
    }
    // The editions below belong to servers, so a workstation's name ends with its product.
    if (workstation) return;
    // Where both bits are set, Datacenter wins, because each choice below tests it first.
    const bool datacenter = hasSuite(version, VER_SUITE_DATACENTER);
    const bool enterprise = hasSuite(version, VER_SUITE_ENTERPRISE);
    // Itanium has no fallback: with neither suite set nothing is appended, while the other
    // architectures fall back to a Standard edition. An x64 server with only the enterprise bit
    // becomes "Windows Server 2003, Enterprise x64 Edition".
    if (facts.architecture == architectureItanium) {
        if (datacenter) {
            name += L"Datacenter Edition for Itanium-based Systems";
        } else if (enterprise) {
            name += L"Enterprise Edition for Itanium-based Systems";
        }
    } else if (facts.architecture == architectureX64) {
        name += datacenter   ? L"Datacenter x64 Edition"
                : enterprise ? L"Enterprise x64 Edition"
                             : L"Standard x64 Edition";
    } else if (hasSuite(version, VER_SUITE_COMPUTE_SERVER)) {
        name += L"Compute Cluster Edition";
    } else {
        // Web Edition is reached only when neither the datacenter nor the enterprise bit is set,
        // and Standard is what remains when no suite bit tested here matches.
        name += datacenter                           ? L"Datacenter Edition"
                : enterprise                         ? L"Enterprise Edition"
                : hasSuite(version, VER_SUITE_BLADE) ? L"Web Edition"
                                                     : L"Standard Edition";
    }
}

// Takes the versions that osDisplayNameFor does not route to productOfNT6 or appendNT52. One that
// no branch knows, such as 7.0, adds nothing, and the name runs on from "Microsoft " to the
// service pack and build.
void appendNT5And9x(std::wstring& name, const OSVERSIONINFOEXW& version, bool workstation) {
    if (version.dwMajorVersion == 5 && version.dwMinorVersion == 1) {
        name += L"Windows XP ";
        name += hasSuite(version, VER_SUITE_PERSONAL) ? L"Home Edition" : L"Professional";
    } else if (version.dwMajorVersion == 5 && version.dwMinorVersion == 0) {
        name += L"Windows 2000 ";
        // The product type is tested before the suites, so suite bits cannot turn a workstation
        // into a server edition.
        name += workstation                               ? L"Professional"
                : hasSuite(version, VER_SUITE_DATACENTER) ? L"Datacenter Server"
                : hasSuite(version, VER_SUITE_ENTERPRISE) ? L"Advanced Server"
                                                          : L"Server";
    } else if (version.dwMajorVersion == 4) {
        switch (version.dwMinorVersion) {
            case 90:
                name += L"Windows ME";
                break;
            case 10:
                name += L"Windows 98";
                break;
            case 0:
                name += L"Windows 95";
                break;
            default:
                break;
        }
    }
}

/// Asks one source, first for the extended record and then for the plain one.
template <class Source, class Succeeded>
bool askSource(Source source, Succeeded succeeded, OSVERSIONINFOEXW& record) {
    // The function may be missing from its library; a null pointer counts as a failed source, and
    // the caller moves on to the next one.
    if (!source) return false;
    for (const DWORD size : {DWORD{sizeof(OSVERSIONINFOEXW)}, DWORD{sizeof(OSVERSIONINFOW)}}) {
        // Each attempt starts from a zeroed record, so nothing a failed call wrote survives into
        // the next. After the plain form succeeds, the fields only the extended form has, such as
        // the suite mask and product type, stay 0.
        record = OSVERSIONINFOEXW{};
        // The callee reads this size to learn which of the two structures it was given, so it must
        // be set before the call and again after the reset above.
        record.dwOSVersionInfoSize = size;
        if (succeeded(source(reinterpret_cast<OSVERSIONINFOW*>(&record)))) return true;
    }
    return false;
}

}  // namespace

// Builds the name from its arguments alone, without asking the system. Version 10.0, build 19045,
// a workstation of product type 48 on x64 gives "Microsoft Windows 10 Professional (build 19045),
// 64-bit, Vibranium 22H2 - 2022 Update".
String osDisplayNameFor(const OSVERSIONINFOEXW& version, const OSNameFacts& facts) {
    const DWORD major = version.dwMajorVersion;
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT && major <= 4) {
        throw CException(String("Unsupported OS"), String(nullStringTag));
    }
    const bool workstation = version.wProductType == VER_NT_WORKSTATION;
    std::wstring name = L"Microsoft ";
    if (major == 6 || major == 10) {
        name += productOfNT6(version, workstation);
        for (const auto& [productType, text] : editions) {
            if (productType == facts.productType) {
                name += text;
                break;
            }
        }
    } else if (major == 5 && version.dwMinorVersion == 2) {
        appendNT52(name, version, facts, workstation);
    } else {
        appendNT5And9x(name, version, workstation);
    }

    // The text need not be terminated within its field.
    const std::size_t servicePackLength = wcsnlen(version.szCSDVersion, std::size(version.szCSDVersion));
    // An empty field adds nothing, not even the space. With "Service Pack 1" and build 7601 the
    // name continues " Service Pack 1 (build 7601)".
    if (servicePackLength > 0) name += L" " + std::wstring(version.szCSDVersion, servicePackLength);
    name += L" (build " + std::to_wstring(static_cast<int>(version.dwBuildNumber)) + L")";
    if (major >= 6) {
        if (facts.architecture == architectureX64) {
            name += L", 64-bit";
        } else if (facts.architecture == architectureX86) {
            name += L", 32-bit";
        }
    }
    if (major == 10) {
        for (const auto& [build, text] : releases) {
            if (build == version.dwBuildNumber) {
                name += text;
                break;
            }
        }
    }
    return stringFromWChar(name.data(), static_cast<int>(name.size()));
}

// Gathers what the version record does not hold, asking only for what the naming of that version
// reads: the product type for 6 and 10, the R2 flag for 5.2.
OSNameFacts runningOSNameFacts(const OSVERSIONINFOEXW& version) {
    OSNameFacts facts;
    SYSTEM_INFO system{};
    using GetNativeSystemInfoFunction = void(WINAPI*)(SYSTEM_INFO*);
    // A 32-bit program on 64-bit Windows names the system's processor, not the one it is emulated on.
    const auto native =
        procAddress<GetNativeSystemInfoFunction>(GetModuleHandleA("kernel32.dll"), "GetNativeSystemInfo");
    if (native) {
        native(&system);
    } else {
        GetSystemInfo(&system);
    }
    facts.architecture = system.wProcessorArchitecture;
    if (version.dwMajorVersion == 6 || version.dwMajorVersion == 10) {
        DWORD productType = 0;
        // A failed call leaves the product type at the default that OSNameFacts gives it.
        if (GetProductInfo(version.dwMajorVersion, version.dwMinorVersion, 0, 0, &productType)) {
            facts.productType = productType;
        }
    }
    // The metric is nonzero only on Server 2003 R2, which has the same 5.2 version number as its
    // predecessor.
    if (version.dwMajorVersion == 5 && version.dwMinorVersion == 2)
        facts.serverR2 = GetSystemMetrics(SM_SERVERR2) != 0;
    return facts;
}

// Tries both record sizes of rtlGetVersion before turning to getVersionEx, so even the kernel's
// plain record is preferred to an extended one from GetVersionEx. The two report success
// differently: a zero status for the first, a nonzero BOOL for the second. Throws when neither
// answers.
OSVERSIONINFOEXW readOSVersionRecord(RtlGetVersionFunction rtlGetVersion, GetVersionExFunction getVersionEx) {
    OSVERSIONINFOEXW record{};
    if (askSource(
            rtlGetVersion, [](LONG status) { return status == 0; }, record))
        return record;
    if (askSource(
            getVersionEx, [](BOOL done) { return done != FALSE; }, record))
        return record;
    throw CException(String("Failed to get the version of of the operating system"), String(nullStringTag));
}

// The result is never 0, so a library that could not be asked compares as 4.0: it passes a test
// for 4.0 and fails one for 4.71.
int knownLibraryVersion(int reportedVersion) {
    return reportedVersion != 0 ? reportedVersion : versionOfSilentLibrary;
}

// Versions are packed with the major number in the upper 16 bits and the minor in the lower, so
// one comparison orders both. 5.81 is 0x50051: at least 5.80 (0x50050), but below 6.0 (0x60000). A
// minor above 65535 would spill into the major part.
bool isLibraryVersionAtLeast(int version, int major, int minor) {
    const std::uint32_t wanted = static_cast<std::uint32_t>(major) << 16 | static_cast<std::uint32_t>(minor);
    return static_cast<std::uint32_t>(version) >= wanted;
}

COSVersionInfo CSystem::getOSVersion() {
    // The kernel's answer is the true version; GetVersionEx may report an older one to a program
    // that does not declare itself made for the running Windows.
    const auto rtlGetVersion =
        procAddress<RtlGetVersionFunction>(GetModuleHandleA("ntdll.dll"), "RtlGetVersion");
    const OSVERSIONINFOEXW record = readOSVersionRecord(rtlGetVersion, &GetVersionExW);
    return COSVersionInfo(buildOSDisplayName(record), static_cast<std::int32_t>(record.dwMajorVersion),
                          static_cast<std::int32_t>(record.dwMinorVersion), 0,
                          static_cast<std::int32_t>(record.dwBuildNumber));
}

String CSystem::buildOSDisplayName(OSVERSIONINFOEXW version) {
    return osDisplayNameFor(version, runningOSNameFacts(version));
}

// Returns the packed version, or 0 when the library does not load, has no DllGetVersion, or that
// function fails. It loads the library on each call; cachedDllVersion spares the repeats.
int CSystem::getDllVersion(const String& dllName) {
    // Must stay in scope until getVersion has returned, since that function's code lies in this
    // library.
    const UniqueModule module(LoadLibraryW(WideText(dllName)));
    if (!module) return 0;
    int version = 0;
    if (const auto getVersion = procAddress<DLLGETVERSIONPROC>(module.get(), "DllGetVersion")) {
        DLLVERSIONINFO info{};
        // DllGetVersion implementations check this size to see which structure they received, so
        // it is set before the call.
        info.cbSize = sizeof info;
        if (getVersion(&info) == S_OK) {
            version = static_cast<int>(info.dwMajorVersion << 16 | info.dwMinorVersion);
        }
    }
    return version;
}

// Each library needs a cache of its own: the name is used only while the cache is unfilled, so a
// shared one would answer with the first library's version. A library that tells nothing is stored
// as 4.0 and not asked again.
int CSystem::cachedDllVersion(std::atomic<int>& cache, const String& dllName) {
    const int cached = cache.load();
    if (cached != unknownVersion) return cached;
    // Through the interface, like every caller; two first callers store the same answer.
    const int version = knownLibraryVersion(static_cast<IWin32System*>(this)->getDllVersion(dllName));
    cache.store(version);
    return version;
}

int CSystem::getShell32Version() {
    return cachedDllVersion(shell32Version_, "shell32.dll");
}

int CSystem::getShlwapiVersion() {
    return cachedDllVersion(shlwapiVersion_, "shlwapi.dll");
}

int CSystem::getComctl32Version() {
    return cachedDllVersion(comctl32Version_, "comctl32.dll");
}

bool CSystem::isShell32VersionAtLeast(int major, int minor) {
    return isLibraryVersionAtLeast(getShell32Version(), major, minor);
}

bool CSystem::isShlwapiVersionAtLeast(int major, int minor) {
    return isLibraryVersionAtLeast(getShlwapiVersion(), major, minor);
}

bool CSystem::isComctl32VersionAtLeast(int major, int minor) {
    return isLibraryVersionAtLeast(getComctl32Version(), major, minor);
}

bool CSystem::isWindowsNT() {
    // The qualifier picks the free function of the namespace; the bare name would find this member
    // and call itself without end.
    return win32::isWindowsNT();
}

bool CSystem::isWindows98Or2000OrLater() {
    // 5.0 is the version of Windows 2000 and 4.10 that of Windows 98; the test below passes 4.90,
    // the version of Windows ME.
    return isOSVersionAtLeast(5, 0, 4, 10);
}

bool CSystem::isWindowsMEOr2000OrLater() {
    return isOSVersionAtLeast(5, 0, 4, 90);
}

bool CSystem::isWindows2000OrLater() {
    return isOSVersionAtLeast(5, 0, -1, -1);
}

bool CSystem::isWindowsXPFamily() {
    return isOSMajorVersionWithMinorAtLeast(5, 1);
}

bool CSystem::isWindowsXPOrLater() {
    return isOSVersionAtLeast(5, 1, -1, -1);
}

bool CSystem::isWindowsVistaOrLater() {
    return isOSVersionAtLeast(6, 0, -1, -1);
}

bool CSystem::isWindows7OrLater() {
    return isOSVersionAtLeast(6, 1, -1, -1);
}

bool CSystem::isWindows8OrLater() {
    return isOSVersionAtLeast(6, 2, -1, -1);
}

}  // namespace vora::win32
