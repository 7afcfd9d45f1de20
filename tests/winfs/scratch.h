#pragma once

#include <string>
#include <string_view>

#include "vora/core/P.h"
#include "vora/uri/IURI.h"

// The folder in which a test makes the files and folders that the file system copies, deletes and
// creates: a new one under the test's current folder, removed again with everything in it.
namespace vora::win32::test {

class ScratchFolder {
public:
    /// A new folder whose name starts with stem and is unique to this process. Throws when the
    /// machine's own files are within reach (a drive Z:), since these tests delete folder trees.
    explicit ScratchFolder(std::string_view stem);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// The full path, without a final "\".
    const std::wstring& path() const { return path_; }
    std::wstring pathOf(const std::wstring& name) const { return path_ + L"\\" + name; }
    /// Makes the file with these bytes, replacing what was there, and gives its full path.
    std::wstring write(const std::wstring& name, std::string_view bytes) const;
    /// Makes a folder inside and gives its full path.
    std::wstring makeFolder(const std::wstring& name) const;

private:
    std::wstring path_;
};

/// The bytes of a file; "<missing>" when it cannot be read.
std::string readFile(const std::wstring& path);
bool exists(const std::wstring& path);
/// The "file" URI of a full path, through the paths service.
P<IURI> fileURI(const std::wstring& path);
/// The same URI in folder form, with a final "/".
P<IURI> folderURI(const std::wstring& path);

}  // namespace vora::win32::test
