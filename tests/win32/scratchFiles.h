#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "vora/core/P.h"
#include "vora/uri/IURI.h"
#include "vora/win32/base/win32Toolkit.h"

// Files that a test makes in its current folder and deletes again, never touching what it did not
// make.
namespace vora::win32::test {

/// A file name of the current folder that no other test or test process uses; like the shared
/// scratch folders' names it holds a character beyond U+FFFF. The file is not made; the destructor
/// deletes it when it is there.
class ScratchFile {
public:
    explicit ScratchFile(std::string_view stem);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    /// The name within the current folder.
    const std::wstring& name() const { return name_; }
    /// The full path, "C:\...\name".
    const std::wstring& path() const { return path_; }
    /// The "file" URI of the full path.
    P<IURI> uri() const;
    /// The URI without a scheme: the name relative to the current folder.
    P<IURI> relativeURI() const;

    /// Makes the file with these bytes, replacing what was there.
    void write(std::string_view bytes) const;
    std::string read() const;
    bool exists() const;
    /// Opens the file as another program would, with this sharing; throws when it cannot.
    UniqueHandle hold(DWORD access, DWORD share) const;

private:
    std::wstring name_;
    std::wstring path_;
};

/// The "file" URI of a full Windows path.
P<IURI> fileURI(const std::wstring& path);

}  // namespace vora::win32::test
