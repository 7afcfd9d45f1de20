/*
 * Tests the wrapper around a shell folder: binding, enumerating, naming, parsing, icons and type
 * names. The fixture fills a scratch directory, registers a file type, binds a folder to the
 * directory and keeps its children in a map by name. Tests then look a child up by name and pass
 * its list back to the same folder, because a child list has meaning only relative to its parent.
 * The desktop serves as the second folder, from which full paths parse to absolute lists.
 */
#include "vora/win32/shell/CShellFolder.h"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "filetypes/iconFixtures.h"
#include "shellFixtures.h"
#include "shellitems/scratchFolder.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/IURI.h"

namespace vora::win32 {
namespace {

using Microsoft::WRL::ComPtr;
using vora::test::toUtf8;

// The shell leaves hidden items out unless asked, so without the last flag hidden.zq1 would be
// missing from the map.
constexpr SHCONTF everything = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;

/// Every child of the folder in the order of the shell.
std::vector<P<CItemIDList>> childrenOf(CShellFolder& folder) {
    std::vector<P<CItemIDList>> children;
    const ComPtr<IEnumIDList> enumerator = folder.enumObjects(nullptr, everything);
    // The shell may give no enumerator for a folder without children, so this counts as an empty
    // result and not as an error.
    if (!enumerator) return children;
    LPITEMIDLIST child = nullptr;
    while (enumerator->Next(1, &child, nullptr) == S_OK)
        children.push_back(newObject<CItemIDList>(child, false));
    return children;
}

/// The children's parsing names inside the folder, with the children.
std::map<std::wstring, P<CItemIDList>> childrenByName(CShellFolder& folder) {
    // The keys are parsing names, which keep the extension even where the shell is set to hide it.
    // SHGDN_INFOLDER leaves off the directory, so the key is plain.zq1 and not the full path.
    // Should two children share a name, the later one would replace the earlier.
    std::map<std::wstring, P<CItemIDList>> named;
    for (const P<CItemIDList>& child : childrenOf(folder))
        named[test::wideOf(folder.getDisplayNameOf(*child, SHGDN_FORPARSING | SHGDN_INFOLDER))] = child;
    return named;
}

std::set<std::wstring> namesOf(const std::map<std::wstring, P<CItemIDList>>& children) {
    std::set<std::wstring> names;
    for (const auto& [name, child] : children) names.insert(name);
    return names;
}

/// The error's description, or "(no error)".
template <class F>
std::string errorOf(F&& call) {
    // Only CException is turned into text; an exception of another type passes through and fails
    // the test.
    try {
        call();
    } catch (const CException& error) {
        return toUtf8(error.getDescription());
    }
    return "(no error)";
}

/// A folder with a file of an awkward name, a hidden, a read-only and a plain one, and a folder that
/// holds one file; the files' extension is registered as a type of its own.
class ShellFolderTest : public testing::Test {
protected:
    void SetUp() override {
        folderPath_ = scratch_.path();
        scratch_.write(test::awkwardName + L".zq1", "awkward");
        scratch_.write(L"plain.zq1", "plain");
        SetFileAttributesW(scratch_.write(L"hidden.zq1", "h").c_str(), FILE_ATTRIBUTE_HIDDEN);
        SetFileAttributesW(scratch_.write(L"locked.zq1", "r").c_str(), FILE_ATTRIBUTE_READONLY);
        innerPath_ = scratch_.makeFolder(L"inner");
        // Lies one level below the scratch folder, so it shows up when inner is enumerated but not
        // in children_.
        scratch_.write(L"inner\\only.zq1", "only");
        extension_.set(L"", nullptr, L"zel2shell.Document");
        class_.set(L"", nullptr, L"Zel2 Shell Document");

        list_ = test::parsedList(folderPath_);
        ASSERT_TRUE(list_);
        folder_ = newObject<CShellFolder>(*list_);
        // A snapshot: a file written after this call is not in the map, so the files and their
        // attributes have to be set up before it.
        children_ = childrenByName(*folder_);
    }

    // The reference points to a list kept in children_ and must not outlive the fixture. An
    // unknown name throws, which ends the test with a failure, where operator[] would quietly add
    // an entry to the map.
    const CItemIDList& child(const std::wstring& name) {
        const auto found = children_.find(name);
        if (found == children_.end()) throw std::runtime_error("no such child");
        return *found->second;
    }

    // Declared first and therefore destroyed last, after the folder and the lists that refer to
    // its contents.
    const test::ScratchFolder scratch_{"shellfolder"};
    const test::ClassesKey extension_{L".zq1"};
    const test::ClassesKey class_{L"zel2shell.Document"};
    std::wstring folderPath_;
    std::wstring innerPath_;
    P<CItemIDList> list_;
    P<CShellFolder> folder_;
    std::map<std::wstring, P<CItemIDList>> children_;
};

TEST(ShellFolder, TakesTheNullAndTheEmptyListForTheDesktop) {
    const P<CItemIDList> empty = test::specialFolderList(CSIDL_DESKTOP);
    ASSERT_TRUE(empty);
    ASSERT_TRUE(empty->isEmpty());
    const P<CShellFolder> fromNull = newObject<CShellFolder>(CItemIDList());
    const P<CShellFolder> fromEmpty = newObject<CShellFolder>(*empty);
    // Each folder keeps the form of list it was given, null or empty, although both stand for the
    // desktop and enumerate the same children.
    EXPECT_TRUE(fromNull->getItemIDList().isNull());
    EXPECT_TRUE(fromEmpty->getItemIDList().isEmpty());

    const std::set<std::wstring> names = namesOf(childrenByName(*fromNull));
    EXPECT_FALSE(names.empty());
    EXPECT_EQ(namesOf(childrenByName(*fromEmpty)), names);
    // Computer is a child of the desktop, whichever list stands for it.
    const P<CItemIDList> computer = test::specialFolderList(CSIDL_DRIVES);
    ASSERT_TRUE(computer);
    // Without SHGDN_INFOLDER the name is given from the desktop down. The desktop is the parent
    // here, so the name still matches the keys made with that flag.
    EXPECT_EQ(names.count(test::wideOf(fromNull->getDisplayNameOf(*computer, SHGDN_FORPARSING))), 1u);
}

TEST_F(ShellFolderTest, EnumeratesAndDescribesTheChildren) {
    EXPECT_EQ(namesOf(children_), (std::set<std::wstring>{test::awkwardName + L".zq1", L"hidden.zq1",
                                                          L"inner", L"locked.zq1", L"plain.zq1"}));
    // Limits the comparison to four bits. The shell knows many more, such as SFGAO_CANCOPY, and
    // these would upset a test for equality.
    constexpr SFGAOF asked = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HIDDEN | SFGAO_READONLY;
    const struct {
        std::wstring name;
        SFGAOF attributes;
    } cases[] = {
        {L"inner", SFGAO_FOLDER | SFGAO_FILESYSTEM},        {L"plain.zq1", SFGAO_FILESYSTEM},
        {test::awkwardName + L".zq1", SFGAO_FILESYSTEM},    {L"hidden.zq1", SFGAO_FILESYSTEM | SFGAO_HIDDEN},
        {L"locked.zq1", SFGAO_FILESYSTEM | SFGAO_READONLY},
    };
    for (const auto& [name, attributes] : cases) {
        EXPECT_EQ(folder_->getAttributesOf(child(name), asked), attributes) << toUtf8(test::stringOf(name));
        // SHGDN_FORPARSING alone gives the full path, so the key plain.zq1 comes back with
        // folderPath_ and a backslash in front.
        EXPECT_EQ(test::wideOf(folder_->getDisplayNameOf(child(name), SHGDN_FORPARSING)),
                  folderPath_ + L"\\" + name);
    }
    // Only the attributes of the mask come back.
    EXPECT_EQ(folder_->getAttributesOf(child(L"inner"), SFGAO_HIDDEN | SFGAO_READONLY), 0u);
    EXPECT_EQ(folder_->getAttributesOf(child(L"hidden.zq1"), SFGAO_FOLDER), 0u);
}

TEST_F(ShellFolderTest, BindsFoldersAndRefusesFiles) {
    const P<CItemIDList> inner = test::parsedList(innerPath_);
    ASSERT_TRUE(inner);
    const P<CShellFolder> folder = newObject<CShellFolder>(*inner);
    EXPECT_TRUE(test::sameItem(folder->getItemIDList(), *inner));
    EXPECT_EQ(namesOf(childrenByName(*folder)), (std::set<std::wstring>{L"only.zq1"}));

    const P<CItemIDList> file = test::parsedList(folderPath_ + L"\\plain.zq1");
    // The file does parse to a list, so the error below comes from binding to it as a folder and
    // not from the path.
    ASSERT_TRUE(file);
    EXPECT_EQ(errorOf([&] { newObject<CShellFolder>(*file); }), "Error binding to shell folder.");
}

TEST_F(ShellFolderTest, ParsesPathsAndNames) {
    const P<CShellFolder> desktop = newObject<CShellFolder>(CItemIDList());
    const std::wstring file = folderPath_ + L"\\" + test::awkwardName + L".zq1";
    const P<CItemIDList> expected = test::parsedList(file);
    ASSERT_TRUE(expected);

    // From the desktop a path gives the absolute list, from the folder a name gives the child.
    EXPECT_TRUE(test::sameItem(*desktop->parseDisplayName(nullptr, test::stringOf(file)), *expected));
    // The folder parses a name to a list relative to itself. It has to be appended to the folder's
    // own absolute list before it can be compared with what the desktop gives for the full path.
    CItemIDList joined(*list_);
    joined.appendList(*folder_->parseDisplayName(nullptr, test::stringOf(test::awkwardName + L".zq1")));
    EXPECT_TRUE(test::sameItem(joined, *expected));
    // The long-path form parses as the path itself, whether or not the shell reads the prefix.
    const P<CItemIDList> longForm = desktop->parseDisplayName(nullptr, test::stringOf(L"\\\\?\\" + file));
    // Compared by path and not by list: the test asks only that both forms lead to the same file.
    EXPECT_EQ(test::pathOfList(*longForm), file);
}

TEST_F(ShellFolderTest, NamesWhatItCannotParseAndTheShellsResult) {
    const P<CShellFolder> desktop = newObject<CShellFolder>(CItemIDList());
    const std::wstring missing = folderPath_ + L"\\missing.zq1";
    const struct {
        // Plain pointers are enough, since desktop and folder_ both outlive the table.
        CShellFolder* folder;
        std::wstring name;
    } cases[] = {
        {desktop.get(), missing},
        {desktop.get(), L"\\\\?\\" + missing},  // named as given, prefix and all
        {folder_.get(), L"missing.zq1"},
    };
    for (const auto& [folder, name] : cases) {
        const std::string message = errorOf([&] { folder->parseDisplayName(nullptr, test::stringOf(name)); });
        const std::string start =
            "Error obtaining ITEMIDLIST from path or name:" + toUtf8(test::stringOf(name)) + " result:";
        // The length of start is used to cut the number off below, so a message with another
        // beginning must stop the test here.
        ASSERT_EQ(message.substr(0, start.size()), start) << message;
        // The rest must be the number alone. A failure HRESULT has its top bit set and is negative
        // when read as signed: 0x80070002, for example, appears as -2147024894.
        const std::string number = message.substr(start.size());
        ASSERT_FALSE(number.empty());
        EXPECT_EQ(number[0], '-') << message;  // a failure HRESULT, as a signed number
        // The search starts at index 1, past the minus sign; npos means that nothing but digits
        // follows.
        EXPECT_EQ(number.find_first_not_of("0123456789", 1), std::string::npos) << message;
    }
}

TEST_F(ShellFolderTest, FindsSystemIconsForFilesAndFolders) {
    for (const std::wstring& name :
         {std::wstring(L"plain.zq1"), test::awkwardName + L".zq1", std::wstring(L"inner")}) {
        for (const bool open : {false, true}) {
            const P<IURI> icon = folder_->getIconURI(child(name), open);
            ASSERT_TRUE(icon) << toUtf8(test::stringOf(name));
            EXPECT_TRUE(icon->isScheme("winsysicon")) << test::textOf(icon);
            EXPECT_GE(parseInt(icon->getSchemeSpecificPart(), 10), 0) << test::textOf(icon);
        }
    }
    // The desktop's icon, from the shell's list of it and from the null list that stands for it.
    const P<CItemIDList> desktop = test::specialFolderList(CSIDL_DESKTOP);
    ASSERT_TRUE(desktop);
    // Both casts are needed to give the braced list a single element type, as a plain pointer and
    // nullptr have different types. The null pointer only marks the round in which a default-made
    // list is passed.
    for (const CItemIDList* list :
         {static_cast<const CItemIDList*>(desktop.get()), static_cast<const CItemIDList*>(nullptr)}) {
        const P<IURI> root = CShellFolder::getIconURIForItemIDList(list ? *list : CItemIDList(), false);
        ASSERT_TRUE(root) << (list ? "the empty list" : "the null list");
        EXPECT_TRUE(root->isScheme("winsysicon")) << test::textOf(root);
    }
}

TEST_F(ShellFolderTest, TellsWhereTheIconsOfFilesAndFoldersAre) {
    for (const std::wstring& name : {std::wstring(L"plain.zq1"), std::wstring(L"inner")}) {
        for (const bool open : {false, true}) {
            // Start values that show whether the call wrote its results. 0 would not do for the
            // index, because it is a valid one.
            String file = "unchanged";
            int index = 7777;
            ASSERT_TRUE(folder_->getIconLocation(child(name), open, file, index))
                << toUtf8(test::stringOf(name));
            // The location must name a file that exists, and the start value "unchanged" is not
            // expected to be one.
            EXPECT_NE(GetFileAttributesW(test::wideOf(file).c_str()), INVALID_FILE_ATTRIBUTES)
                << toUtf8(file);
            EXPECT_NE(index, 7777);
        }
    }
}

TEST_F(ShellFolderTest, GivesTypeNames) {
    // Both files end in .zq1, so the type name is found through the extension and class registered
    // in SetUp, and the awkward part of the second name must make no difference.
    EXPECT_EQ(toUtf8(folder_->getTypeName(child(L"plain.zq1"))), "Zel2 Shell Document");
    EXPECT_EQ(toUtf8(folder_->getTypeName(child(test::awkwardName + L".zq1"))), "Zel2 Shell Document");
}

}  // namespace
}  // namespace vora::win32
