/*
 * Gives the store tests throwaway files and registry keys, and a way to inspect both through plain
 * Win32 calls, so that what a store wrote is checked without the store. A constructor only settles
 * a name and path. The file or key comes into being when a test calls write, holdExclusively or
 * setRaw, or when a store makes it at the address that uri returns. The destructors ignore the
 * outcome of the deletion, so an object that was never made, or is already gone, needs no special
 * care.
 */
#include "storeFixtures.h"

#include <shlwapi.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "support/tempFolder.h"
#include "support/textSupport.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"

namespace vora::test {

namespace {

/// The UTF-16 text of UTF-8 text.
std::wstring widen(std::string_view text) {
    return wideOf(stringFromUTF8(text.data(), static_cast<int>(text.size())));
}

// Files and keys share the counter. The process id separates test processes running at the same
// time, and the atomic increment separates calls within one process, also from several threads.
std::string uniqueName(std::string_view stem) {
    static std::atomic<int> counter{0};
    // Like the shared scratch folders' names, with a character beyond U+FFFF (U+1F3B5, in UTF-8).
    return std::string(stem) + "-\xF0\x9F\x8E\xB5-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(++counter);
}

}  // namespace

ScratchStoreFile::ScratchStoreFile(std::string_view stem, std::string_view extension)
    : name_(uniqueName(stem) + std::string(extension)) {
    const std::wstring name = widen(name_);
    // With a size of 0 the call returns the length needed, including the terminating zero. The
    // path is made absolute once, so a later change of the current folder does not move the file.
    std::vector<wchar_t> buffer(GetFullPathNameW(name.c_str(), 0, nullptr, nullptr));
    GetFullPathNameW(name.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    path_ = buffer.data();
}

ScratchStoreFile::~ScratchStoreFile() {
    // Deletion fails while a handle without delete sharing is open, so a handle from
    // holdExclusively has to go before this object does.
    DeleteFileW(path_.c_str());
}

P<IURI> ScratchStoreFile::uri() const {
    std::wstring text = L"file:///" + path_;
    for (wchar_t& c : text)
        if (c == L'\\') c = L'/';
    return newObject<CURI>(stringFromWChar(text.c_str(), -1));
}

void ScratchStoreFile::write(std::string_view bytes) const {
    const HANDLE file =
        CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool done = file != INVALID_HANDLE_VALUE &&
                      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                      written == bytes.size();
    // Closed before the throw, so that a failed or short write does not leave the file locked.
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!done) throw std::runtime_error("the scratch file could not be written");
}

std::string ScratchStoreFile::read() const {
    // A file that is there but cannot be opened, such as one held exclusively, also reads as
    // "<missing>"; an empty file gives an empty string.
    const HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char buffer[4096];
    // At the end of the file ReadFile succeeds with a count of 0, so success alone would not end
    // the loop.
    for (DWORD count = 0; ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0;)
        bytes.append(buffer, count);
    CloseHandle(file);
    return bytes;
}

bool ScratchStoreFile::exists() const {
    return GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

win32::UniqueHandle ScratchStoreFile::holdExclusively() const {
    // OPEN_ALWAYS keeps the content of an existing file and makes an empty one where there is
    // none.
    win32::UniqueHandle file(CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw std::runtime_error("the scratch file could not be held");
    return file;
}

ScratchRegistryKey::ScratchRegistryKey(std::string_view stem)
    : path_(L"Software\\" + widen(uniqueName(stem))) {}

ScratchRegistryKey::~ScratchRegistryKey() {
    SHDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
}

P<IURI> ScratchRegistryKey::uri(std::string_view subPath) const {
    std::wstring text = L"registry:HKEY_CURRENT_USER/" + path_;
    for (wchar_t& c : text)
        if (c == L'\\') c = L'/';
    // Appended after the backslashes were turned, so the sub-path has to come with forward
    // slashes.
    if (!subPath.empty()) text += L"/" + widen(subPath);
    return newObject<CURI>(stringFromWChar(text.c_str(), -1));
}

void ScratchRegistryKey::setRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("the scratch key could not be made");
    const LONG result = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) throw std::runtime_error("the raw value could not be set");
}

DWORD ScratchRegistryKey::typeOf(const wchar_t* name, DWORD* size) const {
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        // A missing key and a missing value look alike to the caller: both give REG_NONE.
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) type = REG_NONE;
        RegCloseKey(key);
    }
    if (size) *size = bytes;
    return type;
}

bool ScratchRegistryKey::exists() const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

std::vector<std::string> keysOf(IConstEnum* keys) {
    std::vector<std::string> texts;
    // The pointer that nextElement returns lives until the end of the statement, which keeps the
    // cast element valid while its text is copied.
    while (keys->hasMoreElements())
        texts.push_back(toUtf8(dynamic_cast<const IString*>(keys->nextElement().get())));
    return texts;
}

}  // namespace vora::test
