#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "vora/core/P.h"
#include "vora/stores/IValueStore.h"
#include "vora/uri/IURI.h"
#include "vora/values/IEnum.h"
#include "vora/win32/base/win32Toolkit.h"

// What the value-store tests make and remove again: files in the current folder and registry keys
// of their own under HKEY_CURRENT_USER\Software, never touching what they did not make.
namespace vora::test {

/// A file name of the current folder with the given extension that no other test or test process
/// uses; it holds a character beyond U+FFFF. The file is not made; the destructor deletes it when it
/// is there.
class ScratchStoreFile {
public:
    ScratchStoreFile(std::string_view stem, std::string_view extension);
    ~ScratchStoreFile();
    ScratchStoreFile(const ScratchStoreFile&) = delete;
    ScratchStoreFile& operator=(const ScratchStoreFile&) = delete;

    /// The name within the current folder in UTF-8, as the URI names its last segment.
    const std::string& name() const { return name_; }
    /// The "file" URI of the full path.
    P<IURI> uri() const;

    /// Makes the file with these bytes, replacing what was there.
    void write(std::string_view bytes) const;
    /// The bytes; "<missing>" when there is no file.
    std::string read() const;
    bool exists() const;
    /// Opens the file as another program would, with no sharing, until the owner goes.
    win32::UniqueHandle holdExclusively() const;

private:
    std::string name_;
    std::wstring path_;
};

/// A key HKEY_CURRENT_USER\Software\<stem>-<U+1F3B5>-<process>-<n> that no other test uses. The
/// key is not made; the destructor deletes it with everything below it.
class ScratchRegistryKey {
public:
    explicit ScratchRegistryKey(std::string_view stem);
    ~ScratchRegistryKey();
    ScratchRegistryKey(const ScratchRegistryKey&) = delete;
    ScratchRegistryKey& operator=(const ScratchRegistryKey&) = delete;

    /// "Software\...", below HKEY_CURRENT_USER.
    const std::wstring& path() const { return path_; }
    /// The "registry" URI of the key, with the sub-path appended when one is given ("a/b").
    P<IURI> uri(std::string_view subPath = {}) const;

    /// Sets a value as it stands, bypassing the store: any type, any bytes.
    void setRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) const;
    /// The type and size of a value, REG_NONE when it is absent.
    DWORD typeOf(const wchar_t* name, DWORD* size = nullptr) const;
    bool exists() const;

private:
    std::wstring path_;
};

/// The text of every element of a string enumeration, as UTF-8, in its order.
std::vector<std::string> keysOf(IConstEnum* keys);

}  // namespace vora::test
