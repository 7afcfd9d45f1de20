/*
 * Gives a test a scratch folder that lasts as long as its TempFolder object, and helpers to look
 * at files and name them by URI. The constructor claims a new name under the current folder, write
 * and makeFolder add entries below it, and the destructor passes the path to removeTree. The
 * reading helpers return plain text or lists to compare; readFile and listing report a failure as
 * a marker text instead of throwing.
 */
#include "support/tempFolder.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <vector>

#include "support/textSupport.h"
#include "vora/system/IPathes.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::test {

namespace {

std::wstring currentFolder() {
    // Called without a buffer, the function gives the size needed, terminating null included; the
    // second call fills it.
    std::vector<wchar_t> buffer(GetCurrentDirectoryW(0, nullptr));
    GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    std::wstring folder = buffer.data();
    // A drive's root comes with a final backslash; it goes, since callers add their own.
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

/// Deletes the folder and what it holds, read-only or hidden entries too; what cannot go stays,
/// silently. A link is removed as a link, never followed.
void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    if (const win32::UniqueFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &entry)); search) {
        do {
            const std::wstring name = entry.cFileName;
            // Following "." would recurse without end, and ".." would delete the parent's
            // contents.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            // Windows refuses to delete a read-only file, so the attributes are reset first. The
            // tests below use those the search recorded, which this does not change.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                DeleteFileW(path.c_str());
            } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                RemoveDirectoryW(path.c_str());
            } else {
                removeTree(path);
            }
        } while (FindNextFileW(search.get(), &entry));
    }
    // The folder itself comes last, because RemoveDirectoryW takes only an empty one.
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_DIRECTORY);
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempFolder::TempFolder(std::string_view stem) {
    // Tests delete folder trees: they run only where the machine's own files are out of reach.
    if (GetDriveTypeW(L"Z:\\") != DRIVE_NO_ROOT_DIR)
        throw std::runtime_error("drive Z: exists: this prefix reaches the machine's files");
    // A run that crashed leaves its folders, and process ids come round again: take the next free
    // name rather than a folder that holds another run's files.
    static std::atomic<int> counter{0};
    // The counter is shared by all objects of the process and rises with each attempt, so a retry
    // asks for another name. Only a name already taken is worth a retry; another error, such as
    // denied access, ends the loop at once.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        path_ = currentFolder() + L"\\" + std::wstring(stem.begin(), stem.end()) + L"-" + beyondBMP + L"-" +
                std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        // Creating the folder is also the test whether the name is free: success means that this
        // object made it, with no gap between check and creation.
        if (CreateDirectoryW(path_.c_str(), nullptr)) return;
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    throw std::runtime_error("the temporary folder was not made");
}

// Runs only after a constructor that succeeded, so path_ names a folder this object created.
TempFolder::~TempFolder() {
    removeTree(path_);
}

std::wstring TempFolder::write(const std::wstring& name, std::string_view bytes) const {
    const std::wstring path = pathOf(name);
    // An existing file is replaced, but missing parent folders are not made.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE &&
                    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    // Closed before the throw, so that a failed write leaves no open handle to hinder removing the
    // folder.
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

P<IURI> folderURI(const std::wstring& path) {
    // The slash is added without a check, so the path should come without a final backslash.
    return newObject<CURI>(fileURI(path)->toString() + "/");
}

std::string readFile(const std::wstring& path) {
    // Sharing for writing lets a test read a file that is still open for writing elsewhere, if
    // that handle permits reading.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring wideOf(const String& text) {
    return win32::WideText(text).str();
}

std::vector<std::wstring> entriesMatching(const std::wstring& pattern, bool markFolders) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    const win32::UniqueFindHandle search(FindFirstFileW(pattern.c_str(), &entry));
    if (!search) return names;
    do {
        std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        // The mark is added before sorting and so affects the order: "a.txt" comes before "a/",
        // though "a" alone would come before both.
        if (markFolders && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) name += L"/";
        names.push_back(std::move(name));
    } while (FindNextFileW(search.get(), &entry));
    std::sort(names.begin(), names.end());
    return names;
}

std::string listing(const std::wstring& folder) {
    // Tested separately, because the search below gives an empty list for a missing folder; an
    // empty folder gives an empty text.
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) return "<none>";
    std::string joined;
    for (const std::wstring& name : entriesMatching(folder + L"\\*", true)) {
        if (!joined.empty()) joined += " ";
        joined += toUtf8(String(name.c_str()));
    }
    return joined;
}

}  // namespace vora::test
