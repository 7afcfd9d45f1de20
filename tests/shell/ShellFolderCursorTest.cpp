/*
 * Tests the cursor that walks the children of a shell folder, opened from a file URI or a shell id
 * URI. The walk helpers drain a cursor into plain entries of name, type and URI, so that two
 * listings can be compared with ==. On that basis the tests compare different URIs of one folder,
 * open cursors over child folders, and set the desktop's order against the one the shell gives.
 * Opening something that is no folder must throw, and errorOf turns the exception into text.
 */
#include "vora/win32/shell/CShellFolderCursor.h"

#include <windows.h>

#include <shlobj.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "shellFixtures.h"
#include "shellitems/scratchFolder.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/text/IString.h"
#include "vora/uri/CURI.h"
#include "vora/win32/shell/shellIdURI.h"
#include "vora/win32/shell/shellItems.h"

namespace vora::win32 {
namespace {

using Microsoft::WRL::ComPtr;
using vora::test::toUtf8;

/// What a walk reports of one entry.
struct Entry {
    std::wstring name;
    int type;
    std::string uri;
    // Defaulted, so it compares the fields in turn, and a field added later takes part by itself.
    bool operator==(const Entry&) const = default;
};

// The test framework finds this operator through the namespace of Entry and uses it to print
// entries when a comparison fails. It has to stay in that namespace.
std::ostream& operator<<(std::ostream& out, const Entry& entry) {
    return out << toUtf8(test::stringOf(entry.name)) << " (" << entry.type << ") " << entry.uri;
}

/// Every entry, and then that next stays false.
std::vector<Entry> walk(IFileObjectCursor& cursor) {
    std::vector<Entry> entries;
    // A new cursor stands before its first entry, so next must succeed before the getters are
    // called.
    while (cursor.next())
        entries.push_back({test::wideOf(cursor.getName()), cursor.getType(), test::textOf(cursor.getURI())});
    EXPECT_FALSE(cursor.next());
    return entries;
}

std::vector<Entry> walk(const P<IURI>& folder) {
    // The cursor is a temporary, but it lasts until the full expression ends and so outlives the
    // walk over it.
    return walk(*newObject<CShellFolderCursor>(folder.get()));
}

P<IURI> shellIdOf(const std::wstring& path, bool folder) {
    const P<CItemIDList> list = test::parsedList(path);
    // Null when the path does not parse; the caller asserts on it before walking.
    return list ? itemIDListToURI(list.get(), folder) : nullptr;
}

template <class F>
std::string errorOf(F&& call) {
    // An unsupported URI type becomes a fixed word, so the test depends on the kind of error and
    // not on its text. Its handler must come before the general one, which could otherwise take
    // it.
    try {
        call();
    } catch (const CURITypeNotSupportedError&) {
        return "unsupported";
    } catch (const CException& error) {
        return toUtf8(error.getDescription());
    }
    return "(no error)";
}

/// A registration of a folder as a child of the desktop, for the user, removed again afterwards.
class DesktopNameSpaceEntry {
public:
    explicit DesktopNameSpaceEntry(const std::wstring& clsid)
        : key_(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Desktop\\NameSpace\\" + clsid) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            &disposition) == ERROR_SUCCESS) {
            RegCloseKey(key);
            // RegCreateKeyExW also succeeds when the key already exists, and then only opens it.
            // Remembering whether it was created lets the destructor leave alone a registration
            // that the user had before.
            made_ = disposition == REG_CREATED_NEW_KEY;
        }
    }
    ~DesktopNameSpaceEntry() {
        if (made_) RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
    }
    // A copy would delete the key when it goes, while the other object still counts on the
    // registration.
    DesktopNameSpaceEntry(const DesktopNameSpaceEntry&) = delete;
    DesktopNameSpaceEntry& operator=(const DesktopNameSpaceEntry&) = delete;

private:
    std::wstring key_;
    bool made_ = false;
};

/// The name of a child of the desktop as the shell shows it there; empty when it has none.
std::wstring desktopNameOf(IShellFolder& desktop, const ITEMIDLIST* child) {
    STRRET name{};
    wchar_t* text = nullptr;
    // A STRRET can hold its text inline, as a pointer, or as an offset into the item list, so the
    // child is needed to resolve it. The string that comes out is the caller's to free with
    // CoTaskMemFree, after it has been copied.
    if (FAILED(desktop.GetDisplayNameOf(child, SHGDN_INFOLDER, &name)) ||
        FAILED(StrRetToStrW(&name, child, &text)))
        return L"";
    std::wstring result = text;
    CoTaskMemFree(text);
    return result;
}

/// The names of the desktop's children in the shell's own order.
std::vector<std::wstring> desktopNamesInShellOrder() {
    std::vector<std::wstring> names;
    ComPtr<IShellFolder> desktop;
    ComPtr<IEnumIDList> children;
    // EnumObjects can return S_FALSE, a success code, without giving an enumerator. Comparing with
    // S_OK catches that case, where FAILED would let it through.
    if (FAILED(SHGetDesktopFolder(desktop.GetAddressOf())) ||
        desktop->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                             children.GetAddressOf()) != S_OK)
        return names;
    LPITEMIDLIST child = nullptr;
    while (children->Next(1, &child, nullptr) == S_OK) {
        // A list returned by Next belongs to the caller, so it goes into an object at once, before
        // its name is asked for.
        const CItemIDList owned(child, false);
        names.push_back(desktopNameOf(*desktop.Get(), owned.getIDList()));
    }
    return names;
}

std::wstring desktopNameOf(int csidl) {
    const P<CItemIDList> list = test::specialFolderList(csidl);
    ComPtr<IShellFolder> desktop;
    // The absolute list is passed on as a child of the desktop. That holds only for folders
    // directly below it, such as Computer and Network.
    if (!list || FAILED(SHGetDesktopFolder(desktop.GetAddressOf()))) return L"";
    return desktopNameOf(*desktop.Get(), list->getIDList());
}

class ShellFolderCursorTest : public testing::Test {
protected:
    const test::ScratchFolder scratch_{"shellcursor"};
    const std::wstring file_ = scratch_.write(test::awkwardName + L".zq4", "12345");
    const std::wstring hidden_ = scratch_.write(L".hidden.zq4", "h");
    // Must stay ahead of innerFile_, which is written into this folder, as members are initialised
    // in the order they are declared.
    const std::wstring inner_ = scratch_.makeFolder(test::awkwardName);
    const std::wstring innerFile_ = scratch_.write(test::awkwardName + L"\\only.zq4", "1");
    const std::wstring empty_ = scratch_.makeFolder(L"empty");
};

TEST_F(ShellFolderCursorTest, ListsEveryChildOfAFolder) {
    // A leading dot does not hide a file in Win32, so the attribute is set as well; the walk must
    // list the file all the same.
    SetFileAttributesW(hidden_.c_str(), FILE_ATTRIBUTE_HIDDEN);
    std::vector<Entry> entries = walk(test::fileURI(scratch_.path() + L"\\"));
    // The test does not rely on the order in which the shell lists files. Sorting by wstring
    // compares code units without regard to locale, and the expected list below is written in that
    // order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    const std::vector<Entry> expected = {
        {L".hidden.zq4", IFileObject::typeFile, test::textOf(test::fileURI(hidden_))},
        {test::awkwardName, IFileObject::typeFolder, test::textOf(test::fileURI(inner_ + L"\\"))},
        {test::awkwardName + L".zq4", IFileObject::typeFile, test::textOf(test::fileURI(file_))},
        {L"empty", IFileObject::typeFolder, test::textOf(test::fileURI(empty_ + L"\\"))},
    };
    EXPECT_EQ(entries, expected);
    // The path has no trailing backslash here, unlike the one above, and still opens as a folder.
    EXPECT_EQ(walk(test::fileURI(empty_)), std::vector<Entry>{});
}

TEST_F(ShellFolderCursorTest, ReportsTheSameChildrenForTheFileAndTheShellIdOfAFolder) {
    const std::vector<Entry> byFile = walk(test::fileURI(scratch_.path()));
    // Without the count, walks that all came back empty would compare equal. The four are two
    // files and two folders; only.zq4 lies one level deeper and does not count.
    ASSERT_EQ(byFile.size(), 4u);
    EXPECT_EQ(walk(test::fileURI(scratch_.path() + L"\\")), byFile);
    for (const bool slash : {false, true}) {
        const P<IURI> shellId = shellIdOf(scratch_.path(), slash);
        ASSERT_TRUE(shellId);
        EXPECT_EQ(walk(shellId), byFile) << test::textOf(shellId);
    }
}

TEST_F(ShellFolderCursorTest, OpensCursorsOverChildFolders) {
    const P<CShellFolderCursor> cursor = newObject<CShellFolderCursor>(test::fileURI(scratch_.path()).get());
    std::vector<Entry> inner;
    std::string fileError;
    while (cursor->next()) {
        // The whole name is compared, so the folder and the file that shares its name up to .zq4
        // take different branches. The outer walk must go on after the inner one, since either of
        // them may come first.
        if (test::wideOf(cursor->getName()) == test::awkwardName)
            inner = walk(*cursor->openFolderCursor());
        else if (test::wideOf(cursor->getName()) == test::awkwardName + L".zq4")
            fileError = errorOf([&] { cursor->openFolderCursor(); });
    }
    EXPECT_EQ(
        inner,
        (std::vector<Entry>{{L"only.zq4", IFileObject::typeFile, test::textOf(test::fileURI(innerFile_))}}));
    EXPECT_EQ(fileError, "Error binding to shell folder.");
}

TEST_F(ShellFolderCursorTest, RefusesWhatIsNoFolderOfTheShell) {
    EXPECT_EQ(
        errorOf([] {
            newObject<CShellFolderCursor>(newObject<CURI>("registry:/HKEY_CURRENT_USER/Software").get());
        }),
        "unsupported");
    EXPECT_EQ(errorOf([&] { newObject<CShellFolderCursor>(test::fileURI(file_).get()); }),
              "Error binding to shell folder.");
    // A missing path fails earlier than a file does: no item list can be obtained for it, while a
    // file has a list that cannot be bound as a folder.
    const std::string missing =
        errorOf([&] { newObject<CShellFolderCursor>(test::fileURI(scratch_.pathOf(L"missing")).get()); });
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(missing.rfind("Error obtaining ITEMIDLIST from path or name:", 0), 0u) << missing;
}

TEST(ShellFolderCursor, ListsTheDrivesOfTheComputer) {
    const std::vector<Entry> drives = walk(getSpecialFolderShellIdURI(CSIDL_DRIVES));
    // Points into drives, so the vector must not change while it is in use. Null means that no
    // entry had the URI of drive C.
    const Entry* c = nullptr;
    for (const Entry& entry : drives)
        if (entry.uri == "file:///C:/") c = &entry;
    ASSERT_NE(c, nullptr) << testing::PrintToString(drives);
    EXPECT_EQ(c->type, IFileObject::typeFolder);
}

TEST(ShellFolderCursor, PutsComputerAndNetworkFirstOnTheDesktop) {
    // Network takes part only where the shell lists it on the desktop; the registration asks for it.
    const DesktopNameSpaceEntry network(L"{208D2C60-3AEA-1069-A2D7-08002B30309D}");
    const std::wstring computerName = desktopNameOf(CSIDL_DRIVES);
    const std::wstring networkName = desktopNameOf(CSIDL_NETWORK);
    ASSERT_FALSE(computerName.empty());
    ASSERT_FALSE(networkName.empty());

    // Computer and Network lead, and the rest follow in the shell's order. If the shell gave
    // Documents, Network, Computer, Bin, the cursor would have to give Computer, Network,
    // Documents, Bin.
    std::vector<std::wstring> expected = {computerName, networkName};
    // Read while the registration above is in force, as is the walk below, so both see the same
    // desktop.
    const std::vector<std::wstring> shellOrder = desktopNamesInShellOrder();
    // With a count of 0 the expected list would hold a name the shell never gives; with 2 the loop
    // below would drop both and leave only the one put in front.
    ASSERT_EQ(std::count(shellOrder.begin(), shellOrder.end(), networkName), 1)
        << "the shell does not list Network on the desktop";
    for (const std::wstring& name : shellOrder)
        if (name != computerName && name != networkName) expected.push_back(name);

    std::vector<std::wstring> names;
    for (const Entry& entry : walk(newObject<CURI>("shellid:/"))) names.push_back(entry.name);
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace vora::win32
