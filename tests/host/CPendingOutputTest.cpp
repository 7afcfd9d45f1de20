/*
 * Exercises the life of an output file that is first written under a temporary name and takes its
 * final name only on commit. A test builds the object, lets a helper write to its temporary path
 * in place of the plug-in, then commits or lets the scope end, and looks at what is left on disk.
 * The interruption test also goes through the process-wide deletion of temporary files, which has
 * to know a path just as long as its owner lives.
 */
#include "zel2/host/CPendingOutput.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "host/files.h"
#include "vora/core/CException.h"
#include "zel2/host/interruption.h"
#include "zel2/host/wideText.h"

namespace zel2::host {
namespace {

using test::contentOf;
using test::exists;
using test::filesLike;
using test::writeFile;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Builds the object and destroys it at once, so only a refusal by the constructor shows. The
// fallback text matches none of the expected messages, so an accepted path fails the comparison
// readably.
std::wstring failureOf(const std::wstring& path) {
    try {
        CPendingOutput output(path);
    } catch (const vora::CException& error) {
        return toWide(error.getDescription());
    }
    return L"(no failure)";
}

TEST(CPendingOutput, NamesItsFileBesideTheOutputWithTheSameExtension) {
    const struct {
        const wchar_t* path;
        const wchar_t* temporary;
    } cases[] = {
        {L"D:\\a\\out.wmv", L"D:\\a\\out.7.partial.wmv"},
        {L"out.wma", L"out.7.partial.wma"},
        {L"D:\\a.b\\out", L"D:\\a.b\\out.7.partial"},  // the dot of a folder is no extension
        {L"C:out.tar.wma", L"C:out.tar.7.partial.wma"},
        {L"D:\\.wma", L"D:\\.wma.7.partial"},  // a name that is all extension keeps it in front
    };
    // The second argument goes in front of the last extension: out.tar.wma with 7 becomes
    // out.tar.7.partial.wma, keeping .wma at the end.
    for (const auto& [path, temporary] : cases) EXPECT_EQ(temporaryNameBeside(path, L"7"), temporary);
}

TEST(CPendingOutput, ReplacesTheOutputOnlyWithAFileThatWasWritten) {
    writeFile(L"pending.wma", "earlier");
    {
        CPendingOutput output(L"pending.wma");
        EXPECT_FALSE(exists(output.temporaryPath())) << "the check of the folder leaves nothing";
        writeFile(output.temporaryPath(), "complete");
        output.commit();
    }
    EXPECT_EQ(contentOf(L"pending.wma"), "complete");
    EXPECT_THAT(filesLike(L"pending.*.partial.wma"), IsEmpty());

    // These rows rely on the commit above: pending.wma holds "complete", and a failed commit must
    // leave exactly that.
    const struct {
        const char* what;
        const char* written;  // null: no file
        const wchar_t* message;
    } failures[] = {
        {"no file", nullptr, L"the plug-in wrote no file for pending.wma: "},
        {"an empty file", "", L"the plug-in left pending.wma empty"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.what);
        {
            CPendingOutput output(L"pending.wma");
            // Null skips the write, while "" creates a file of zero bytes. The two reach different
            // refusals in commit.
            if (c.written) writeFile(output.temporaryPath(), c.written);
            try {
                output.commit();
                ADD_FAILURE() << "committed";
            } catch (const vora::CException& error) {
                EXPECT_THAT(toWide(error.getDescription()), HasSubstr(c.message));
            }
        }
        // Checked after the inner scope has closed, because the temporary file may stay until the
        // destructor has run.
        EXPECT_EQ(contentOf(L"pending.wma"), "complete");
        EXPECT_THAT(filesLike(L"pending.*.partial.wma"), IsEmpty()) << "the destructor cleans up";
    }
    {
        CPendingOutput output(L"pending.wma");
        writeFile(output.temporaryPath(), "never committed");
    }
    EXPECT_EQ(contentOf(L"pending.wma"), "complete");
    EXPECT_THAT(filesLike(L"pending.*.partial.wma"), IsEmpty());
    DeleteFileW(L"pending.wma");
}

TEST(CPendingOutput, LeavesItsTemporaryFileToAnInterruptionWhileItLives) {
    std::wstring temporary;
    {
        CPendingOutput output(L"interrupted.wma");
        // Copied, since the path is still needed after the object is gone.
        temporary = output.temporaryPath();
        writeFile(temporary, "half a file");
        // What the console's control handler does when the loops do not unwind in time.
        deleteTemporaryFiles();
        EXPECT_FALSE(exists(temporary));
        // Written again so that the destructor has something to delete even after an interruption
        // has already removed the file once.
        writeFile(temporary, "half a file");
    }
    EXPECT_FALSE(exists(temporary));
    // Gone with its owner: a file of that name now is somebody else's.
    writeFile(temporary, "another run's");
    deleteTemporaryFiles();
    EXPECT_EQ(contentOf(temporary), "another run's");
    DeleteFileW(temporary.c_str());
}

TEST(CPendingOutput, RefusesAnOutputThatCannotBeWritten) {
    CreateDirectoryW(L"a folder.wmv", nullptr);
    // Compared whole, whereas the missing folder below is matched only up to the colon, leaving
    // the reason after it open.
    EXPECT_EQ(failureOf(L"a folder.wmv"), L"a folder.wmv is a folder: name a file to write");
    RemoveDirectoryW(L"a folder.wmv");
    EXPECT_THAT(failureOf(L"no such folder\\out.wmv"), HasSubstr(L"cannot write no such folder\\out.wmv: "));
}

}  // namespace
}  // namespace zel2::host
