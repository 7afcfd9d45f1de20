#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shellitems/scratchFolder.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/system/ISystem.h"
#include "vora/text/IString.h"
#include "vora/uri/CURI.h"

namespace vora::win32 {
namespace {

using test::fileURI;
using test::ScratchFolder;

/// The folder URI of a path: its "file" URI with the final "/".
P<IURI> folderURI(const std::wstring& path) {
    return fileURI(path + L"\\");
}

TEST(CSystemFiles, TellsFoldersFromFilesAndMissingNames) {
    const ScratchFolder folder("exists");
    const std::wstring inner = folder.makeFolder(test::awkwardName);
    const std::wstring file = folder.write(L"plain.txt", "x");
    const struct {
        P<IURI> uri;
        bool exists;
        const char* what;
    } cases[] = {
        {fileURI(inner), true, "folder without the final slash"},
        {folderURI(inner), true, "folder with it"},
        {fileURI(file), false, "a file"},
        {folderURI(file), false, "a file asked for as a folder"},
        {fileURI(folder.pathOf(L"missing")), false, "nothing"},
        {newObject<CURI>(""), false, "the empty URI, not the current drive's root"},
    };
    for (const auto& [uri, exists, what] : cases)
        EXPECT_EQ(ISystem::get()->folderExists(uri.get()), exists) << what;
    EXPECT_FALSE(ISystem::get()->folderExists(nullptr));
}

TEST(CSystemFiles, FindsAFolderBehindALongPath) {
    const ScratchFolder folder("long");
    // Each level is short; together they pass the length at which paths take the long form, which
    // the scratch folder's own clean-up does not use: the levels go again here, deepest first.
    struct Levels {
        std::vector<std::wstring> made;
        ~Levels() {
            for (auto level = made.rbegin(); level != made.rend(); ++level) RemoveDirectoryW(level->c_str());
        }
    } levels;
    std::wstring path = folder.path();
    const std::wstring level(60, L'd');
    for (int i = 0; i < 6; ++i) {
        path += L"\\" + level;
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr));
        levels.made.push_back(L"\\\\?\\" + path);
    }
    ASSERT_GT(path.size(), 300u);
    EXPECT_TRUE(ISystem::get()->folderExists(fileURI(path).get()));
    EXPECT_TRUE(ISystem::get()->folderExists(folderURI(path).get()));
    EXPECT_FALSE(ISystem::get()->folderExists(fileURI(path + L"\\missing").get()));
}

TEST(CSystemFiles, FindsTheRootOfADrive) {
    EXPECT_TRUE(ISystem::get()->folderExists(newObject<CURI>("file:///C:/").get()));
    EXPECT_TRUE(ISystem::get()->folderExists(newObject<CURI>("file:///C:").get()));
}

TEST(CSystemFiles, CleansFileNames) {
    const String escape{nullStringTag};
    const struct {
        const wchar_t* text;
        String replacement;
        const wchar_t* cleaned;
    } cases[] = {
        {L"a<b>c:d", escape, L"a%3Cb%3Ec%3Ad"},
        {L"\"\\|?*/", L"_", L"______"},
        {L" word. .", L"_", L"word"},  // the system drops trailing dots and blanks
        {L"tab\tdel\x7f", escape, L"tab%09del%7F"},
        {L"caf\u00e9 \U0001F600", L"_", L"caf\u00e9 \U0001F600"},  // beyond ASCII stays
        {L"C:/x", L"", L"Cx"},                                     // the empty replacement removes
        {L"a?b", L"[?]", L"a[?]b"},                                // the replacement itself is not cleaned
        {L"...", L"_", L""},
    };
    for (const auto& [text, replacement, cleaned] : cases) {
        const String result = ISystem::get()->cleanFileName(text, replacement);
        EXPECT_TRUE(result->equals(cleaned, 0, -1)) << vora::test::toUtf8(result);
    }
}

TEST(CSystemFiles, CleansPathsKeepingTheirSlashesAndTheDriveColon) {
    const struct {
        const wchar_t* text;
        bool allowDriveColon;
        const wchar_t* cleaned;
    } cases[] = {
        {L"C:/a/b?c", true, L"C:/a/b_c"}, {L"C:/a/b?c", false, L"C_/a/b_c"},
        {L"/C:/a:b", true, L"/C:/a_b"},  // a URI's path puts the drive after "/"
        {L"ab:/c", true, L"ab_/c"},      // not at the drive's place
        {L"a\\b/c. ", true, L"a_b/c"},
    };
    for (const auto& [text, allowDriveColon, cleaned] : cases) {
        const String result = ISystem::get()->cleanPath(text, L"_", allowDriveColon);
        EXPECT_TRUE(result->equals(cleaned, 0, -1)) << vora::test::toUtf8(result) << " " << allowDriveColon;
    }
    EXPECT_TRUE(
        ISystem::get()->cleanPath(L"C:/a|b", String(nullStringTag), true)->equals(L"C:/a%7Cb", 0, -1));
}

}  // namespace
}  // namespace vora::win32
