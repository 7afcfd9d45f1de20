/*
 * Gives tests a folder of their own below the current directory, with helpers to fill it and look
 * at the result. The constructor makes the folder and keeps its path; write and makeFolder create
 * entries below that path and return full paths, which the free functions then read, probe or turn
 * into URIs. The destructor deletes the tree, so paths handed out are of use only while the object
 * lives.
 */
#include "scratch.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "vora/system/IPathes.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/UniqueHandle.h"

namespace vora::win32::test {

namespace {

// The first call has no buffer and returns the length with the terminating null, which sizes the
// buffer for the second. A drive root comes back as "C:\", so its backslash is cut and callers can
// append their own.
std::wstring currentFolder() {
    std::vector<wchar_t> buffer(GetCurrentDirectoryW(0, nullptr));
    GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    std::wstring folder = buffer.data();
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

/// Deletes the folder and what it holds; what cannot go stays, silently. A link is removed as a
/// link, never followed.
void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // Following these two entries would recurse into the folder itself and its parent.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            // DeleteFileW refuses a read-only file, so the attributes are reset first.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                DeleteFileW(path.c_str());
            } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                RemoveDirectoryW(path.c_str());
            } else {
                removeTree(path);
            }
        } while (FindNextFileW(search, &entry));
        // An open search holds a handle on the folder, so it ends before the folder is removed.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder(std::string_view stem) {
    if (GetDriveTypeW(L"Z:\\") != DRIVE_NO_ROOT_DIR)
        throw std::runtime_error("drive Z: exists: this prefix reaches the machine's files");
    // The process id keeps parallel runs apart and the counter keeps folders of one process apart:
    // stem "a" in process 70 gives a-70-1, then a-70-2.
    static std::atomic<int> counter{0};
    path_ = currentFolder() + L"\\" + std::wstring(stem.begin(), stem.end()) + L"-" +
            std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    if (!CreateDirectoryW(path_.c_str(), nullptr))
        throw std::runtime_error("the scratch folder was not made");
}

ScratchFolder::~ScratchFolder() {
    removeTree(path_);
}

std::wstring ScratchFolder::write(const std::wstring& name, std::string_view bytes) const {
    const std::wstring path = pathOf(name);
    const UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // A short write counts as a failure too.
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

std::string readFile(const std::wstring& path) {
    const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return "<missing>";
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    // ReadFile reports the end of the file as success with zero bytes.
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

P<IURI> fileURI(const std::wstring& path) {
    return IPathes::get()->pathToURI(stringFromWChar(path.c_str(), -1));
}

P<IURI> folderURI(const std::wstring& path) {
    // The closing slash makes relative names resolve below the folder instead of beside it.
    return newObject<CURI>(fileURI(path)->toString() + "/");
}

}  // namespace vora::win32::test
