#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vora/core/P.h"
#include "vora/uri/IURI.h"

// A folder that a test makes for its files and folders inside the test's current folder (on the
// test prefix's drive C:), and removes again with everything in it.
namespace vora::test {

class TempFolder {
public:
    /// A new folder whose name starts with stem and is unique to this process. The name holds a
    /// character beyond U+FFFF (two UTF-16 units for one character), so that every path a test makes
    /// in it has one. Throws when the machine's own files are within reach (a drive Z:), since
    /// tests delete folder trees.
    explicit TempFolder(std::string_view stem);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The full path, without a final "\".
    const std::wstring& path() const { return path_; }
    /// The full path of a relative name inside the folder.
    std::wstring pathOf(const std::wstring& name) const { return path_ + L"\\" + name; }
    /// Makes the file with these bytes, replacing what was there, and gives its full path.
    std::wstring write(const std::wstring& name, std::string_view bytes) const;
    /// Makes a folder inside and gives its full path.
    std::wstring makeFolder(const std::wstring& name) const;

    /// The "file" URI of the folder, with a final "/".
    P<IURI> uri() const;
    /// The "file" URI of a relative name inside the folder, with a final "/" when it ends with "\".
    P<IURI> uriOf(const std::wstring& name) const;

private:
    std::wstring path_;
};

/// The "file" URI of a full Windows path, through the paths service.
P<IURI> fileURI(const std::wstring& path);

/// The same URI in folder form, with a final "/".
P<IURI> folderURI(const std::wstring& path);
/// The bytes of a file; "<missing>" when it cannot be read.
std::string readFile(const std::wstring& path);
bool exists(const std::wstring& path);
/// The UTF-16 text of a String, for comparisons in tests.
std::wstring wideOf(const String& text);

/// The entries a search pattern finds (a folder's path and "\\*", or a name and "*"), without "."
/// and "..", sorted; with markFolders a folder's name ends with "/".
std::vector<std::wstring> entriesMatching(const std::wstring& pattern, bool markFolders = false);
/// What a folder holds, as a test compares it: the names in UTF-8, sorted, separated by blanks,
/// folders ending with "/"; "<none>" when the folder cannot be read.
std::string listing(const std::wstring& folder);

/// A name with a per cent sign, a hash, blanks and letters beyond ASCII, which must pass through
/// cursors, URIs and paths unchanged.
inline const std::wstring awkwardName = L"50% #1 caf\u00e9 \u65e5\u672c";
/// A character beyond U+FFFF (a musical note), two UTF-16 units; the scratch folders' names hold it.
inline const std::wstring beyondBMP = L"\U0001F3B5";

}  // namespace vora::test
