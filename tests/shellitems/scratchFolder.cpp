/*
 * Gives a test its own folder under the current directory, fills it with files and subfolders, and
 * deletes the tree when the object is destroyed. Setup failures throw, but cleanup failures are
 * ignored because cleanup runs in the destructor.
 */
#include "scratchFolder.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "vora/system/IPathes.h"
#include "vora/text/stringConv.h"
#include "vora/win32/base/UniqueHandle.h"

namespace vora::win32::test {

namespace {

// Called with size 0, GetCurrentDirectoryW returns the length needed including the terminating
// zero, which sizes the buffer for the second call.
std::wstring currentFolder() {
    std::vector<wchar_t> buffer(GetCurrentDirectoryW(0, nullptr));
    GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    std::wstring folder = buffer.data();
    // A drive root comes as "C:\", and keeping its backslash would double the one added on
    // joining.
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

/// Deletes the folder and what it holds; what cannot go stays, silently.
void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // Following "." would recurse without end, and ".." would delete the parent folder.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(path);
            } else {
                // DeleteFileW refuses read-only files.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &entry));
        // An open search holds the folder and would hinder its removal below.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder(std::string_view stem) {
    // Shared by all instances: with the process id it keeps names apart, as in "size-1234-1" and
    // "size-1234-2".
    static std::atomic<int> counter{0};
    path_ = currentFolder() + L"\\" + std::wstring(stem.begin(), stem.end()) + L"-" +
            std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    if (!CreateDirectoryW(path_.c_str(), nullptr))
        throw std::runtime_error("the scratch folder was not made");
}

ScratchFolder::~ScratchFolder() {
    removeTree(path_);
}

// Replaces an existing file of that name, and treats a short write as a failure.
std::wstring ScratchFolder::write(const std::wstring& name, std::string_view bytes) const {
    const std::wstring path = pathOf(name);
    const UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw std::runtime_error("a scratch file was not written");
    return path;
}

std::wstring ScratchFolder::makeFolder(const std::wstring& name) const {
    const std::wstring path = pathOf(name);
    if (!CreateDirectoryW(path.c_str(), nullptr)) throw std::runtime_error("a scratch folder was not made");
    return path;
}

P<IURI> fileURI(const std::wstring& path) {
    return IPathes::get()->pathToURI(stringFromWChar(path.c_str(), -1));
}

}  // namespace vora::win32::test
