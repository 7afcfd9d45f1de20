/*
 * Lends a test its own folder on a small disk named by an environment variable, and reads and
 * writes raw file bytes there. The constructor either makes the folder or leaves its path empty
 * with a reason to skip, so callers must ask ready() before they use a path. Names are turned into
 * full paths by one method, which the URIs and the clean-up build on.
 */
#include "fullDisk.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/tempFolder.h"
#include "support/textSupport.h"
#include "vora/system/IPathes.h"
#include "vora/text/String.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::test {

namespace {

// Gives an empty string for an unset variable (length 0) and for a value that does not fit: the
// call then returns the needed size, 520 or more.
std::wstring environment(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return length > 0 && length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

}  // namespace

FullDiskFolder::FullDiskFolder(std::string_view stem) {
    const std::wstring root = environment(L"ZEL2_FULL_DISK");
    if (root.empty()) {
        const std::wstring why = environment(L"ZEL2_FULL_DISK_SKIP");
        if (why.empty())
            ADD_FAILURE() << "no small disk: run this program through scripts/lib/wine-run-full-disk";
        skipReason_ =
            "no small disk: " + (why.empty() ? std::string("no reason given") : toUtf8(String(why.c_str())));
        return;
    }
    // Process id and counter keep names apart, as in "replace-1234-2". No separator follows the
    // root, so the variable must end with one.
    static int counter = 0;
    const std::wstring path = root + std::wstring(stem.begin(), stem.end()) + L"-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    if (!CreateDirectoryW(path.c_str(), nullptr)) {
        ADD_FAILURE() << "the folder on the small disk cannot be made (error " << GetLastError() << ")";
        skipReason_ = "no folder on the small disk";
        return;
    }
    // Set after the folder exists, as ready() and the destructor judge by it.
    path_ = path;
}

FullDiskFolder::~FullDiskFolder() {
    if (path_.empty()) return;
    // RemoveDirectoryW takes empty folders only, so the files go first.
    for (const std::wstring& name : test::entriesMatching(path_ + L"\\*", true))
        if (name.back() != L'/') DeleteFileW(pathOf(name).c_str());
    RemoveDirectoryW(path_.c_str());
}

std::wstring FullDiskFolder::pathOf(std::wstring_view name) const {
    return path_ + L"\\" + std::wstring(name);
}

P<IURI> FullDiskFolder::uriOf(std::wstring_view name) const {
    return IPathes::get()->pathToURI(String(pathOf(name).c_str()));
}

std::string FullDiskFolder::listing() const {
    return test::listing(path_);
}

std::string fileBytes(const std::wstring& path) {
    const win32::UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return "<missing>";
    std::string bytes;
    char buffer[4096];
    for (DWORD count = 0; ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr) && count > 0;)
        bytes.append(buffer, count);
    return bytes;
}

bool writeFileBytes(const std::wstring& path, std::string_view bytes) {
    const win32::UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // The count is compared too, since a write can succeed with fewer bytes.
    return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

}  // namespace vora::test
