// Replacing a file on a disk that has no room for the new one: the old file stays as it was.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fullDisk.h"
#include "support/memoryFileSystem.h"
#include "support/tempFolder.h"
#include "support/textSupport.h"
#include "vora/core/CException.h"
#include "vora/core/errors.h"
#include "vora/files/IFileSystemManager.h"
#include "vora/system/ISystem.h"

namespace vora {
namespace {

/// Far more than the small disk holds.
constexpr std::size_t largeFileLength = 200000;

// Runs the copy and then the move through ISystem, each with a source of 200000 bytes on another
// folder and a 12-byte target on the small disk.
TEST(CSystemFiles, AFileTooLargeForTheDiskReplacesNoFileThere) {
    const test::TempFolder local("large");
    const std::wstring large = local.write(L"large.bin", std::string(largeFileLength, 'n'));
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        // Made inside the loop, so the destructor empties the disk between the rounds and the move
        // starts with the same free space as the copy did.
        const test::FullDiskFolder folder("replace");
        if (!folder.ready()) GTEST_SKIP() << folder.skipReason();
        const std::wstring old = folder.pathOf(L"old.bin");
        ASSERT_TRUE(test::writeFileBytes(old, "old contents"));
        try {
            if (move) {
                ISystem::get()->moveFile(test::fileURI(large).get(), folder.uriOf(L"old.bin").get(), true);
            } else {
                ISystem::get()->copyFile(test::fileURI(large).get(), folder.uriOf(L"old.bin").get(), true);
            }
            // Reached when the call returns normally. It records the failure without leaving the
            // test, so the checks below still tell what became of both files.
            ADD_FAILURE() << "a file the disk could not take arrived";
        } catch (const CException&) {
        }
        const std::string after = test::fileBytes(old);
        // Compares with EXPECT_TRUE and prints the size alone; EXPECT_EQ would put up to 200000
        // bytes into the output.
        EXPECT_TRUE(after == "old contents") << "the old file now holds " << after.size() << " bytes";
        // The one name shows that no temporary or partial file was left next to the old one.
        EXPECT_EQ(folder.listing(), "old.bin");
        // A failed move must not cost the source, and the next round needs the file whole too.
        EXPECT_EQ(test::readFile(large).size(), largeFileLength);
    }
}

// The source lives in memory, so the calls go through IFileSystemManager and not ISystem. Two old
// contents and two ways make four rounds.
TEST(CSystemFiles, AFileOfAnotherFileSystemTooLargeForTheDiskReplacesNoFileThere) {
    // Copied through streams onto the old file itself, which must come back whole, and nothing may
    // be left beside it: neither the copy of the old file (which a large one leaves no room for)
    // nor a move's part of the new one.
    const P<test::CMemoryFileSystem> memory = newObject<test::CMemoryFileSystem>();
    const P<IFileSystemManager>& manager = IFileSystemManager::get();
    manager->addFileSystem(memory.get());
    // A scoped registration that has to outlive the loop, since the source is read through
    // streams.
    const test::StreamFactoryRegistration streams(memory->streamFactory());
    memory->addFile("/large.bin", std::string(largeFileLength, 'n'));
    const P<IURI> source = memory->uri("/large.bin");
    // The 12-byte file can be copied aside on the small disk; the 40000-byte one is there for the
    // case without that room.
    for (const std::string& oldContents : {std::string("old contents"), std::string(40000, 'o')}) {
        for (const bool move : {false, true}) {
            SCOPED_TRACE(std::string(move ? "move" : "copy") + " over " + std::to_string(oldContents.size()) +
                         " bytes");
            const test::FullDiskFolder folder("replace");
            if (!folder.ready()) GTEST_SKIP() << folder.skipReason();
            const std::wstring old = folder.pathOf(L"old.bin");
            ASSERT_TRUE(test::writeFileBytes(old, oldContents));
            // Stays false when moveFile throws, so a move may fail by exception or by returning
            // false; a returned true is what fails the test. A copy has to throw.
            bool moved = false;
            try {
                if (move) {
                    moved = manager->moveFile(source.get(), folder.uriOf(L"old.bin").get(), true);
                } else {
                    manager->copyFile(source.get(), folder.uriOf(L"old.bin").get(), true, nullptr);
                    ADD_FAILURE() << "a file the disk could not take arrived";
                }
            } catch (const CException&) {
            }
            EXPECT_FALSE(moved);
            const std::string after = test::fileBytes(old);
            EXPECT_TRUE(after == oldContents) << "the old file now holds " << after.size() << " bytes";
            EXPECT_EQ(folder.listing(), "old.bin");
            EXPECT_EQ(memory->contents("/large.bin").size(), largeFileLength);
        }
    }
    manager->removeFileSystem(memory.get());
}

// The target name is free here, so overwrite must make no difference: both values end in an
// exception and an empty folder.
TEST(CSystemFiles, AMoveFromAnotherFileSystemTooLargeForTheDiskLeavesNoPartThere) {
    const P<test::CMemoryFileSystem> memory = newObject<test::CMemoryFileSystem>();
    const P<IFileSystemManager>& manager = IFileSystemManager::get();
    manager->addFileSystem(memory.get());
    const test::StreamFactoryRegistration streams(memory->streamFactory());
    memory->addFile("/large.bin", std::string(largeFileLength, 'n'));
    const test::TempFolder local("large");
    const std::wstring large = local.write(L"large.bin", std::string(largeFileLength, 'n'));
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "no overwrite");
        const test::FullDiskFolder folder("move");
        if (!folder.ready()) GTEST_SKIP() << folder.skipReason();
        EXPECT_THROW(
            manager->moveFile(memory->uri("/large.bin").get(), folder.uriOf(L"new.bin").get(), overwrite),
            CException);
        // Has to hold before the second move as well: a part left by the first would take up space
        // and show in the later listing.
        EXPECT_EQ(folder.listing(), "");
        EXPECT_EQ(memory->contents("/large.bin").size(), largeFileLength);
        // From another volume, through the system's own move.
        EXPECT_THROW(
            ISystem::get()->moveFile(test::fileURI(large).get(), folder.uriOf(L"new.bin").get(), overwrite),
            CException);
        EXPECT_EQ(folder.listing(), "");
        EXPECT_EQ(test::readFile(large).size(), largeFileLength);
    }
    manager->removeFileSystem(memory.get());
}

// The counterpart of the tests above: with room enough, the same move replaces the file and
// removes its source.
TEST(CSystemFiles, AMoveToAnotherVolumeThatFitsReplacesTheFileThere) {
    const test::TempFolder local("small");
    const test::FullDiskFolder folder("replace");
    if (!folder.ready()) GTEST_SKIP() << folder.skipReason();
    const std::wstring small = local.write(L"small.txt", "new contents");
    ASSERT_TRUE(test::writeFileBytes(folder.pathOf(L"old.txt"), "old contents"));
    ISystem::get()->moveFile(test::fileURI(small).get(), folder.uriOf(L"old.txt").get(), true);
    EXPECT_EQ(test::fileBytes(folder.pathOf(L"old.txt")), "new contents");
    EXPECT_EQ(folder.listing(), "old.txt");
    // Moving between volumes means copying and then deleting, so the missing source is checked
    // apart from the arrived contents.
    EXPECT_FALSE(test::exists(small));

    // Onto a new name, and onto a file that is kept.
    const std::wstring other = local.write(L"other.txt", "other contents");
    // Without overwrite a free name is accepted. This also makes the new.txt that the next move
    // must refuse to replace.
    ISystem::get()->moveFile(test::fileURI(other).get(), folder.uriOf(L"new.txt").get(), false);
    EXPECT_EQ(test::fileBytes(folder.pathOf(L"new.txt")), "other contents");
    EXPECT_FALSE(test::exists(other));
    const std::wstring third = local.write(L"third.txt", "third contents");
    EXPECT_THROW(ISystem::get()->moveFile(test::fileURI(third).get(), folder.uriOf(L"new.txt").get(), false),
                 CFileError);
    EXPECT_EQ(test::fileBytes(folder.pathOf(L"new.txt")), "other contents");
    // The listing is sorted, so new.txt comes first although old.txt was made before it. The
    // refused third.txt adds nothing.
    EXPECT_EQ(folder.listing(), "new.txt old.txt");
    EXPECT_TRUE(test::exists(third));
}

}  // namespace
}  // namespace vora
