#pragma once

#include <string>
#include <string_view>

#include "vora/core/P.h"
#include "vora/uri/IURI.h"

// The small disk that scripts/lib/wine-run-full-disk lends to the prefix, on which a test can run out
// of space. Each test takes a folder of its own there and leaves the disk empty again.
namespace vora::test {

/// A new folder on the small disk, removed with its files by the destructor. Where there is no small
/// disk the test skips with skipReason: the launcher's reason; when the launcher gave none (the
/// program was started otherwise) the test has failed already.
class FullDiskFolder {
public:
    explicit FullDiskFolder(std::string_view stem);
    ~FullDiskFolder();
    FullDiskFolder(const FullDiskFolder&) = delete;
    FullDiskFolder& operator=(const FullDiskFolder&) = delete;

    /// Whether the disk is there; when not, the test skips with skipReason.
    bool ready() const { return !path_.empty(); }
    const std::string& skipReason() const { return skipReason_; }
    /// The full path of a name in the folder.
    std::wstring pathOf(std::wstring_view name) const;
    P<IURI> uriOf(std::wstring_view name) const;
    /// The names in the folder, sorted, separated by blanks.
    std::string listing() const;

private:
    std::wstring path_;
    std::string skipReason_;
};

/// The bytes of a file; "<missing>" when it cannot be read.
std::string fileBytes(const std::wstring& path);
/// Makes the file with these bytes; false when the disk did not take them all.
bool writeFileBytes(const std::wstring& path, std::string_view bytes);

}  // namespace vora::test
