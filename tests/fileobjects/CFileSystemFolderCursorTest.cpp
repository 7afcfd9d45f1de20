/*
 * Checks the Win32 folder cursor against real folders on disk. Each test builds a Tree or a bare
 * TempFolder and opens a cursor on a URI. Where a whole listing is compared, walk drains the
 * cursor into a vector sorted by name, so that no expectation rests on the order in which the
 * system lists entries, and namesOf and namesListed reduce such a list to names. The tests of the
 * setters, the icons and the sub-folder cursors step the cursor themselves, because they need it
 * while it stands on an entry.
 */
#include "vora/win32/files/CFileSystemFolderCursor.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/tempFolder.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/system/IPathes.h"
#include "vora/text/IString.h"
#include "vora/uri/CURI.h"
#include "vora/win32/shell/shellItems.h"

namespace vora::win32 {
namespace {

using test::fileURI;
using test::TempFolder;
using test::toUtf8;
using test::wideOf;

const String none(nullStringTag);

/// What a cursor says of one entry.
struct Entry {
    std::wstring name;
    bool folder;
    std::int64_t size;
    int attributes;
    P<IURI> uri;
    // Compares code units, not a locale's order. In Tree, the name ending in " dir" thus sorts
    // before the one ending in ".txt", since a space (0x20) is less than a dot (0x2E), and the
    // lists expected below are written in that order.
    bool operator<(const Entry& other) const { return name < other.name; }
};

/// Every entry the cursor lists, sorted by name; afterwards next has said false twice.
std::vector<Entry> walk(IFileObjectCursor& cursor) {
    std::vector<Entry> entries;
    while (cursor.next()) {
        entries.push_back({wideOf(cursor.getName()), cursor.isFolder(), cursor.getSize(),
                           cursor.getAttributes(), cursor.getURI()});
        EXPECT_EQ(cursor.getType(), cursor.isFolder() ? IFileObject::typeFolder : IFileObject::typeFile);
        EXPECT_NE(cursor.isFile(), cursor.isFolder());
        // The folder in Tree holds one file and no folder, yet true is expected of it: the answer
        // follows from the entry being a folder, not from a look inside.
        EXPECT_EQ(cursor.hasSubFolders(), cursor.isFolder());
        EXPECT_EQ(cursor.isFileSystemAncestor(), cursor.isFolder());
        EXPECT_TRUE(cursor.getTypeName()->isNull());
    }
    EXPECT_FALSE(cursor.next()) << "after the end";
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<std::wstring> namesOf(const std::vector<Entry>& entries) {
    std::vector<std::wstring> names;
    for (const Entry& entry : entries) names.push_back(entry.name);
    return names;
}

// Opens a new cursor for each call, because a cursor runs forward once and walk leaves it at its
// end.
std::vector<std::wstring> namesListed(IURI* folder, const String& pattern) {
    CFileSystemFolderCursor cursor(folder, pattern);
    return namesOf(walk(cursor));
}

/// The sub-folder of Tree, named so that its URI must quote it.
const std::wstring subName = test::awkwardName + L" dir";

/// A folder with two files, one of them hidden and read-only, and a folder with one file.
class Tree {
public:
    Tree() {
        folder.write(L"a.txt", "abc");
        hidden = folder.write(test::awkwardName + L".txt", "hidden");
        // Comes after the write, since a read-only file could no longer be opened for writing.
        SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
        sub = folder.makeFolder(subName);
        folder.write(subName + L"\\inner.log", "inner");
    }
    TempFolder folder{"cursor"};
    std::wstring hidden;
    std::wstring sub;
};

TEST(FileSystemFolderCursor, AnEmptyFolderHasNoEntriesNotEvenItsDotFolders) {
    const TempFolder folder("cursor");
    CFileSystemFolderCursor cursor(folder.uri().get(), none);
    // The Win32 find functions report "." and ".." for an ordinary folder even when it is empty,
    // so the very first next() has to pass over both and say false.
    EXPECT_FALSE(cursor.next());
    EXPECT_FALSE(cursor.next());
}

TEST(FileSystemFolderCursor, ListsEachEntryOnceWithItsFindData) {
    const Tree tree;
    const P<IURI> folderURI = tree.folder.uri();
    CFileSystemFolderCursor cursor(folderURI.get(), none);
    const std::vector<Entry> entries = walk(cursor);
    ASSERT_EQ(entries.size(), 3u);

    const std::wstring hiddenName = test::awkwardName + L".txt";
    // Sizes are the lengths of what Tree wrote: "hidden" is 6 bytes and "abc" is 3. The folder's
    // path ends in a backslash because the URI built from it must end in a slash.
    const struct {
        std::wstring name;
        bool folder;
        std::int64_t size;
        int attributes;
        std::wstring path;
    } expected[] = {
        {hiddenName, false, 6, IFileObject::attributeHidden | IFileObject::attributeReadOnly, tree.hidden},
        {L"a.txt", false, 3, 0, tree.folder.pathOf(L"a.txt")},
        {subName, true, 0, 0, tree.sub + L"\\"},
    };
    for (const auto& want : expected) {
        const auto found =
            std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == want.name; });
        ASSERT_NE(found, entries.end()) << toUtf8(String(want.name.c_str()));
        const std::string what = toUtf8(String(want.name.c_str()));
        EXPECT_EQ(found->folder, want.folder) << what;
        if (!want.folder) {
            EXPECT_EQ(found->size, want.size) << what;
        }
        // The folder carries the directory bit on disk but is expected to give 0, so getAttributes
        // passes on the interface's own flags and not the raw Win32 value.
        EXPECT_EQ(found->attributes, want.attributes) << what;
        // The entry's URI lies inside the folder; only a folder's ends with "/".
        EXPECT_TRUE(found->uri->equals(fileURI(want.path).get()))
            << what << ": " << toUtf8(found->uri->toString());
        EXPECT_EQ(found->uri->isDirectory(), want.folder) << what;
        EXPECT_TRUE(IPathes::get()->isSubPath(found->uri.get(), folderURI.get())) << what;
        EXPECT_EQ(wideOf(IPathes::get()->uriToPath(found->uri.get(), IPathes::fileSchemeOnly)), want.path)
            << what;
    }
}

TEST(FileSystemFolderCursor, APatternListsOnlyTheEntriesThatMatch) {
    const Tree tree;
    const P<IURI> uri = tree.folder.uri();
    const std::vector<std::wstring> all = {subName, test::awkwardName + L".txt", L"a.txt"};
    EXPECT_EQ(namesListed(uri.get(), none), all);
    EXPECT_EQ(namesListed(uri.get(), ""), all);
    EXPECT_EQ(namesListed(uri.get(), "*.txt"),
              std::vector<std::wstring>({test::awkwardName + L".txt", L"a.txt"}));
    EXPECT_EQ(namesListed(uri.get(), "?.txt"), std::vector<std::wstring>({L"a.txt"}));
    EXPECT_EQ(namesListed(uri.get(), "*.none"), std::vector<std::wstring>());
}

TEST(FileSystemFolderCursor, AFolderURIWithOrWithoutItsSlashHoldsTheSameEntries) {
    const Tree tree;
    const P<IURI> withSlash = fileURI(tree.sub + L"\\");
    const P<IURI> withoutSlash = fileURI(tree.sub);
    // Guards the test itself: if fileURI added the slash, both rounds would check the same
    // spelling.
    ASSERT_FALSE(withoutSlash->isDirectory());
    for (IURI* folder : {withSlash.get(), withoutSlash.get()}) {
        CFileSystemFolderCursor cursor(folder, none);
        const std::vector<Entry> entries = walk(cursor);
        ASSERT_EQ(namesOf(entries), std::vector<std::wstring>({L"inner.log"})) << toUtf8(folder->toString());
        // Ordinary relative resolution replaces the last segment of a base that has no slash,
        // which would put inner.log beside the sub-folder instead of in it.
        EXPECT_TRUE(entries[0].uri->equals(fileURI(tree.sub + L"\\inner.log").get()))
            << toUtf8(entries[0].uri->toString());
    }
}

TEST(FileSystemFolderCursor, WhatCannotBeListedHasNoEntries) {
    const TempFolder folder("cursor");
    const P<IURI> cases[] = {
        folder.uriOf(L"missing\\"),
        folder.uriOf(L"missing\\deeper\\"),
        // No path at all: never the current drive's root.
        newObject<CURI>(String("registry:/HKCU/Software/")),
        newObject<CURI>(),
    };
    for (const P<IURI>& uri : cases) {
        // Neither the constructor nor next() may throw here: a folder that cannot be listed looks
        // the same as an empty one.
        CFileSystemFolderCursor cursor(uri.get(), none);
        EXPECT_FALSE(cursor.next()) << toUtf8(uri->toString());
        EXPECT_FALSE(cursor.next()) << toUtf8(uri->toString());
    }
}

TEST(FileSystemFolderCursor, OpensACursorOverASubFolderAndRefusesAFile) {
    const Tree tree;
    const P<CFileSystemFolderCursor> cursor = CFileSystemFolderCursor::create(tree.folder.uri().get());
    int folders = 0;
    int files = 0;
    while (cursor->next()) {
        if (cursor->isFolder()) {
            ++folders;
            // The inner cursor is walked to its end while the outer one stands on its entry; the
            // counts after the loop show that the outer one goes on undisturbed.
            const P<IFileObjectCursor> inner = cursor->openFolderCursor();
            ASSERT_TRUE(inner);
            EXPECT_EQ(namesOf(walk(*inner)), std::vector<std::wstring>({L"inner.log"}));
        } else {
            ++files;
            try {
                cursor->openFolderCursor();
                ADD_FAILURE() << "a cursor over a file";
            } catch (const CError& error) {
                EXPECT_EQ(toUtf8(error.getDescription()), "The file object is not a folder.");
                EXPECT_EQ(toUtf8(error.getTitle()), "Error");
            }
        }
    }
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(files, 2);
}

TEST(FileSystemFolderCursor, TheSettersChangeTheCurrentEntryOnDisk) {
    const Tree tree;
    // Counts microseconds from 1900-01-01: 2,208,988,800 seconds up to 1970 plus
    // 981,173,106.789123 more. A Windows file time has steps of 100 ns, so it can hold the value
    // exactly and the check below can ask for equality.
    constexpr std::int64_t moment = 3190161906789123;  // 2001-02-03 04:05:06.789123 UTC
    CFileSystemFolderCursor cursor(tree.folder.uri().get(), none);
    while (cursor.next()) {
        const std::wstring path =
            wideOf(IPathes::get()->uriToPath(cursor.getURI().get(), IPathes::fileSchemeOnly));
        const std::string what = toUtf8(cursor.getName());
        // Exclusive or turns both flags over: the hidden, read-only file ends with neither, and
        // a.txt and the folder end with both.
        const int flipped =
            cursor.getAttributes() ^ (IFileObject::attributeHidden | IFileObject::attributeReadOnly);
        cursor.setAttributes(flipped);
        EXPECT_EQ(cursor.getAttributes(), flipped) << what;
        const DWORD onDisk = GetFileAttributesW(path.c_str());
        EXPECT_EQ((onDisk & FILE_ATTRIBUTE_HIDDEN) != 0, (flipped & IFileObject::attributeHidden) != 0)
            << what;
        // Wine keeps no read-only state for folders; Windows does.
        if (cursor.isFile()) {
            EXPECT_EQ((onDisk & FILE_ATTRIBUTE_READONLY) != 0,
                      (flipped & IFileObject::attributeReadOnly) != 0)
                << what;
        }
        EXPECT_EQ((onDisk & FILE_ATTRIBUTE_DIRECTORY) != 0, cursor.isFolder()) << what;

        // By now a.txt has become read-only, so this also requires that the time of a read-only
        // file can be set.
        cursor.setCreationTime(moment);
        EXPECT_EQ(cursor.getCreationTime(), moment) << what;
    }
}

TEST(FileSystemFolderCursor, EachEntryHasItsOwnIcon) {
    const TempFolder folder("cursor");
    folder.write(L"a.txt", "");
    folder.makeFolder(L"sub");
    CFileSystemFolderCursor cursor(folder.uri().get(), none);
    std::vector<P<IURI>> icons;
    while (cursor.next()) {
        const std::string what = toUtf8(cursor.getName());
        const P<IURI> icon = cursor.getIcon(false);
        ASSERT_TRUE(icon) << what;
        EXPECT_TRUE(icon->equals(getShellIconURI(cursor.getURI().get(), false).get()))
            << what << ": " << toUtf8(icon->toString());
        EXPECT_TRUE(cursor.getIcon(true)->equals(getShellIconURI(cursor.getURI().get(), true).get())) << what;
        // icon still holds the first URI, so its address cannot have been reused, and unequal
        // pointers do mean two objects.
        EXPECT_NE(cursor.getIcon(false).get(), icon.get()) << what << ": a URI of its own for each caller";
        icons.push_back(icon);
    }
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_FALSE(icons[0]->equals(icons[1].get()))
        << "a file and a folder look alike: the fixture shows nothing";
}

}  // namespace
}  // namespace vora::win32
