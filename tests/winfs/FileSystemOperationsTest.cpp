/*
 * Tests copying, deleting, recycling, moving and creating folders on real files below a
 * ScratchFolder. A test lays out files, makes the call with URIs, and then looks at names and
 * contents on the disk, not just at the result. failureOf turns an expected exception into its
 * text, which is compared with one built from the system's own message, so the display language of
 * Windows does not matter. ScriptedProgress plays the listener of a copy, and namesIn shows
 * whether temporary files were left. Long paths are set up and read through longForm, writeLong
 * and readLong.
 */
#include <windows.h>

#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scratch.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/files/IFileSystemManager.h"
#include "vora/files/IProgressListener.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/system/CFileSystem.h"

namespace vora::win32 {
namespace {

using test::exists;
using test::fileURI;
using test::folderURI;
using test::readFile;
using test::ScratchFolder;

std::string utf8(const std::wstring& text) {
    return vora::test::toUtf8(stringFromWChar(text.c_str(), -1));
}

std::string uriText(const P<IURI>& uri) {
    return vora::test::toUtf8(uri->toString());
}

std::string systemText(DWORD code) {
    return vora::test::toUtf8(getErrorText(code));
}

/// The description of the error of type E that the call threw; "<no error>" when it threw none.
template <class E, class F>
std::string failureOf(F&& call) {
    // Catches E and what derives from it. Any other exception goes on to the test framework and
    // fails the test, so a wrong error type cannot pass as a wrong text.
    try {
        call();
    } catch (const E& error) {
        return vora::test::toUtf8(error.getDescription());
    }
    return "<no error>";
}

/// The names in a folder, to show that an operation left nothing behind.
std::vector<std::wstring> namesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    // A folder that cannot be searched gives the same empty list as an empty one, so the callers
    // compare with a list or count that is not empty.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &entry));
    // Search handles are closed with FindClose, not CloseHandle. One left open could get in the
    // way of deleting the folder later.
    FindClose(search);
    return names;
}

/// Answers each call as the script says and keeps what it was told.
class ScriptedProgress final : public CObject, public virtual IProgressListener {
public:
    // The script gets the number of the call, counted from 1 because the call is recorded before
    // it is asked. Returning false asks the copy to stop.
    explicit ScriptedProgress(std::function<bool(int call)> answer) : answer_(std::move(answer)) {}

    bool onProgress(std::int64_t done, std::int64_t total) override {
        calls.emplace_back(done, total);
        return answer_(static_cast<int>(calls.size()));
    }
    bool onFileProgress(const String&, std::int64_t, std::int64_t) override {
        ADD_FAILURE() << "a copy of one file reports no file progress";
        return true;
    }

    std::vector<std::pair<std::int64_t, std::int64_t>> calls;

private:
    std::function<bool(int)> answer_;
};

// The framework builds a new fixture for each test. The counts made with namesIn rely on the
// folder holding nothing but what the test itself put there.
class FileSystemOperations : public ::testing::Test {
protected:
    const P<CFileSystem> fileSystem = newObject<CFileSystem>();
    const ScratchFolder folder{"winfs"};
};

// Copying

TEST_F(FileSystemOperations, CopiesAFileWithOrWithoutAListener) {
    const std::string bytes(300000, 'c');
    // The space, the percent sign and the "#" have to be escaped in a URI: a bare "#" would begin
    // a fragment and cut the name short.
    const std::wstring source = folder.write(L"source 50% #1.bin", bytes);
    const P<ScriptedProgress> progress = newObject<ScriptedProgress>([](int) { return true; });
    // The casts give both elements one type, without which the list's type could not be deduced.
    for (IProgressListener* listener :
         {static_cast<IProgressListener*>(nullptr), static_cast<IProgressListener*>(progress.get())}) {
        const std::wstring target = folder.pathOf(listener ? L"with.bin" : L"without.bin");
        fileSystem->copyFile(fileURI(source).get(), fileURI(target).get(), false, listener);
        // Compares inside EXPECT_TRUE so that a failure does not print 300000 characters.
        EXPECT_TRUE(readFile(target) == bytes) << utf8(target);
    }
}

/// Whether the system's copy calls its progress routine at all.
bool systemReportsProgress(const ScratchFolder& folder) {
    const P<CFileSystem> fileSystem = newObject<CFileSystem>();
    const P<ScriptedProgress> progress = newObject<ScriptedProgress>([](int) { return true; });
    const std::wstring source = folder.write(L"probe.txt", "probe");
    const std::wstring target = folder.pathOf(L"probe copy.txt");
    fileSystem->copyFile(fileURI(source).get(), fileURI(target).get(), false, progress.get());
    // Both probe files have to go again, since tests that call this count the names in the same
    // folder afterwards.
    DeleteFileW(source.c_str());
    DeleteFileW(target.c_str());
    return !progress->calls.empty();
}

constexpr const char* noProgress = "the system's copy calls no progress routine";

TEST_F(FileSystemOperations, ReportsTheProgressOfACopy) {
    if (!systemReportsProgress(folder)) GTEST_SKIP() << noProgress;
    const std::wstring source = folder.write(L"source.bin", std::string(300000, 'c'));
    const P<ScriptedProgress> progress = newObject<ScriptedProgress>([](int) { return true; });
    fileSystem->copyFile(fileURI(source).get(), fileURI(folder.pathOf(L"copy.bin")).get(), false,
                         progress.get());
    ASSERT_FALSE(progress->calls.empty());
    // How many calls come, and in what steps, is up to the system. Fixed are the total, the upper
    // bound and the last call, which has to report the full size.
    for (const auto& [done, total] : progress->calls) {
        EXPECT_EQ(total, 300000);
        EXPECT_LE(done, total);
    }
    EXPECT_EQ(progress->calls.back().first, 300000);
}

TEST_F(FileSystemOperations, ReplacesAnExistingFileOnlyWhenAskedTo) {
    const std::wstring source = folder.write(L"new.txt", "new");
    const std::wstring target = folder.write(L"old.txt", "old");
    const std::string refused = "Error copying file '" + uriText(fileURI(source)) + "' to '" +
                                uriText(fileURI(target)) + "' (" + systemText(ERROR_FILE_EXISTS) + ").";
    for (const bool withListener : {false, true}) {
        const P<ScriptedProgress> progress = newObject<ScriptedProgress>([](int) { return true; });
        IProgressListener* const listener = withListener ? progress.get() : nullptr;
        // Puts the old content back, because the round before ended with the target replaced by
        // "new".
        folder.write(L"old.txt", "old");
        EXPECT_EQ(failureOf<CFileError>([&] {
                      fileSystem->copyFile(fileURI(source).get(), fileURI(target).get(), false, listener);
                  }),
                  refused);
        EXPECT_EQ(readFile(target), "old");

        fileSystem->copyFile(fileURI(source).get(), fileURI(target).get(), true, listener);
        EXPECT_EQ(readFile(target), "new") << withListener;
        // new.txt and old.txt make the two; a third name would be a temporary file of the copy.
        EXPECT_EQ(namesIn(folder.path()).size(), 2u) << "nothing is left beside the copy";
    }
}

TEST_F(FileSystemOperations, ReportsFailedCopiesWithTheSystemText) {
    const std::wstring present = folder.write(L"present.txt", "p");
    // The two codes tell a missing source file from a missing folder on the target's side.
    // Overwriting is allowed in the call, so an existing target cannot be the cause of the
    // failure.
    const struct {
        std::wstring source;
        std::wstring target;
        DWORD code;
    } cases[] = {
        {folder.pathOf(L"missing.txt"), folder.pathOf(L"copy.txt"), ERROR_FILE_NOT_FOUND},
        {present, folder.pathOf(L"no such folder\\copy.txt"), ERROR_PATH_NOT_FOUND},
    };
    for (const auto& [source, target, code] : cases) {
        const std::string expected = "Error copying file '" + uriText(fileURI(source)) + "' to '" +
                                     uriText(fileURI(target)) + "' (" + systemText(code) + ").";
        EXPECT_EQ(failureOf<CFileError>([&] {
                      fileSystem->copyFile(fileURI(source).get(), fileURI(target).get(), true, nullptr);
                  }),
                  expected);
        EXPECT_FALSE(exists(target));
    }
}

TEST_F(FileSystemOperations, AStoppedCopyLeavesTheTargetAsItWas) {
    if (!systemReportsProgress(folder)) GTEST_SKIP() << noProgress;
    const std::wstring source = folder.write(L"source.bin", std::string(1000, 's'));
    const std::wstring fresh = folder.pathOf(L"fresh.bin");
    const std::wstring existing = folder.write(L"existing.bin", "old");
    const P<ScriptedProgress> stop = newObject<ScriptedProgress>([](int) { return false; });

    // Stopping is no error: the call returns normally although nothing was copied.
    fileSystem->copyFile(fileURI(source).get(), fileURI(fresh).get(), false, stop.get());
    // After the first refusal the listener is not asked again. This has to be checked before the
    // second copy, which adds to the same list.
    EXPECT_EQ(stop->calls.size(), 1u);
    EXPECT_FALSE(exists(fresh));

    fileSystem->copyFile(fileURI(source).get(), fileURI(existing).get(), true, stop.get());
    EXPECT_EQ(readFile(existing), "old");
    // The two are source.bin and existing.bin. The target is still whole because the copy was
    // stopped before it took the target's place.
    EXPECT_EQ(namesIn(folder.path()).size(), 2u) << "no partial copy is left";
}

TEST_F(FileSystemOperations, PassesOnWhatTheListenerThrows) {
    if (!systemReportsProgress(folder)) GTEST_SKIP() << noProgress;
    const std::wstring source = folder.write(L"source.bin", std::string(1000, 's'));
    const std::wstring existing = folder.write(L"existing.bin", "old");
    // The return type is spelled out because a body that just throws would be deduced as void,
    // which does not convert to the bool the script returns. "stop" is the description and comes
    // out of copyFile unchanged, not wrapped in the text of a failed copy.
    const P<ScriptedProgress> failing =
        newObject<ScriptedProgress>([](int) -> bool { throw CError("stop", "Mine"); });
    EXPECT_EQ(failureOf<CError>([&] {
                  fileSystem->copyFile(fileURI(source).get(), fileURI(existing).get(), true, failing.get());
              }),
              "stop");
    EXPECT_EQ(readFile(existing), "old");
    EXPECT_EQ(namesIn(folder.path()).size(), 2u);
}

TEST_F(FileSystemOperations, RefusesToCopyAFileOntoItself) {
    const std::wstring path = folder.write(L"Only.txt", "the only copy");
    const std::wstring link = folder.pathOf(L"hard link.txt");
    // A hard link is a second name of the same file, so comparing the paths cannot show that
    // source and target are one. "ONLY.TXT" differs from the source in case alone, which Windows
    // file names normally ignore.
    ASSERT_TRUE(CreateHardLinkW(link.c_str(), path.c_str(), nullptr));
    const std::wstring targets[] = {path, folder.pathOf(L"ONLY.TXT"), link};
    for (const std::wstring& target : targets) {
        for (const bool overwrite : {false, true}) {
            const P<ScriptedProgress> progress = newObject<ScriptedProgress>([](int) { return true; });
            for (IProgressListener* listener : {static_cast<IProgressListener*>(nullptr),
                                                static_cast<IProgressListener*>(progress.get())}) {
                const std::string expected =
                    "Error copying file '" + uriText(fileURI(path)) + "' to '" + uriText(fileURI(target)) +
                    "' (" + systemText(overwrite ? ERROR_SHARING_VIOLATION : ERROR_FILE_EXISTS) + ").";
                EXPECT_EQ(failureOf<CFileError>([&] {
                              fileSystem->copyFile(fileURI(path).get(), fileURI(target).get(), overwrite,
                                                   listener);
                          }),
                          expected)
                    << utf8(target) << " " << overwrite;
                EXPECT_EQ(readFile(path), "the only copy");
            }
        }
    }
}

TEST_F(FileSystemOperations, RefusesURIsItDoesNotCopy) {
    const std::wstring source = folder.write(L"source.txt", "s");
    const P<IURI> file = fileURI(source);
    const P<IURI> target = fileURI(folder.pathOf(L"target.txt"));
    const P<IURI> empty = newObject<CURI>("");
    // These are bad arguments: the folder form of a URI on either side, or an empty URI.
    // Overwriting is allowed in the calls below, so the form of the URI alone is the reason for
    // the refusal.
    const std::pair<P<IURI>, P<IURI>> invalid[] = {
        {file, folderURI(folder.pathOf(L"target.txt"))},
        {folderURI(source), target},
        {empty, target},
        {file, empty},
    };
    for (const auto& [from, to] : invalid) {
        EXPECT_THROW(fileSystem->copyFile(from.get(), to.get(), true, nullptr), CInvalidArgError)
            << uriText(from) << " -> " << uriText(to);
    }
    // These URIs name things outside the file system. Such a copy counts as not implemented, not
    // as a bad argument, and the error names the method.
    const std::pair<P<IURI>, P<IURI>> elsewhere[] = {
        {newObject<CURI>("registry:/HKEY_CURRENT_USER/Software/x"), target},
        {file, newObject<CURI>("shellid:/0a")},
    };
    for (const auto& [from, to] : elsewhere) {
        try {
            fileSystem->copyFile(from.get(), to.get(), true, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const CMethodNotImplementedError& error) {
            EXPECT_EQ(vora::test::toUtf8(error.getMethod()), "CFileSystem::copyFile");
        }
    }
    // None of the refused calls may have made the target, so the source is the one name left.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::wstring>{L"source.txt"});
}

// Deleting

TEST_F(FileSystemOperations, DeletingWhatIsNotThereGivesFalse) {
    // One name is missing in a folder that exists, the other lies in a folder that is missing as
    // well. Windows has different error codes for the two, but both have to come back as false.
    const std::wstring names[] = {L"missing.txt", L"missing folder\\inner.txt"};
    for (const std::wstring& name : names) {
        const P<IURI> uri = fileURI(folder.pathOf(name));
        EXPECT_FALSE(fileSystem->deleteFile(uri.get(), false)) << utf8(name);
        EXPECT_FALSE(fileSystem->deleteFolder(uri.get(), false)) << utf8(name);
        EXPECT_FALSE(fileSystem->deleteFolderTree(uri.get(), false)) << utf8(name);
    }
}

TEST_F(FileSystemOperations, DeletesAReadOnlyFile) {
    const std::wstring path = folder.write(L"locked 50% caf\u00e9.txt", "r");
    // DeleteFileW refuses a read-only file, so deleteFile has to deal with the attribute before
    // the file can go.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(fileSystem->deleteFile(fileURI(path).get(), false));
    EXPECT_FALSE(exists(path));
}

TEST_F(FileSystemOperations, AFileThatCannotGoKeepsItsAttributes) {
    const std::wstring path = folder.write(L"held.txt", "h");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // The handle shares reading and writing but not deleting, which is what makes the deletion
    // fail with a sharing violation.
    const UniqueHandle held(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    try {
        fileSystem->deleteFile(fileURI(path).get(), false);
        ADD_FAILURE() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(vora::test::toUtf8(error.getTitle()), "Error");
        EXPECT_EQ(
            vora::test::toUtf8(error.getDescription()),
            "Error deleting the file '" + utf8(path) + "' (" + systemText(ERROR_SHARING_VIOLATION) + ").");
    }
    // A failed deletion must not leave the file writable: whatever was done about the attribute
    // has to be undone.
    EXPECT_EQ(GetFileAttributesW(path.c_str()), attributes);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY);
}

TEST_F(FileSystemOperations, DeletesOnlyWhatAFileURINames) {
    // Were the empty path taken as a path, the tree deletion would empty the current drive.
    const std::wstring sentinel = folder.write(L"sentinel.txt", "s");
    // An empty path and a foreign scheme both answer false, with no exception, and the same holds
    // for the recycle bin.
    const char* texts[] = {"", "file:///", "file:", "shellid:/0a", "registry:/HKEY_CURRENT_USER/Software"};
    for (const char* text : texts) {
        const P<IURI> uri = newObject<CURI>(text);
        for (const bool toRecycleBin : {false, true}) {
            EXPECT_FALSE(fileSystem->deleteFile(uri.get(), toRecycleBin)) << text;
            EXPECT_FALSE(fileSystem->deleteFolder(uri.get(), toRecycleBin)) << text;
            EXPECT_FALSE(fileSystem->deleteFolderTree(uri.get(), toRecycleBin)) << text;
        }
    }
    EXPECT_TRUE(exists(sentinel));
}

TEST_F(FileSystemOperations, DeletesAnEmptyFolderOnly) {
    const std::wstring full = folder.makeFolder(L"full");
    folder.write(L"full\\kept.txt", "k");
    // The folder form of the URI ends in a slash, which turns into the trailing backslash in the
    // message.
    EXPECT_EQ(failureOf<CError>([&] { fileSystem->deleteFolder(folderURI(full).get(), false); }),
              "Error deleting folder '" + utf8(full) + "\\' (" + systemText(ERROR_DIR_NOT_EMPTY) + ").");
    EXPECT_TRUE(exists(full + L"\\kept.txt"));

    const std::wstring empty = folder.makeFolder(L"empty");
    EXPECT_TRUE(fileSystem->deleteFolder(fileURI(empty).get(), false));
    EXPECT_FALSE(exists(empty));
}

TEST_F(FileSystemOperations, DeletesAWholeTreeByEitherFormOfItsURI) {
    // The name begins with that of the tree, so a deletion that matched by prefix would take it
    // along.
    const std::wstring sibling = folder.write(L"tree sibling.txt", "stays");
    for (const bool folderForm : {false, true}) {
        const std::wstring tree = folder.makeFolder(L"tree");
        folder.write(L"tree\\a.txt", "a");
        // A read-only file inside the tree must not stop the deletion, and its name again needs
        // escaping if it is turned into a URI on the way.
        const std::wstring locked = folder.write(L"tree\\read only 50% #1.txt", "r");
        ASSERT_TRUE(SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY));
        folder.makeFolder(L"tree\\inner");
        folder.makeFolder(L"tree\\inner\\empty");
        folder.write(L"tree\\inner\\caf\u00e9 \u65e5\u672c.txt", "b");

        EXPECT_TRUE(
            fileSystem->deleteFolderTree((folderForm ? folderURI(tree) : fileURI(tree)).get(), false));
        EXPECT_FALSE(exists(tree)) << folderForm;
    }
    EXPECT_EQ(readFile(sibling), "stays");
}

TEST_F(FileSystemOperations, ATreeDeletionStopsAtAFileThatCannotGo) {
    const std::wstring tree = folder.makeFolder(L"tree");
    const std::wstring path = folder.write(L"tree\\held.txt", "h");
    // Sharing for reading lets the test read the content afterwards, while the missing
    // FILE_SHARE_DELETE blocks the deletion.
    const UniqueHandle held(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_EQ(failureOf<CError>([&] { fileSystem->deleteFolderTree(fileURI(tree).get(), false); }),
              "Error deleting the file '" + utf8(path) + "' (" + systemText(ERROR_SHARING_VIOLATION) + ").");
    EXPECT_EQ(readFile(path), "h");
}

/// A junction at link to target, as the system's own tools make one; false when the system makes
/// none.
bool makeFolderLink(const std::wstring& link, const std::wstring& target) {
    // A junction is an attribute of a directory, so an empty directory is made first and then
    // turned into the link.
    if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
    {
        // The block closes the handle before RemoveDirectoryW below. FILE_FLAG_BACKUP_SEMANTICS is
        // needed to open a directory at all, and FILE_FLAG_OPEN_REPARSE_POINT opens the link
        // itself, not what it leads to.
        const UniqueHandle handle(CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                              nullptr));
        // The system follows this name, and the prefix puts it into the form the kernel reads. It
        // needs a full path as target. The second name is for display.
        const std::wstring substitute = L"\\??\\" + target;
        // The mount-point record: tag, length, reserved, then the offsets and lengths of the two
        // names, then the names, each followed by a 0.
        std::vector<WORD> record(8 + substitute.size() + 1 + target.size() + 1, 0);
        const auto bytes = [](const std::wstring& text) {
            return static_cast<WORD>(text.size() * sizeof(wchar_t));
        };
        const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
        record[0] = LOWORD(tag);
        record[1] = HIWORD(tag);
        // The length leaves out the first four words: the tag, the length itself and the reserved
        // word. For the target "C:\t" the names have 8 and 4 units, so the record has 8 + 9 + 5 =
        // 22 words and this field is 36. The lengths of the names are 16 and 8 bytes, and the
        // second one starts at byte 18, after the first and its 0.
        record[2] = static_cast<WORD>((record.size() - 4) * sizeof(WORD));
        record[4] = 0;
        record[5] = bytes(substitute);
        record[6] = static_cast<WORD>(bytes(substitute) + sizeof(wchar_t));
        record[7] = bytes(target);
        std::copy(substitute.begin(), substitute.end(), record.begin() + 8);
        std::copy(target.begin(), target.end(),
                  record.begin() + 8 + static_cast<long>(substitute.size()) + 1);
        DWORD returned = 0;
        if (handle &&
            DeviceIoControl(handle.get(), FSCTL_SET_REPARSE_POINT, record.data(),
                            static_cast<DWORD>(record.size() * sizeof(WORD)), nullptr, 0, &returned, nullptr))
            return true;
    }
    // The plain directory has to go first, because a symbolic link needs a name that is free.
    RemoveDirectoryW(link.c_str());
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY)) return false;
    // Success is not taken at its word: the result counts when the system really marks it as a
    // reparse point.
    const DWORD attributes = GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

TEST_F(FileSystemOperations, RemovesAFolderLinkWithoutWhatItLeadsTo) {
    const std::wstring outside = folder.makeFolder(L"outside");
    const std::wstring kept = folder.write(L"outside\\kept.txt", "kept");
    const std::wstring tree = folder.makeFolder(L"tree");
    // One link lies inside the tree to be deleted, the other is itself the top of a deletion. In
    // both cases the link has to go without the walk entering it.
    const std::wstring links[] = {folder.pathOf(L"tree\\link"), folder.pathOf(L"link")};
    for (const std::wstring& link : links) {
        if (!makeFolderLink(link, outside)) GTEST_SKIP() << "the system made no folder link";
        // Reading through the link proves that it works. With a dead link the rest of the test
        // would pass without showing anything.
        ASSERT_EQ(readFile(link + L"\\kept.txt"), "kept") << "the link leads to the folder outside";
    }

    EXPECT_TRUE(fileSystem->deleteFolderTree(folderURI(tree).get(), false));
    EXPECT_FALSE(exists(tree));
    EXPECT_TRUE(fileSystem->deleteFolderTree(fileURI(links[1]).get(), false));
    EXPECT_FALSE(exists(links[1]));
    EXPECT_EQ(readFile(kept), "kept");
}

TEST_F(FileSystemOperations, RecyclesFilesAndFolders) {
    const std::wstring file = folder.write(L"recycled 50% #1.txt", "r");
    EXPECT_TRUE(fileSystem->deleteFile(fileURI(file).get(), true));
    EXPECT_FALSE(exists(file));
    // The folder is made anew in each round, as the round before has sent it to the recycle bin.
    for (const bool folderForm : {false, true}) {
        const std::wstring inner = folder.makeFolder(L"recycled folder");
        folder.write(L"recycled folder\\inside.txt", "i");
        EXPECT_TRUE(
            fileSystem->deleteFolderTree((folderForm ? folderURI(inner) : fileURI(inner)).get(), true));
        EXPECT_FALSE(exists(inner)) << folderForm;
    }
}

TEST_F(FileSystemOperations, RecyclesNoNameThatTheShellWouldTakeAsAPattern) {
    const std::wstring a1 = folder.write(L"a1.txt", "1");
    const std::wstring a2 = folder.write(L"a2.txt", "2");
    // No file can bear these names, so false is the right answer. The shell's file operations
    // expand "*" and "?", and a name passed on unchecked would recycle a1.txt and a2.txt.
    for (const wchar_t* name : {L"a?.txt", L"*.txt", L"*"}) {
        EXPECT_FALSE(fileSystem->deleteFile(fileURI(folder.pathOf(name)).get(), true)) << utf8(name);
        EXPECT_FALSE(fileSystem->deleteFolderTree(fileURI(folder.pathOf(name)).get(), true)) << utf8(name);
    }
    EXPECT_TRUE(exists(a1));
    EXPECT_TRUE(exists(a2));
}

TEST_F(FileSystemOperations, RecyclingWhatIsNotThereGivesFalse) {
    EXPECT_FALSE(fileSystem->deleteFile(fileURI(folder.pathOf(L"missing.txt")).get(), true));
}

/// A folder below base whose path is length units long, made with its parents.
std::wstring folderOfLength(const std::wstring& base, std::size_t length) {
    constexpr std::size_t longestName = 100;
    std::wstring path = base;
    // The result is ignored because the folder may exist already. The prefix is needed since the
    // plain form limits folder paths to fewer than MAX_PATH units.
    CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr);
    // Another step needs room for a separator and at least one letter. From a base of 60 units to
    // a length of 244, the first step adds 1 + 100 and gives 161, and the second adds 1 + 82 and
    // gives 244.
    while (path.size() + 1 < length) {
        path += L"\\" + std::wstring(std::min(longestName, length - path.size() - 1), L'd');
        CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr);
    }
    return path;
}

/// The long-path form, which every call reads whatever the length.
std::wstring longForm(const std::wstring& path) {
    // The prefix also turns off the system's clean-up of paths, so the path has to be full and use
    // backslashes.
    return L"\\\\?\\" + path;
}

void writeLong(const std::wstring& path, std::string_view bytes) {
    const UniqueHandle file(CreateFileW(longForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // ASSERT_TRUE returns from the function it stands in, so this one has to be void. A failure is
    // recorded, but the calling test goes on.
    ASSERT_TRUE(file &&
                WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

std::string readLong(const std::wstring& path) {
    return readFile(longForm(path));
}

/// A path of 250 units takes the long form, which the shell does not read, but its plain form fits
/// in MAX_PATH; one of 300 units the shell cannot read at all.
constexpr std::size_t readableLongPath = 250;
// MAX_PATH is 260 with the terminator, so 250 units fit without the prefix and 300 do not.
constexpr std::size_t unreadableLongPath = 300;
constexpr std::size_t fileNameLength = 6;  // "\\f.txt"

TEST_F(FileSystemOperations, RecyclesALongPathInItsPlainFormAndRefusesOneTooLongForTheShell) {
    const std::wstring readable =
        folderOfLength(folder.pathOf(L"r"), readableLongPath - fileNameLength) + L"\\f.txt";
    const std::wstring unreadable =
        folderOfLength(folder.pathOf(L"u"), unreadableLongPath - fileNameLength) + L"\\f.txt";
    // The limits decide what the test shows, so both paths must have exactly the planned lengths:
    // a folder of 244 or 294 units plus the 6 of the file name.
    ASSERT_EQ(readable.size(), readableLongPath);
    ASSERT_EQ(unreadable.size(), unreadableLongPath);
    writeLong(readable, "r");
    writeLong(unreadable, "u");

    EXPECT_TRUE(fileSystem->deleteFile(fileURI(readable).get(), true));
    EXPECT_EQ(readLong(readable), "<missing>");
    const std::string refused =
        failureOf<CError>([&] { fileSystem->deleteFile(fileURI(unreadable).get(), true); });
    // Looks for the system's text alone and leaves the wording around it open.
    EXPECT_NE(refused.find(systemText(ERROR_FILENAME_EXCED_RANGE)), std::string::npos) << refused;
    EXPECT_EQ(readLong(unreadable), "u");
    // Cuts off "\f.txt" again, which leaves the folder of 294 units.
    const std::wstring unreadableFolder = unreadable.substr(0, unreadable.size() - fileNameLength);
    EXPECT_THROW(fileSystem->deleteFolderTree(folderURI(unreadableFolder).get(), true), CError);
    EXPECT_EQ(readLong(unreadable), "u");
    // Not there is an answer, however long the path.
    EXPECT_FALSE(fileSystem->deleteFile(fileURI(unreadable + L"x").get(), true));
    // Deleting without the recycle bin has no such limit, so the tree that the shell cannot read
    // can be taken away here.
    EXPECT_TRUE(fileSystem->deleteFolderTree(folderURI(folder.pathOf(L"u")).get(), false));
}

TEST_F(FileSystemOperations, AManagersMoveOverALongPathLosesNothing) {
    const P<IFileSystemManager>& manager = IFileSystemManager::get();
    for (const std::size_t length : {readableLongPath, unreadableLongPath}) {
        const std::wstring top = folder.pathOf(L"m" + std::to_wstring(length));
        const std::wstring files = folderOfLength(top, length - fileNameLength);
        const std::wstring source = files + L"\\a.txt";
        const std::wstring destination = files + L"\\b.txt";
        writeLong(source, "new");
        writeLong(destination, "old");
        bool moved = false;
        // A refused move may return false or throw. Both count as not moved, and the checks below
        // hold the files to that outcome.
        try {
            moved = manager->moveFile(fileURI(source).get(), fileURI(destination).get(), true);
        } catch (const CError&) {
            moved = false;
        }
        EXPECT_EQ(moved, length == readableLongPath) << length;
        // Source and destination have to agree with the outcome: after a move the new content
        // stands at the destination alone, after a refusal both files are as they were. One name
        // is left in the first case and two in the second.
        EXPECT_EQ(readLong(source), moved ? "<missing>" : "new") << length;
        EXPECT_EQ(readLong(destination), moved ? "new" : "old") << length;
        EXPECT_EQ(namesIn(longForm(files)).size(), moved ? 1u : 2u) << length << ": nothing left beside";

        // Leaves 4 units for "\src" or "\dst". For a length of 250 the parent is planned at 240,
        // so the moved folders come to 244 units, like the folder of the files above.
        const std::wstring trees = folderOfLength(top + L"\\t", length - fileNameLength - 4);
        const std::wstring from = trees + L"\\src";
        const std::wstring to = trees + L"\\dst";
        CreateDirectoryW(longForm(from).c_str(), nullptr);
        CreateDirectoryW(longForm(to).c_str(), nullptr);
        writeLong(from + L"\\f", "new");
        writeLong(to + L"\\g", "old");
        try {
            moved = manager->moveFolder(folderURI(from).get(), folderURI(to).get(), true);
        } catch (const CError&) {
            moved = false;
        }
        EXPECT_EQ(moved, length == readableLongPath) << length;
        EXPECT_EQ(readLong(from + L"\\f"), moved ? "<missing>" : "new") << length;
        EXPECT_EQ(readLong(to + L"\\f"), moved ? "new" : "<missing>") << length;
        // The moved folder replaces the one that was there and is not merged with it, so the old
        // file g has to be gone after a move.
        EXPECT_EQ(readLong(to + L"\\g"), moved ? "<missing>" : "old") << length;
        EXPECT_EQ(namesIn(longForm(trees)).size(), moved ? 1u : 2u) << length << ": nothing left beside";
        // Takes the whole test tree away, which also shows that the long paths below it can be
        // deleted.
        EXPECT_TRUE(fileSystem->deleteFolderTree(folderURI(top).get(), false));
    }
}

// Creating folders

TEST_F(FileSystemOperations, CreatesAFolderWithItsMissingParents) {
    for (const bool folderForm : {false, true}) {
        const std::wstring top = folder.pathOf(folderForm ? L"folder form" : L"file form");
        const std::wstring deepest = top + L"\\b 50%\\c";
        // Asking for an error on an existing folder must not matter here, even though the parents
        // are made on the way to the deepest folder.
        EXPECT_TRUE(
            fileSystem->createFolder((folderForm ? folderURI(deepest) : fileURI(deepest)).get(), true));
        const DWORD attributes = GetFileAttributesW(deepest.c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            << folderForm;
    }
}

TEST_F(FileSystemOperations, AnExistingFolderIsAnErrorOnlyWhenAskedFor) {
    const std::wstring existing = folder.makeFolder(L"existing");
    for (const P<IURI>& uri : {fileURI(existing), folderURI(existing)}) {
        EXPECT_TRUE(fileSystem->createFolder(uri.get(), false));
        // The message repeats the URI as it was given, so the expected text differs between the
        // two forms.
        EXPECT_EQ(failureOf<CError>([&] { fileSystem->createFolder(uri.get(), true); }),
                  "Error creating folder '" + uriText(uri) + "' (" + systemText(ERROR_ALREADY_EXISTS) + ").");
    }
}

TEST_F(FileSystemOperations, CreatesNoFolderWhereAFileIs) {
    const std::wstring file = folder.write(L"file", "f");
    for (const P<IURI>& uri : {fileURI(file), folderURI(file)}) {
        // A file in the way is an error whatever the flag says, because the flag is about folders
        // that exist already.
        for (const bool failIfExists : {false, true}) {
            EXPECT_EQ(failureOf<CError>([&] { fileSystem->createFolder(uri.get(), failIfExists); }),
                      "Error creating folder '" + uriText(uri) + "' - the URI specified is not a folder.");
        }
    }
    // Here the file stands where a parent folder would have to be, so making the missing parents
    // cannot help.
    const P<IURI> below = fileURI(file + L"\\inner");
    EXPECT_THROW(fileSystem->createFolder(below.get(), false), CError);
    EXPECT_EQ(readFile(file), "f");
}

TEST_F(FileSystemOperations, CreatesNoRootFolder) {
    const DWORD drives = GetLogicalDrives();
    // Bit 0 of the mask is drive A: and bit 25 is Z:. The search goes down from Z: to the first
    // letter not in use: with Z: taken and Y: free it stops at 24, which gives "Y:\". If all 26
    // are taken it ends at -1 and the test fails below.
    int missing = 25;
    while (missing >= 0 && (drives & (DWORD{1} << missing))) --missing;
    ASSERT_GE(missing, 0);
    const std::wstring root = std::wstring(1, static_cast<wchar_t>(L'A' + missing)) + L":\\";
    // A root cannot be made, and a missing drive gives false where other failures throw.
    EXPECT_FALSE(fileSystem->createFolder(fileURI(root).get(), false)) << utf8(root);

    // The root of a drive that exists follows the rule for existing folders: it is accepted,
    // unless the call asks for an error.
    const P<IURI> current = fileURI(L"C:\\");
    EXPECT_TRUE(fileSystem->createFolder(current.get(), false));
    EXPECT_THROW(fileSystem->createFolder(current.get(), true), CError);
}

}  // namespace
}  // namespace vora::win32
