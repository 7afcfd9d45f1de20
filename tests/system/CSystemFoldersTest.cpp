/*
 * Compares the folders that ISystem reports with what Windows itself answers through the shell,
 * the environment and the plain Win32 calls. Each expected path is turned into a folder URI, and
 * both sides are compared as text, which also makes failures readable. Two tests change
 * process-wide state, the current folder and the TMP variable, and put it back so that later tests
 * are not affected. The last three cover the shell's folders by kind and by CSIDL, including those
 * that have no path.
 */
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shellitems/scratchFolder.h"
#include "vora/system/ISystem.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/IURI.h"
#include "vora/win32/system/IWin32System.h"

namespace vora::win32 {
namespace {

using test::fileURI;

// The cast goes across from one interface to another, so it requires that the object behind
// ISystem also implements IWin32System.
IWin32System& win32System() {
    return *dynamic_cast<IWin32System*>(ISystem::get().get());
}

/// The text form of a URI, for messages and comparisons; "(null)" for none.
std::string text(const P<IURI>& uri) {
    if (!uri) return "(null)";
    // Built from pointer and byte length, so the result does not depend on a terminating zero. The
    // local String keeps the bytes alive during the copy.
    const String utf8 = uri->toUTF8String();
    return std::string(static_cast<const char*>(utf8->getData()),
                       static_cast<std::size_t>(utf8->getByteLength()));
}

/// The folder URI of a Windows path, with or without its final "\".
P<IURI> folderURI(std::wstring path) {
    // Taken by value so that the separator can be added here. "C:\" keeps its own one, while
    // "C:\x" gets one.
    if (path.empty() || (path.back() != L'\\' && path.back() != L'/')) path += L'\\';
    return fileURI(path);
}

std::wstring shellFolderPath(int csidl) {
    // SHGetFolderPathW expects a buffer of MAX_PATH characters. On failure the result is empty,
    // which some callers assert against.
    wchar_t path[MAX_PATH] = {};
    return SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) ? path : L"";
}

std::wstring environment(const wchar_t* name) {
    // Asked with no buffer, the call returns the length needed with the terminator, or 0 for a
    // missing variable. The extra element keeps the buffer non-empty and zeroed, so a missing
    // variable reads as "".
    std::vector<wchar_t> value(GetEnvironmentVariableW(name, nullptr, 0) + 1);
    GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    return value.data();
}

TEST(CSystemFolders, AnswersWhatWindowsSays) {
    wchar_t module[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, module, MAX_PATH), 0u);
    EXPECT_EQ(text(ISystem::get()->getExecutableURI()), text(fileURI(module)));

    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    EXPECT_EQ(text(ISystem::get()->getWindowsFolder()), text(folderURI(windows)));

    const std::wstring desktop = shellFolderPath(CSIDL_DESKTOPDIRECTORY);
    ASSERT_FALSE(desktop.empty());
    EXPECT_EQ(text(ISystem::get()->getDesktopFolder()), text(folderURI(desktop)));

    // The known folder and the environment variable are two of the system's own sources.
    const std::wstring localAppData = environment(L"LOCALAPPDATA");
    ASSERT_FALSE(localAppData.empty());
    EXPECT_EQ(text(ISystem::get()->getLocalAppDataFolder()), text(folderURI(localAppData)));
}

TEST(CSystemFolders, FollowsTheCurrentFolder) {
    const test::ScratchFolder folder("current");
    const std::wstring inner = folder.makeFolder(test::awkwardName);
    // With a size of 0 the call returns the length needed, terminator included.
    std::vector<wchar_t> before(GetCurrentDirectoryW(0, nullptr));
    GetCurrentDirectoryW(static_cast<DWORD>(before.size()), before.data());

    ASSERT_TRUE(SetCurrentDirectoryW(inner.c_str()));
    const P<IURI> current = ISystem::get()->getCurrentFolder();
    // Restored before the checks, because a folder that is some process's current one cannot be
    // removed and the scratch folder is cleaned up at the end.
    SetCurrentDirectoryW(before.data());
    EXPECT_EQ(text(current), text(folderURI(inner)));
    // The second question must give the earlier folder again, so the answer cannot be remembered
    // from the first.
    EXPECT_EQ(text(ISystem::get()->getCurrentFolder()), text(folderURI(before.data())));
}

TEST(CSystemFolders, ReadsATemporaryFolderOfAnyLength) {
    const std::wstring saved = environment(L"TMP");
    const test::ScratchFolder folder("temp");
    struct Restore {
        std::wstring tmp;
        // An empty saved value means that TMP was not set; passing null then removes the variable
        // instead of leaving it empty. The destructor also covers an early exit by ASSERT.
        ~Restore() { SetEnvironmentVariableW(L"TMP", tmp.empty() ? nullptr : tmp.c_str()); }
    } restore{saved};

    // Past the first buffer of 200 characters, below the MAX_PATH that the system allows; TMP is
    // read first. No final separator: the system adds it.
    const std::wstring outer = folder.path() + L"\\" + std::wstring(100, L't');
    // The separator plus 220 - outer.size() letters bring the path to 221 characters in total.
    // This needs outer to be shorter than 220, as the unsigned difference would wrap otherwise.
    const std::wstring longPath = outer + L"\\" + std::wstring(220 - outer.size(), L'u');
    ASSERT_TRUE(CreateDirectoryW(outer.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(longPath.c_str(), nullptr));
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", longPath.c_str()));

    std::vector<wchar_t> expected(MAX_PATH + 1);
    // GetTempPathW returns the length without the terminator but with the separator it adds: 221 +
    // 1 = 222.
    ASSERT_EQ(GetTempPathW(MAX_PATH + 1, expected.data()), longPath.size() + 1);
    const P<IURI> temp = ISystem::get()->getTempFolder();
    EXPECT_EQ(text(temp), text(folderURI(expected.data())));
    ASSERT_TRUE(temp);
    EXPECT_TRUE(temp->isDirectory());

    // The inner folder goes first, since RemoveDirectoryW takes empty folders only.
    RemoveDirectoryW(longPath.c_str());
    RemoveDirectoryW(outer.c_str());
}

TEST(CSystemFolders, GivesTheShellsFoldersByKind) {
    ISystem& system = *ISystem::get();
    const P<IURI> documents = system.getStandardFolder(ISystem::folderDocuments);
    ASSERT_TRUE(documents);
    EXPECT_EQ(text(documents), text(folderURI(shellFolderPath(CSIDL_PERSONAL))));
    EXPECT_EQ(text(system.getStandardFolder(ISystem::folderPersonal)), text(documents));
    EXPECT_EQ(text(system.getStandardFolder(ISystem::folderMusic)),
              text(folderURI(shellFolderPath(CSIDL_MYMUSIC))));
    EXPECT_EQ(text(system.getStandardFolder(ISystem::folderProfile)),
              text(folderURI(shellFolderPath(CSIDL_PROFILE))));
    // Kinds without a folder, here 12 and -1, fall back to the documents folder and do not give
    // null.
    EXPECT_EQ(text(system.getStandardFolder(12)), text(documents));  // a kind of no folder of its own
    EXPECT_EQ(text(system.getStandardFolder(-1)), text(documents));

    // The computer has no path: the shell's own name for it, in folder form.
    const P<IURI> computer = system.getStandardFolder(ISystem::folderComputer);
    ASSERT_TRUE(computer);
    EXPECT_TRUE(computer->isScheme("shellid")) << text(computer);
    EXPECT_TRUE(computer->isDirectory()) << text(computer);
    // Asking by CSIDL must lead to the same name as asking by kind.
    EXPECT_EQ(text(win32System().getSpecialFolderURI(CSIDL_DRIVES)), text(computer));
}

TEST(CSystemFolders, NamesFoldersByTheShellsItemsButTheCommonMusic) {
    ISystem& system = *ISystem::get();
    const P<IURI> documents = system.getFolder(ISystem::folderDocuments);
    ASSERT_TRUE(documents);
    EXPECT_TRUE(documents->isScheme("shellid")) << text(documents);
    EXPECT_TRUE(documents->isDirectory()) << text(documents);
    EXPECT_EQ(text(system.getFolder(ISystem::folderPersonal)), text(documents));
    EXPECT_EQ(text(system.getFolder(12)), text(documents));
    // The computer is a kind of getStandardFolder only.
    EXPECT_EQ(text(system.getFolder(ISystem::folderComputer)), text(documents));

    const P<IURI> pictures = system.getFolder(ISystem::folderPictures);
    ASSERT_TRUE(pictures);
    EXPECT_TRUE(pictures->isScheme("shellid"));
    // Differing from the documents folder shows that this kind is really known and did not take
    // the fallback.
    EXPECT_NE(text(pictures), text(documents));

    const std::wstring commonMusic = shellFolderPath(CSIDL_COMMON_MUSIC);
    ASSERT_FALSE(commonMusic.empty());
    // This kind gives a "file" URI built from its path, where the others tested here give the
    // shell's name.
    EXPECT_EQ(text(system.getFolder(ISystem::folderCommonMusic)), text(folderURI(commonMusic)));
}

TEST(CSystemFolders, GivesNoFolderForAnUnknownCSIDL) {
    // An unknown number gives a null URI here, unlike the kinds above with their fallback.
    EXPECT_FALSE(win32System().getSpecialFolderURI(0x7E));
    // A folder with a path ends with "/" as well.
    const P<IURI> windows = win32System().getSpecialFolderURI(CSIDL_WINDOWS);
    ASSERT_TRUE(windows);
    EXPECT_EQ(text(windows), text(ISystem::get()->getWindowsFolder()));
}

}  // namespace
}  // namespace vora::win32
