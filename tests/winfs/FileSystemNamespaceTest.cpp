/*
 * Tests the browsing side of CFileSystem: volumes and their identifiers, the chain of folders
 * above a folder, cursors over a folder, and file objects. Most tests make files in a
 * ScratchFolder and name them by a "file" URI, by a "shellid" URI built from the shell's item
 * list, or by both, and expect matching answers. The helper texts drains an enumeration into UTF-8
 * strings so that whole lists can be compared.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scratch.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/files/IFileObject.h"
#include "vora/files/IFileObjectCursor.h"
#include "vora/files/IFileSystemVolume.h"
#include "vora/system/IPathes.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/values/IEnum.h"
#include "vora/win32/files/CFileSystemVolume.h"
#include "vora/win32/shell/CItemIDList.h"
#include "vora/win32/shell/shellIdURI.h"
#include "vora/win32/shell/shellItems.h"
#include "vora/win32/system/CFileSystem.h"

// The file system's volumes, folders and file objects, over the machine's own drives and folders
// that the tests make.
namespace vora::win32 {
namespace {

// A null enumeration reads as an empty list. An element of another type becomes a marker text, so
// the comparison fails with something to read.
std::vector<std::string> texts(const P<IConstEnum>& items) {
    std::vector<std::string> result;
    while (items && items->hasMoreElements()) {
        // Holds the element while the plain pointers from the casts below are in use.
        const PC<IBase> item = items->nextElement();
        if (const auto* text = dynamic_cast<const IString*>(item.get())) {
            result.push_back(vora::test::toUtf8(text));
        } else if (const auto* uri = dynamic_cast<const IURI*>(item.get())) {
            result.push_back(vora::test::toUtf8(uri->toString()));
        } else {
            result.push_back("<neither text nor URI>");
        }
    }
    return result;
}

std::string text(const String& string) {
    return vora::test::toUtf8(string);
}

class FileSystemNamespace : public ::testing::Test {
protected:
    const P<CFileSystem> fileSystem = newObject<CFileSystem>();
};

TEST_F(FileSystemNamespace, ListsTheVolumesOfLocalFilesOnly) {
    // A null string sets no scheme filter, so this is the full list that the filtered calls are
    // measured against.
    const std::vector<std::string> all = texts(fileSystem->getVolumes(String(nullStringTag)));
    ASSERT_FALSE(all.empty());
    // rfind with position 0 can match at the start alone, which makes it a test for the prefix.
    for (const std::string& id : all) EXPECT_EQ(id.rfind("osfs:", 0), 0u) << id;
    EXPECT_EQ(texts(fileSystem->getVolumes("file")), all);
    // Schemes are compared with case, so "FILE" matches no volume.
    EXPECT_TRUE(texts(fileSystem->getVolumes("FILE")).empty());
    EXPECT_TRUE(texts(fileSystem->getVolumes("shellid")).empty());

    // An identifier makes the volume it came from.
    EXPECT_EQ(text(fileSystem->getVolumeByID(all.front().c_str())->getID()), all.front());
}

TEST_F(FileSystemNamespace, RefusesForeignVolumeIdentifiers) {
    try {
        // The prefix differs from a valid "osfs:" in case alone, and the message has to repeat the
        // identifier as it was given.
        fileSystem->getVolumeByID("OSFS:C:\\");
        ADD_FAILURE() << "no error";
    } catch (const CInvalidVolumeIDError& error) {
        EXPECT_EQ(text(error.getDescription()), "Invalid volume id: OSFS:C:\\");
    }
}

TEST_F(FileSystemNamespace, FindsTheVolumeOfAFile) {
    const test::ScratchFolder folder("volume");
    const P<IURI> file = test::fileURI(folder.write(L"a.txt", "a"));
    const P<IFileSystemVolume> volume = fileSystem->getVolume(file.get());
    ASSERT_TRUE(volume);
    const P<IFileSystemVolume> drive = fileSystem->getVolume(test::fileURI(L"C:\\").get());
    // Holds when the scratch folder lies on drive C:. The identifiers are compared, not the
    // objects, since two calls may make two objects.
    EXPECT_EQ(text(volume->getID()), text(drive->getID()));
    EXPECT_GT(fileSystem->getAvailableSpace(file.get()), 0);
}

TEST_F(FileSystemNamespace, ToldFromThePathAloneAVolumeIsAServerShareOrADrive) {
    // The answer comes from the text of the path, so neither server nor drive has to exist. It
    // ends in a backslash even where the path has none, and "d:" keeps its small letter.
    const struct {
        const wchar_t* path;
        const wchar_t* mountPoint;
    } cases[] = {
        {L"\\\\server\\share\\dir\\f", L"\\\\server\\share\\"},
        {L"\\\\server\\share", L"\\\\server\\share\\"},
        {L"\\\\server", L"\\\\server\\"},
        {L"D:\\dir\\f", L"D:\\"},
        {L"d:", L"d:\\"},
    };
    for (const auto& [path, mountPoint] : cases) {
        EXPECT_EQ(text(CFileSystem::mountPointOfPath(stringFromWChar(path, -1))),
                  text(stringFromWChar(mountPoint, -1)));
    }
    // These name neither a server nor a drive: one is relative, one is empty, and one is rooted on
    // whichever drive is current.
    for (const wchar_t* path : {L"relative\\f", L"", L"\\rooted"})
        EXPECT_THROW(CFileSystem::mountPointOfPath(stringFromWChar(path, -1)), CURITypeNotSupportedError);
}

TEST_F(FileSystemNamespace, HasTheDesktopAsItsOnlySpecialFolder) {
    EXPECT_EQ(texts(fileSystem->getSpecialFolders()), std::vector<std::string>{"shellid:/"});
}

TEST_F(FileSystemNamespace, LeadsFromTheDesktopDownToAFolder) {
    const test::ScratchFolder folder("chain");
    const std::wstring inner = folder.makeFolder(L"inner 50%");
    const P<CItemIDList> list = itemIDListFromPath(stringFromWChar(inner.c_str(), -1));
    int items = 0;
    // Counts the items that lead from the desktop to the folder. The desktop is the root and has
    // no item itself, so a list of 5 items means a chain of 6 folders.
    for (const SHITEMID* item = list->getFirstItem(); item; item = CItemIDList::getNextItem(item)) ++items;

    // The chain ends in this form whichever kind of URI it was asked for with.
    const std::string folderForm = text(test::folderURI(inner)->toString());
    const P<IURI> shellForm = itemIDListToURI(list.get(), true);
    for (const P<IURI>& uri : {test::fileURI(inner), shellForm}) {
        const std::vector<std::string> chain = texts(fileSystem->getFolderChain(uri.get()));
        ASSERT_EQ(chain.size(), static_cast<std::size_t>(items) + 1) << text(uri->toString());
        EXPECT_EQ(chain.front(), "shellid:/");
        EXPECT_EQ(chain.back(), folderForm);
    }
    EXPECT_THROW(fileSystem->getFolderChain(newObject<CURI>("registry:/HKEY_CURRENT_USER").get()),
                 CURITypeNotSupportedError);
}

TEST_F(FileSystemNamespace, WalksAFolderByEitherKindOfURI) {
    const test::ScratchFolder folder("cursor");
    folder.write(L"a.txt", "a");
    folder.write(L"b.bin", "b");
    folder.makeFolder(L"c");
    const P<IURI> folderForm = test::folderURI(folder.path());
    const P<IURI> shellForm =
        itemIDListToURI(itemIDListFromPath(stringFromWChar(folder.path().c_str(), -1)).get(), true);
    for (const P<IURI>& uri : {folderForm, shellForm}) {
        // A set, because the order in which a cursor gives the names is not part of the test. The
        // pattern has to leave out both b.bin and the folder c.
        std::set<std::string> names;
        const P<IFileObjectCursor> cursor = fileSystem->createFolderCursor(uri.get(), "*.txt");
        while (cursor->next()) names.insert(text(cursor->getName()));
        EXPECT_EQ(names, std::set<std::string>{"a.txt"}) << text(uri->toString());
    }
    std::set<std::string> shown;
    const P<IFileObjectCursor> shell = fileSystem->createShellFolderCursor(shellForm.get());
    while (shell->next()) shown.insert(text(shell->getName()));
    // Looks for the folder alone, since the shell may show file names without their extensions.
    EXPECT_EQ(shown.count("c"), 1u);
}

TEST_F(FileSystemNamespace, MakesTheFileObjectOfEitherKindOfURI) {
    const test::ScratchFolder folder("object");
    const std::wstring path = folder.write(L"named 50%.txt", "12345");
    const P<IFileObject> local = fileSystem->getFileObject(test::fileURI(path).get());
    EXPECT_TRUE(local->isFile());
    EXPECT_EQ(local->getSize(), 5);

    const P<IURI> shellForm =
        itemIDListToURI(itemIDListFromPath(stringFromWChar(path.c_str(), -1)).get(), false);
    const P<IFileObject> item = fileSystem->getFileObject(shellForm.get());
    // Compares the start of the name because the shell can hide ".txt". The percent sign shows
    // that the name came through the URI's escaping unharmed.
    EXPECT_EQ(text(item->getName()).rfind("named 50%", 0), 0u) << text(item->getName());

    const P<IFileObject> desktop = fileSystem->getFileObject(newObject<CURI>("shellid:/").get());
    EXPECT_TRUE(desktop->isFolder());

    // A missing file is reported when the object is made, not at a later question to it.
    EXPECT_THROW(fileSystem->getFileObject(test::fileURI(folder.pathOf(L"missing.txt")).get()),
                 CFileNotFoundError);
}

}  // namespace
}  // namespace vora::win32
