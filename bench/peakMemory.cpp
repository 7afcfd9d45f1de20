/*
 * Decodes one file, unloads the plug-in, then asks Windows for the peak, which unloading does not
 * lower; a failed query gives 0.
 */
#include "peakMemory.h"

#include <windows.h>

#include <psapi.h>

#include "benchMedia.h"

namespace zel2::bench {

std::uint64_t peakOfDecoding(const std::wstring& path) {
    decodeThroughPlugin(path);
    unloadPlugin();
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return 0;
    return counters.PeakWorkingSetSize;
}

}  // namespace zel2::bench
