#pragma once

#include <cstdint>
#include <string>

namespace zel2::bench {

/// Decodes the file through the plug-in and returns the process's peak working set in bytes, which
/// is only meaningful in a process that did nothing else before.
std::uint64_t peakOfDecoding(const std::wstring& path);

}  // namespace zel2::bench
