/*
 * Checks the conversions between paths, item-ID lists, "shellid" URIs, file URIs and icon URIs
 * against lists the shell parses itself. The fixture class puts a real file and folder on disk for
 * the tests that need them, while plain TEST cases work on special folders. Failures are checked
 * either by exception type or, through errorOf, by their exact text. The calls need COM, which a
 * global test environment in this program sets up before the first test.
 */
#include "vora/win32/shell/shellItems.h"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "shellFixtures.h"
#include "shellitems/scratchFolder.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/system/IPathes.h"
#include "vora/text/IString.h"
#include "vora/uri/CURI.h"
#include "vora/win32/shell/CItemIDList.h"
#include "vora/win32/shell/shellIdURI.h"

namespace vora::win32 {
namespace {

using vora::test::toUtf8;

// The tests rely on the shell refusing this value: the list function then gives null and the URI
// function the bare root.
constexpr int noSuchFolder = 0xEE;
// Compared as a whole string, so it must match the thrown description character for character.
const char* const noPath = "The ITEMIDLIST does not refer to a path.";

// The directory on disk, not the virtual desktop that CSIDL_DESKTOP names. Gives an empty string
// on failure, which the caller asserts against.
std::wstring desktopDirectory() {
    std::array<wchar_t, MAX_PATH> path{};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, path.data()))) return L"";
    return path.data();
}

/// The "shellid" URI of a path, made from the shell's own list.
P<IURI> shellIdOf(const std::wstring& path, bool folder) {
    // A path the shell cannot parse gives a null URI, which the loop over the cases reports before
    // using it.
    const P<CItemIDList> list = test::parsedList(path);
    return list ? itemIDListToURI(list.get(), folder) : nullptr;
}

// Turns a thrown CException into its text. Another kind of exception passes through and fails the
// test, and a call that throws nothing gives a text that matches no expected message.
template <class F>
std::string errorOf(F&& call) {
    try {
        call();
    } catch (const CException& error) {
        return toUtf8(error.getDescription());
    }
    return "(no error)";
}

class ShellItemsTest : public testing::Test {
protected:
    // Must stay the first member: members are initialised in declaration order, and the two below
    // create their items inside this folder.
    const test::ScratchFolder scratch_{"shellitems"};
    const std::wstring file_ = scratch_.write(test::awkwardName + L".zq2", "x");
    const std::wstring folder_ = scratch_.makeFolder(test::awkwardName);
};

TEST_F(ShellItemsTest, TurnsPathsIntoListsAndBack) {
    for (const std::wstring& path : {file_, folder_}) {
        const P<CItemIDList> list = itemIDListFromPath(test::stringOf(path));
        ASSERT_TRUE(list);
        const P<CItemIDList> expected = test::parsedList(path);
        ASSERT_TRUE(expected);
        // The shell judges sameness here, so the two lists need not match byte for byte.
        EXPECT_TRUE(test::sameItem(*list, *expected));
        EXPECT_EQ(test::wideOf(itemIDListToPath(*list, false)), path);
    }
    // A folder's path ends with a backslash when asked for, and its URI with "/".
    const P<CItemIDList> folder = itemIDListFromPath(test::stringOf(folder_));
    EXPECT_EQ(test::wideOf(itemIDListToPath(*folder, true)), folder_ + L"\\");
    EXPECT_EQ(test::textOf(itemIDListToFileURI(*folder, true)), test::textOf(test::fileURI(folder_ + L"\\")));
    EXPECT_EQ(test::textOf(itemIDListToFileURI(*itemIDListFromPath(test::stringOf(file_)), false)),
              test::textOf(test::fileURI(file_)));

    EXPECT_THROW(itemIDListFromPath(test::stringOf(scratch_.pathOf(L"missing.zq2"))), CError);
}

TEST(ShellItems, FindsNoPathForItemsOutsideTheFileSystem) {
    const P<CItemIDList> computer = getSpecialFolderItemIDList(CSIDL_DRIVES);
    ASSERT_TRUE(computer);
    // The computer folder is a virtual item with a valid list but no path. The default-constructed
    // list below is null and must end in the same error.
    EXPECT_EQ(errorOf([&] { itemIDListToPath(*computer, true); }), noPath);
    EXPECT_EQ(errorOf([&] { itemIDListToFileURI(*computer, true); }), noPath);
    EXPECT_EQ(errorOf([&] { itemIDListToPath(CItemIDList(), false); }), noPath);
}

TEST(ShellItems, GivesSpecialFoldersAsListsAndURIs) {
    const P<CItemIDList> computer = getSpecialFolderItemIDList(CSIDL_DRIVES);
    const P<CItemIDList> expected = test::specialFolderList(CSIDL_DRIVES);
    ASSERT_TRUE(computer);
    ASSERT_TRUE(expected);
    EXPECT_TRUE(test::sameItem(*computer, *expected));
    EXPECT_FALSE(getSpecialFolderItemIDList(noSuchFolder));

    const P<IURI> uri = getSpecialFolderShellIdURI(CSIDL_DRIVES);
    EXPECT_EQ(test::textOf(uri), test::textOf(itemIDListToURI(expected.get(), true)));
    EXPECT_TRUE(uri->isDirectory());
    // The desktop is the root of the shell's namespace, so its URI has no segments. An unknown
    // folder gives the same text, so a caller cannot tell the two apart from the URI.
    EXPECT_EQ(test::textOf(getSpecialFolderShellIdURI(CSIDL_DESKTOP)), "shellid:/");
    EXPECT_EQ(test::textOf(getSpecialFolderShellIdURI(noSuchFolder)), "shellid:/");
}

TEST_F(ShellItemsTest, ResolvesShellIdURIsToFileURIs) {
    const std::wstring desktop = desktopDirectory();
    ASSERT_FALSE(desktop.empty());
    // A trailing slash on the "shellid" URI decides whether the file URI ends with one; the shell
    // is not asked whether the item is a folder.
    const struct {
        const char* what;
        P<IURI> uri;
        std::string expected;
    } cases[] = {
        {"the desktop", newObject<CURI>("shellid:/"), test::textOf(test::fileURI(desktop + L"\\"))},
        {"a file", shellIdOf(file_, false), test::textOf(test::fileURI(file_))},
        {"a folder", shellIdOf(folder_, true), test::textOf(test::fileURI(folder_ + L"\\"))},
        {"a folder without its slash", shellIdOf(folder_, false), test::textOf(test::fileURI(folder_))},
    };
    for (const auto& [what, uri, expected] : cases) {
        ASSERT_TRUE(uri) << what;
        EXPECT_EQ(test::textOf(resolveShellIdURI(uri.get())), expected) << what;
    }

    const P<IURI> file = test::fileURI(file_);
    EXPECT_EQ(resolveShellIdURI(file.get()), file);  // itself, not a copy
    EXPECT_THROW(resolveShellIdURI(newObject<CURI>("registry:/HKEY_CURRENT_USER/Software").get()),
                 CURITypeNotSupportedError);
    EXPECT_EQ(errorOf([] { resolveShellIdURI(getSpecialFolderShellIdURI(CSIDL_DRIVES).get()); }), noPath);
}

TEST_F(ShellItemsTest, FindsTheShellIconsOfFilesFoldersAndDrives) {
    const struct {
        const char* what;
        P<IURI> uri;
    } cases[] = {
        {"a file", test::fileURI(file_)},
        {"a folder", test::fileURI(folder_ + L"\\")},
        {"a folder without its slash", test::fileURI(folder_)},
        {"a drive", newObject<CURI>("file:///C:/")},
    };
    for (const auto& [what, uri] : cases) {
        for (const bool open : {false, true}) {
            // A slash at the end of a folder's URI is optional here, and both the open and the
            // closed state must yield an icon.
            const P<IURI> icon = getShellIconURI(uri.get(), open);
            ASSERT_TRUE(icon) << what;
            EXPECT_TRUE(icon->isScheme("winsysicon")) << what << ": " << test::textOf(icon);
        }
    }
}

TEST_F(ShellItemsTest, FindsNoIconWhereThereIsNoLocalItem) {
    // Both cases give null without throwing, whereas resolveShellIdURI throws for the same
    // registry URI.
    EXPECT_FALSE(getShellIconURI(test::fileURI(scratch_.pathOf(L"missing.zq2")).get(), false));
    EXPECT_FALSE(getShellIconURI(newObject<CURI>("registry:/HKEY_CURRENT_USER/Software").get(), false));
}

}  // namespace
}  // namespace vora::win32
