#include "support/tempFolder.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "vora/system/IPathes.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"

namespace vora::test {

namespace {

std::wstring currentFolder() {
    std::vector<wchar_t> buffer(GetCurrentDirectoryW(0, nullptr));
    GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    std::wstring folder = buffer.data();
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

/// Deletes the folder and what it holds, read-only or hidden entries too; what cannot go stays.
void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(path);
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_DIRECTORY);
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempFolder::TempFolder(std::string_view stem) {
    // A run that crashed leaves its folders, and process ids come round again: take the next free
    // name rather than a folder that holds another run's files.
    static std::atomic<int> counter{0};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        path_ = currentFolder() + L"\\" + std::wstring(stem.begin(), stem.end()) + L"-" +
                std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        if (CreateDirectoryW(path_.c_str(), nullptr)) return;
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    throw std::runtime_error("the temporary folder was not made");
}

TempFolder::~TempFolder() {
    removeTree(path_);
}

std::wstring TempFolder::write(const std::wstring& name, std::string_view bytes) const {
    const std::wstring path = pathOf(name);
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE &&
                    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!ok) throw std::runtime_error("a test file was not written");
    return path;
}

std::wstring TempFolder::makeFolder(const std::wstring& name) const {
    const std::wstring path = pathOf(name);
    if (!CreateDirectoryW(path.c_str(), nullptr)) throw std::runtime_error("a test folder was not made");
    return path;
}

P<IURI> TempFolder::uri() const {
    return fileURI(path_ + L"\\");
}

P<IURI> TempFolder::uriOf(const std::wstring& name) const {
    return fileURI(pathOf(name));
}

P<IURI> fileURI(const std::wstring& path) {
    return IPathes::get()->pathToURI(stringFromWChar(path.c_str(), -1));
}

std::wstring wideOf(const String& text) {
    const String wide = toWCharString(text);
    return std::wstring(static_cast<const wchar_t*>(wide->getData()),
                        static_cast<std::size_t>(wide->getByteLength()) / sizeof(wchar_t));
}

}  // namespace vora::test
