#pragma once

#include <string>

// Where the benchmarks find their media, and the plug-in as a host loads it.
namespace zel2::common {
class IZELPlugin;
}  // namespace zel2::common

namespace zel2::bench {

/// The folder given with --media=, with a final backslash.
const std::wstring& mediaFolder();
void setMediaFolder(std::wstring folder);

/// The plug-in beside the program, loaded on first use around a host of the kit, for the whole run.
common::IZELPlugin& plugin();
/// Releases it; after this plugin() loads it again.
void unloadPlugin();

/// Decodes the whole file through the plug-in in its own format (no conversion) and returns the bytes
/// of PCM it gave. Throws vora::CError when the file cannot be opened.
long long decodeThroughPlugin(const std::wstring& path);

}  // namespace zel2::bench
