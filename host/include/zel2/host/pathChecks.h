#pragma once

#include <cstdint>
#include <string>

#include "vora/win32/base/win32Toolkit.h"

// What the host checks of its input and output before the work begins, so that a run that cannot
// succeed fails at once, in words the user can act on, and leaves OUT as it was.
namespace zel2::host {

/// What the host sees of a path.
struct PathFacts {
    bool exists = false;
    bool folder = false;
    std::uint64_t size = 0;
    /// Why the file does not open for reading (the system's message); empty when it opens, or when
    /// it does not exist or is a folder.
    std::wstring unreadable;
};

/// The file opened for reading once through, others may read it too; throws the host's error
/// "cannot open PATH: <the system's reason>" when it does not open.
vora::win32::UniqueHandle openToRead(const std::wstring& path);

/// Looks at the path; a missing file or folder is no error.
PathFacts inspectPath(const std::wstring& path);

/// Whether the two paths name one file: the same full path, case aside, or, when both exist, the
/// same file on the same volume.
bool sameFile(const std::wstring& first, const std::wstring& second);

/// What the command makes of an input that is there but empty: "not a file the plug-in reads",
/// say; empty when the command has its own word for it.
struct PathRules {
    const wchar_t* emptyInput = nullptr;
};

/// The first reason the work cannot begin, in the host's words, or the empty text: IN missing, a
/// folder, unreadable or (with the rule) empty; OUT a folder; OUT the same file as IN.
std::wstring refusePaths(const std::wstring& input, const PathFacts& in, const std::wstring& output,
                         const PathFacts& out, bool outputIsInput, const PathRules& rules = {});

}  // namespace zel2::host
