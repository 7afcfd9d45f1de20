#pragma once

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Small files of the host's tests, in the test's current folder; names are ASCII.
namespace zel2::test {

inline std::string contentOf(const std::wstring& path) {
    std::ifstream file(std::string(path.begin(), path.end()), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

inline void writeFile(const std::wstring& path, const std::string& bytes) {
    std::ofstream(std::string(path.begin(), path.end()), std::ios::binary) << bytes;
}

inline bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

/// The names in the current folder that match the pattern, such as L"out.*.partial.wma".
inline std::vector<std::wstring> filesLike(const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.emplace_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

}  // namespace zel2::test
