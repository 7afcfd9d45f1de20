/*
 * Tests the file object of a shell item against real files and what Win32 reports of them. The
 * fixture binds a shell folder to a scratch directory, parses a path into a child item list and
 * builds the object under test from the two. Other tests move one object on to another item, use
 * the recycle bin as an item outside the file system, and query an object that has no item yet.
 * Size and times are loaded on first use and then kept, so the order of getters, writes and
 * deletions matters here.
 */
#include "vora/win32/shell/CShellFileObject.h"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "filetypes/iconFixtures.h"
#include "shellFixtures.h"
#include "shellitems/scratchFolder.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/system/IPathes.h"
#include "vora/text/IString.h"
#include "vora/uri/IURI.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/shell/shellIdURI.h"

namespace vora::win32 {
namespace {

using vora::test::toUtf8;

WIN32_FILE_ATTRIBUTE_DATA attributesOf(const std::wstring& path) {
    // Starts zeroed, so a path that cannot be read gives zero times instead of stray values.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data;
}

std::string pathOfURI(const P<IURI>& uri) {
    return toUtf8(IPathes::get()->uriToPath(uri.get(), IPathes::fileSchemeOnly));
}

template <class F>
std::string errorOf(F&& call) {
    // The read-only error has its own handler and prefix, so that a test can tell it from another
    // error with the same text. It must stay first, since handlers are tried in order and one for
    // a base class would take a derived error too. Exceptions of other types pass through and fail
    // the test.
    try {
        call();
    } catch (const CReadOnlyError& error) {
        return "read-only: " + toUtf8(error.getDescription());
    } catch (const CException& error) {
        return toUtf8(error.getDescription());
    }
    return "(no error)";
}

/// A folder with a file of an awkward name, a hidden read-only file and a folder, as children of a
/// shell folder over it.
class ShellFileObjectTest : public testing::Test {
protected:
    void SetUp() override {
        list_ = test::parsedList(scratch_.path());
        // A fatal failure in SetUp keeps the test body from running, so no test meets a folder_
        // that was never made.
        ASSERT_TRUE(list_);
        folder_ = newObject<CShellFolder>(*list_);
        // The archive bit has no counterpart in what getAttributes returns. It is set so that a
        // test can see whether setAttributes keeps a bit it was not given.
        SetFileAttributesW(locked_.c_str(),
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        // The extension's key points to the class key, and the class key holds the text that
        // getTypeName is expected to return for .zq1 files.
        extension_.set(L"", nullptr, L"zel2shell.Document");
        class_.set(L"", nullptr, L"Zel2 Shell Document");
    }

    // Cuts off the folder's path and the backslash after it, because the shell folder parses names
    // relative to itself. With a scratch path of 20 characters, substr starts at index 21, the
    // first character of the name. The path must lie below the scratch folder; the scratch path
    // itself would make substr throw.
    P<CItemIDList> child(const std::wstring& path) {
        return folder_->parseDisplayName(nullptr, test::stringOf(path.substr(scratch_.path().size() + 1)));
    }
    P<CShellFileObject> objectOf(const std::wstring& path) {
        return newObject<CShellFileObject>(folder_.get(), child(path).get());
    }

    // Members are initialised in the order they are declared, so scratch_ must stay ahead of the
    // files and the folder made in it.
    const test::ScratchFolder scratch_{"shellobject"};
    // Five characters here and three in locked.zq1 give the sizes 5 and 3, by which the tests tell
    // the two items apart.
    const std::wstring file_ = scratch_.write(test::awkwardName + L".zq1", "12345");
    const std::wstring locked_ = scratch_.write(L"locked.zq1", "abc");
    const std::wstring inner_ = scratch_.makeFolder(test::awkwardName);
    const test::ClassesKey extension_{L".zq1"};
    const test::ClassesKey class_{L"zel2shell.Document"};
    P<CItemIDList> list_;
    P<CShellFolder> folder_;
};

TEST_F(ShellFileObjectTest, DescribesAFile) {
    const P<CShellFileObject> file = objectOf(file_);
    EXPECT_EQ(file->getType(), IFileObject::typeFile);
    EXPECT_TRUE(file->isFile());
    EXPECT_FALSE(file->isFolder());
    EXPECT_FALSE(file->hasSubFolders());
    EXPECT_FALSE(file->isFileSystemAncestor());
    EXPECT_EQ(test::wideOf(file->getName()), test::awkwardName + L".zq1");
    EXPECT_EQ(file->getAttributes(), 0);
    // The name comes through the URI and back to the path unchanged.
    EXPECT_EQ(test::textOf(file->getURI()), test::textOf(test::fileURI(file_)));
    EXPECT_EQ(pathOfURI(file->getURI()), toUtf8(test::stringOf(file_)));

    const WIN32_FILE_ATTRIBUTE_DATA data = attributesOf(file_);
    EXPECT_EQ(file->getSize(), 5);
    // A FILETIME counts units of 100 nanoseconds and the object reports microseconds, so the
    // expected value is converted: ten units make one.
    EXPECT_EQ(file->getLastWriteTime(), fileTimeToMicroseconds(&data.ftLastWriteTime));
    EXPECT_EQ(file->getLastAccessTime(), fileTimeToMicroseconds(&data.ftLastAccessTime));
    EXPECT_EQ(file->getCreationTime(), fileTimeToMicroseconds(&data.ftCreationTime));
    EXPECT_EQ(toUtf8(file->getTypeName()), "Zel2 Shell Document");
    const P<IURI> icon = file->getIcon(false);
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isScheme("winsysicon")) << test::textOf(icon);
}

TEST_F(ShellFileObjectTest, DescribesAFolder) {
    const P<CShellFileObject> folder = objectOf(inner_);
    EXPECT_EQ(folder->getType(), IFileObject::typeFolder);
    EXPECT_TRUE(folder->isFolder());
    // The folder is empty, so true does not promise that a walk through it will find a subfolder.
    EXPECT_TRUE(folder->hasSubFolders());
    EXPECT_TRUE(folder->isFileSystemAncestor());
    EXPECT_EQ(test::wideOf(folder->getName()), test::awkwardName);
    // A folder's URI ends in a slash, so the expected one is made from the path with a backslash
    // added.
    EXPECT_EQ(test::textOf(folder->getURI()), test::textOf(test::fileURI(inner_ + L"\\")));
    EXPECT_TRUE(folder->getURI()->isDirectory());
    const WIN32_FILE_ATTRIBUTE_DATA data = attributesOf(inner_);
    EXPECT_EQ(folder->getLastWriteTime(), fileTimeToMicroseconds(&data.ftLastWriteTime));
    // What a directory's size is depends on the file system; the test only asks that it is known,
    // which rules out -1.
    EXPECT_GE(folder->getSize(), 0);
    for (const bool open : {false, true}) {
        const P<IURI> icon = folder->getIcon(open);
        ASSERT_TRUE(icon);
        EXPECT_TRUE(icon->isScheme("winsysicon")) << test::textOf(icon);
    }
}

TEST_F(ShellFileObjectTest, ChangesAttributesAndCreationTimeOnDisk) {
    const P<CShellFileObject> locked = objectOf(locked_);
    EXPECT_EQ(locked->getAttributes(), IFileObject::attributeHidden | IFileObject::attributeReadOnly);

    locked->setAttributes(IFileObject::attributeHidden);
    EXPECT_EQ(locked->getAttributes(), IFileObject::attributeHidden);
    // Only the read-only bit goes. On disk 0x23 (read-only, hidden, archive) becomes 0x22, and
    // setAttributes(0) below leaves 0x20.
    EXPECT_EQ(GetFileAttributesW(locked_.c_str()), DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});
    locked->setAttributes(0);
    EXPECT_EQ(locked->getAttributes(), 0);
    EXPECT_EQ(GetFileAttributesW(locked_.c_str()), DWORD{FILE_ATTRIBUTE_ARCHIVE});

    // The creation time goes to the file (Wine keeps none, so only the failure shows it there) and,
    // once the times are loaded, into the object.
    const std::int64_t moment = std::int64_t{3'800'000'000} * 1'000'000;
    // More than a check: this call loads the times, and without it the comparison with moment
    // would not test the value kept in the object.
    EXPECT_GT(locked->getCreationTime(), 0);
    locked->setCreationTime(moment);
    EXPECT_EQ(locked->getCreationTime(), moment);
    SetFileAttributesW(locked_.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(DeleteFileW(locked_.c_str()));
    EXPECT_THROW(locked->setCreationTime(0), CFileNotFoundError);
    EXPECT_THROW(locked->setAttributes(0), CFileNotFoundError);
    // The failed writes leave the value in the object as it was.
    EXPECT_EQ(locked->getCreationTime(), moment);
}

TEST_F(ShellFileObjectTest, FollowsSetItemToTheNextItem) {
    const P<CShellFileObject> object = objectOf(file_);
    EXPECT_EQ(object->getSize(), 5);
    EXPECT_TRUE(object->setItem(folder_.get(), *child(locked_)));
    EXPECT_EQ(object->getSize(), 3);  // loaded anew, not the size of the item before
    EXPECT_EQ(test::textOf(object->getURI()), test::textOf(test::fileURI(locked_)));

    // Once loaded, the values stay; loaded after the file went, they are not known.
    ASSERT_TRUE(DeleteFileW(file_.c_str()));
    EXPECT_EQ(object->getSize(), 3);
    const P<CShellFileObject> vanished = newObject<CShellFileObject>(nullptr, nullptr);
    // No getter is called between setItem and the deletion, so the first load comes too late and
    // finds no file.
    ASSERT_TRUE(vanished->setItem(folder_.get(), *child(locked_)));
    // DeleteFileW refuses a read-only file, and locked_ still has that bit from SetUp.
    SetFileAttributesW(locked_.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(DeleteFileW(locked_.c_str()));
    EXPECT_EQ(vanished->getSize(), -1);
    EXPECT_EQ(vanished->getLastWriteTime(), -1);
    EXPECT_EQ(vanished->getCreationTime(), -1);
}

TEST(ShellFileObject, DescribesVirtualItemsByTheirShellIds) {
    // The recycle bin is a child of the desktop outside the file system.
    const P<CItemIDList> bin = test::specialFolderList(CSIDL_BITBUCKET);
    ASSERT_TRUE(bin);
    // A default-made list stands for the desktop. The bin lies directly below it, so its absolute
    // list also serves as its child list here.
    const P<CShellFolder> desktop = newObject<CShellFolder>(CItemIDList());
    const P<CShellFileObject> object = newObject<CShellFileObject>(desktop.get(), bin.get());
    EXPECT_EQ(object->getType(), IFileObject::typeFolder);
    const std::string uri = test::textOf(itemIDListToURI(bin.get(), true));
    EXPECT_EQ(test::textOf(object->getURI()), uri);
    EXPECT_FALSE(object->getName()->isEmpty());
    EXPECT_EQ(object->getSize(), -1);
    EXPECT_EQ(object->getLastWriteTime(), -1);
    // The message names the object by its URI, so the expected text is built from the URI compared
    // above.
    const std::string readOnly = "read-only: The object " + uri + " is read-only and cannot be changed.";
    EXPECT_EQ(errorOf([&] { object->setAttributes(0); }), readOnly);
    EXPECT_EQ(errorOf([&] { object->setCreationTime(0); }), readOnly);
}

TEST(ShellFileObject, DescribesNothingBeforeItsFirstItem) {
    const P<CShellFileObject> object = newObject<CShellFileObject>(nullptr, nullptr);
    // -1 is neither typeFile nor typeFolder, which is why both isFile and isFolder are false.
    EXPECT_EQ(object->getType(), -1);
    EXPECT_FALSE(object->isFile());
    EXPECT_FALSE(object->isFolder());
    EXPECT_FALSE(object->getURI());
    EXPECT_FALSE(object->getIcon(false));
    EXPECT_TRUE(object->getTypeName()->isNull());
    EXPECT_EQ(object->getSize(), -1);
    // With no item there is nothing to write to, and the setter reports that instead of returning
    // quietly.
    EXPECT_THROW(object->setAttributes(0), CReadOnlyError);
}

}  // namespace
}  // namespace vora::win32
