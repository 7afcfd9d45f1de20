#pragma once

#include <string>
#include <string_view>

#include "vora/core/P.h"
#include "vora/uri/IURI.h"

// The folder that a test makes for its files, in the test's current folder, and removes again
// with everything in it.
namespace vora::win32::test {

class ScratchFolder {
public:
    /// A new folder whose name starts with stem and is unique to this process.
    explicit ScratchFolder(std::string_view stem);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// The full path, without a final "\".
    const std::wstring& path() const { return path_; }
    /// The full path of name inside the folder.
    std::wstring pathOf(const std::wstring& name) const { return path_ + L"\\" + name; }
    /// Makes the file with these bytes, replacing what was there, and gives its full path.
    std::wstring write(const std::wstring& name, std::string_view bytes) const;
    /// Makes a folder inside and gives its full path.
    std::wstring makeFolder(const std::wstring& name) const;

private:
    std::wstring path_;
};

/// The "file" URI of a full Windows path, through the paths service.
P<IURI> fileURI(const std::wstring& path);

/// A file name with a per cent sign, a hash, a blank and letters beyond ASCII, which must pass
/// through URIs and paths unchanged.
inline const std::wstring awkwardName = L"50% #1 caf\u00e9 \u65e5\u672c";

}  // namespace vora::win32::test
