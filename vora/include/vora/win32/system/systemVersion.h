#pragma once

#include <windows.h>

#include "vora/text/String.h"

// The decisions behind the system service's answers about the Windows version, as functions of the
// records Windows hands over, so that the name of any Windows can be worked out on any other. None
// holds state; any thread may call them.
namespace vora::win32 {

/// What the display name needs besides the version record.
struct OSNameFacts {
    /// wProcessorArchitecture of the native system: 0 x86, 6 Itanium, 9 x64.
    WORD architecture = PROCESSOR_ARCHITECTURE_INTEL;
    /// The product type that GetProductInfo gives for Windows 6 and 10; 0 when it gave none.
    DWORD productType = 0;
    /// Whether the system metric SM_SERVERR2 is set (Windows Server 2003 R2).
    bool serverR2 = false;
};

/// The display name of the version: "Microsoft ", the product, its edition, the service pack, the
/// build, the bitness (Windows 6 and later) and, for Windows 10 and 11, the release of a known
/// build. A version that no table names keeps an empty product part. CException "Unsupported OS"
/// for a platform before NT with a major version of 4 or less.
String osDisplayNameFor(const OSVERSIONINFOEXW& version, const OSNameFacts& facts);

/// The facts of the running system for a version record; the product type and the R2 metric are
/// asked for only for the versions whose name uses them.
OSNameFacts runningOSNameFacts(const OSVERSIONINFOEXW& version);

using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW* version);
using GetVersionExFunction = BOOL(WINAPI*)(OSVERSIONINFOW* version);

/// The version record from the first source that gives one: the kernel's (status 0 is success),
/// then GetVersionEx's (true is success), each asked for the extended record first and then for the
/// plain one, whose product type and suite mask stay 0. A null source is skipped. CException
/// "Failed to get the version of of the operating system" when none gives a record.
OSVERSIONINFOEXW readOSVersionRecord(RtlGetVersionFunction rtlGetVersion, GetVersionExFunction getVersionEx);

/// A library version as the cache keeps it: major * 65536 + minor, and 4.0 for a library that
/// reported none (0).
int knownLibraryVersion(int reportedVersion);
/// Whether the encoded version is at least major.minor, compared as unsigned 32-bit numbers; the
/// minor is or-ed into the low 16 bits.
bool isLibraryVersionAtLeast(int version, int major, int minor);

}  // namespace vora::win32
