#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shellitems/scratchFolder.h"
#include "vora/core/errors.h"
#include "vora/system/ISystem.h"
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

}  // namespace
}  // namespace vora::win32
