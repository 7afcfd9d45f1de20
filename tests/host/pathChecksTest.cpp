/*
 * Checks the two halves of the host's path checking apart. refusePaths judges facts handed to it,
 * so its cases can name paths that need not exist, while inspectPath and sameFile gather facts
 * from real files made in the working directory. An empty refusal text means the work may go
 * ahead.
 */
#include "zel2/host/pathChecks.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "host/files.h"

namespace zel2::host {
namespace {

TEST(PathChecks, RefusesWhatCannotWorkBeforeTheWorkBegins) {
    const PathFacts file{.exists = true, .size = 100, .unreadable = {}};
    const PathFacts missing{};
    const PathFacts folder{.exists = true, .folder = true, .unreadable = {}};
    const PathFacts empty{.exists = true, .size = 0, .unreadable = {}};
    const PathFacts locked{.exists = true, .size = 100, .unreadable = L"Access denied. (error 5)"};
    // The rules carry the wording for an empty IN. With this text a file of size 0 is refused and
    // the text ends the message; with default rules, as in the seventh case, the same file passes.
    const PathRules decoding{.emptyInput = L"not a file the plug-in reads"};
    const struct {
        const char* what;
        PathFacts in;
        PathFacts out;
        bool same;
        PathRules rules;
        const wchar_t* refused;
    } cases[] = {
        {"a new OUT", file, missing, false, decoding, L""},
        {"an OUT to replace", file, file, false, decoding, L""},
        {"no IN", missing, missing, false, decoding, L"no such file: D:\\in.wma"},
        {"IN a folder", folder, missing, false, decoding, L"D:\\in.wma is a folder, not a file"},
        {"IN unreadable", locked, missing, false, decoding,
         L"cannot read D:\\in.wma: Access denied. (error 5)"},
        {"IN empty", empty, missing, false, decoding, L"D:\\in.wma is empty: not a file the plug-in reads"},
        {"IN empty, for a command with its own word", empty, missing, false, {}, L""},
        {"OUT a folder", file, folder, false, decoding, L"E:\\adir is a folder: name a file to write"},
        {"OUT is IN", file, file, true, decoding,
         L"OUT E:\\adir is the same file as IN D:\\in.wma: name another file for OUT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusePaths(L"D:\\in.wma", c.in, L"E:\\adir", c.out, c.same, c.rules), c.refused);
    }
}

TEST(PathChecks, SeesFilesFoldersAndOneFileUnderTwoNames) {
    test::writeFile(L"checked.wav", "RIFF");
    CreateDirectoryW(L"checked folder", nullptr);
    const PathFacts file = inspectPath(L"checked.wav");
    EXPECT_TRUE(file.exists && !file.folder && file.unreadable.empty());
    EXPECT_EQ(file.size, 4u);
    EXPECT_TRUE(inspectPath(L"checked folder").folder);
    EXPECT_FALSE(inspectPath(L"not there.wav").exists);

    EXPECT_TRUE(sameFile(L"checked.wav", L"CHECKED.WAV"));
    EXPECT_TRUE(sameFile(L"checked.wav", L"checked folder\\..\\checked.wav"));
    wchar_t full[MAX_PATH];
    GetFullPathNameW(L"checked.wav", MAX_PATH, full, nullptr);
    EXPECT_TRUE(sameFile(L"checked.wav", full));
    // One of these two names exists, and on the next line neither does. Both must give false: two
    // missing names do not count as one file.
    EXPECT_FALSE(sameFile(L"checked.wav", L"checked.wma"));
    EXPECT_FALSE(sameFile(L"not there.wav", L"nor this.wav"));
    // The checks above are EXPECT and not ASSERT, so a failed one still reaches this cleanup.
    DeleteFileW(L"checked.wav");
    RemoveDirectoryW(L"checked folder");
}

}  // namespace
}  // namespace zel2::host
