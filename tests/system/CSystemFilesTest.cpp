/*
 * Drives the file and folder side of the process-wide ISystem object on real directories and
 * checks the result with separate Win32 calls. A typical test builds a scratch folder, turns its
 * paths into URIs, calls the system object, then reads the disk back through contents, isFolder or
 * listing, so a wrong return value and a wrong effect on disk both show. Name cleaning is also
 * compared with modelClean, a second statement of the rule, on random text. For schemes other than
 * "file", MemoryFiles registers a memory file system for the length of a test. Failure cases check
 * that source and destination are left as they were.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "files/scriptedListener.h"
#include "shellitems/scratchFolder.h"
#include "support/memoryFileSystem.h"
#include "support/tempFolder.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/files/IFileInformation.h"
#include "vora/files/IFileSystemManager.h"
#include "vora/system/IPathes.h"
#include "vora/system/ISystem.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {
namespace {

using test::fileURI;
using test::ScratchFolder;
using vora::test::CScriptedListener;
using vora::test::listing;
using vora::test::toUtf8;

/// The folder URI of a path: its "file" URI with the final "/".
P<IURI> folderURI(const std::wstring& path) {
    // The separator is appended unconditionally, so the path must come without a final one.
    return fileURI(path + L"\\");
}

// The reference holds no count of its own, so it relies on the system object being kept alive
// elsewhere for as long as it is used.
ISystem& sys() {
    return *ISystem::get();
}

/// The bytes of a file; "<none>" when it cannot be read.
std::string contents(const std::wstring& path) {
    const UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return "<none>";
    // The high half of the size is not asked for, so this suits files below 4 GB, which is ample
    // for the short texts used here.
    std::string bytes(static_cast<std::size_t>(GetFileSize(file.get(), nullptr)), '\0');
    DWORD read = 0;
    if (!bytes.empty() &&
        !ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        return "<none>";
    return bytes;
}

bool isFolder(const std::wstring& path) {
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included. Without the first
    // comparison a missing path would count as a folder.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The text is copied into the returned string before the temporary WideText goes at the end of the
// statement, so no pointer into it survives.
std::wstring pathOf(const P<IURI>& uri) {
    return WideText(sys().uriToPath(uri.get(), IPathes::fileSchemeOnly)).get();
}

std::string messageOf(const CException& error) {
    return toUtf8(error.getDescription());
}

TEST(CSystemFiles, TellsFoldersFromFilesAndMissingNames) {
    const ScratchFolder folder("exists");
    const std::wstring inner = folder.makeFolder(test::awkwardName);
    const std::wstring file = folder.write(L"plain.txt", "x");
    const struct {
        P<IURI> uri;
        bool exists;
        const char* what;
    } cases[] = {
        {fileURI(inner), true, "folder without the final slash"},
        {folderURI(inner), true, "folder with it"},
        {fileURI(file), false, "a file"},
        {folderURI(file), false, "a file asked for as a folder"},
        {fileURI(folder.pathOf(L"missing")), false, "nothing"},
        {newObject<CURI>(""), false, "the empty URI, not the current drive's root"},
    };
    for (const auto& [uri, exists, what] : cases)
        EXPECT_EQ(ISystem::get()->folderExists(uri.get()), exists) << what;
    // A null URI is answered like a missing folder, with false and no exception.
    EXPECT_FALSE(ISystem::get()->folderExists(nullptr));
}

TEST(CSystemFiles, FindsAFolderBehindALongPath) {
    const ScratchFolder folder("long");
    // Each level is short; together they pass the length at which paths take the long form, which
    // the scratch folder's own clean-up does not use: the levels go again here, deepest first.
    struct Levels {
        // Paths are stored in the order of creation, each already in its long form, so that the
        // destructor can pass them on unchanged.
        std::vector<std::wstring> made;
        // Being a destructor, this also runs when an ASSERT leaves the test early. The object is
        // declared after the scratch folder and so destroyed before it, which means the long
        // levels are gone when the folder cleans up.
        ~Levels() {
            // RemoveDirectoryW removes empty folders alone, hence the walk from the last level
            // made back to the first.
            for (auto level = made.rbegin(); level != made.rend(); ++level) RemoveDirectoryW(level->c_str());
        }
    } levels;
    std::wstring path = folder.path();
    const std::wstring level(60, L'd');
    // Each round adds a separator and 60 letters, so six rounds add 6 * 61 = 366 characters to the
    // scratch path. That is beyond MAX_PATH (260) however short the scratch path is.
    for (int i = 0; i < 6; ++i) {
        path += L"\\" + level;
        // The "\\?\" prefix lifts the length limit of CreateDirectoryW, which without it refuses
        // the deeper levels.
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr));
        // Recorded after the assertion, so the list holds just the levels that really exist.
        levels.made.push_back(L"\\\\?\\" + path);
    }
    ASSERT_GT(path.size(), 300u);
    // The URIs are built from the plain path without the long prefix, so folderExists has to bring
    // the path into the long form itself.
    EXPECT_TRUE(ISystem::get()->folderExists(fileURI(path).get()));
    EXPECT_TRUE(ISystem::get()->folderExists(folderURI(path).get()));
    EXPECT_FALSE(ISystem::get()->folderExists(fileURI(path + L"\\missing").get()));
}

TEST(CSystemFiles, FindsTheRootOfADrive) {
    EXPECT_TRUE(ISystem::get()->folderExists(newObject<CURI>("file:///C:/").get()));
    // "C:" with no slash after it must still mean the root, although Windows reads a bare "C:" as
    // the current folder of that drive.
    EXPECT_TRUE(ISystem::get()->folderExists(newObject<CURI>("file:///C:").get()));
}

TEST(CSystemFiles, TellsRemovableVolumesAndNeverThrows) {
    // The prefix has one fixed drive; what it cannot reach is no error, only not removable.
    const ScratchFolder folder("removable");
    EXPECT_FALSE(ISystem::get()->isRemovableVolume(fileURI(folder.write(L"f.txt", "f")).get()));
    // In turn: another scheme, a share on a server, a relative name and the empty URI. Each must
    // give false, and an exception would fail the test.
    for (const char* text : {"registry:/HKEY_CURRENT_USER/Software", "file://server/share/f", "f.txt", ""})
        EXPECT_FALSE(ISystem::get()->isRemovableVolume(newObject<CURI>(text).get())) << text;
}

TEST(CSystemFiles, CleansFileNames) {
    // A null replacement selects percent escapes made from the character code: "<" is 0x3C and
    // becomes "%3C". It differs from the empty string, which drops the character, as the L"C:/x"
    // row shows.
    const String escape{nullStringTag};
    const struct {
        const wchar_t* text;
        String replacement;
        const wchar_t* cleaned;
    } cases[] = {
        {L"a<b>c:d", escape, L"a%3Cb%3Ec%3Ad"},
        {L"\"\\|?*/", L"_", L"______"},
        {L" word. .", L"_", L"word"},  // the system drops trailing dots and blanks
        {L"tab\tdel\x7f", escape, L"tab%09del%7F"},
        {L"caf\u00e9 \U0001F600", L"_", L"caf\u00e9 \U0001F600"},  // beyond ASCII stays
        {L"C:/x", L"", L"Cx"},                                     // the empty replacement removes
        {L"a?b", L"[?]", L"a[?]b"},                                // the replacement itself is not cleaned
        {L"...", L"_", L""},
        // A device's name would send what is written to the device: its first character goes.
        {L"nul.txt", L"_", L"_ul.txt"},
        {L"Con", escape, L"%43on"},
        {L"aux. .", L"_", L"_ux"},
        {L"console", L"_", L"console"},
    };
    // One row traced: in L"aux. ." the trailing dots and blank go first, leaving "aux". That is a
    // device's name, so its first character is replaced and "_ux" remains. Testing for devices
    // before trimming would have to allow for the tail.
    for (const auto& [text, replacement, cleaned] : cases) {
        const String result = ISystem::get()->cleanFileName(text, replacement);
        EXPECT_TRUE(result->equals(cleaned, 0, -1)) << vora::test::toUtf8(result);
    }
}

// Paths go through the same rule as names, except that "/" separates components and one colon may
// stay. In "/C:/a:b" the colon after the drive letter is kept while the one in the next component
// becomes "_". In the last row "com10" stays, because a device's number has a single digit.
TEST(CSystemFiles, CleansPathsKeepingTheirSlashesAndTheDriveColon) {
    const struct {
        const wchar_t* text;
        bool allowDriveColon;
        const wchar_t* cleaned;
    } cases[] = {
        {L"C:/a/b?c", true, L"C:/a/b_c"},
        {L"C:/a/b?c", false, L"C_/a/b_c"},
        {L"/C:/a:b", true, L"/C:/a_b"},  // a URI's path puts the drive after "/"
        {L"ab:/c", true, L"ab_/c"},      // not at the drive's place
        {L"a\\b/c. ", true, L"a_b/c"},
        {L"C:/aux/lpt1.txt/com10", true, L"C:/_ux/_pt1.txt/com10"},  // each component, not only the last
    };
    for (const auto& [text, allowDriveColon, cleaned] : cases) {
        const String result = ISystem::get()->cleanPath(text, L"_", allowDriveColon);
        EXPECT_TRUE(result->equals(cleaned, 0, -1)) << vora::test::toUtf8(result) << " " << allowDriveColon;
    }
    // With the null replacement a path is escaped too: "|" is 0x7C and gives "%7C", while the
    // permitted drive colon stays unescaped.
    EXPECT_TRUE(
        ISystem::get()->cleanPath(L"C:/a|b", String(nullStringTag), true)->equals(L"C:/a%7Cb", 0, -1));
}

/// The cleaning rule, written apart from the code, over UTF-8 text whose forbidden characters are
/// all ASCII: each forbidden character becomes "_", trailing blanks and dots and leading blanks go,
/// and each name that a device has (the part before its first dot or colon, without trailing
/// blanks, in any letter case) loses its first character to "_".
std::string modelClean(const std::string& text, bool keepSlashes) {
    // Trimming applies to the ends of the whole text, not to each component: with slashes kept,
    // "a. /b" comes out unchanged. The device rule, in contrast, is applied to every component.
    std::string cleaned;
    for (const char c : text) {
        // Bytes of a multi-byte UTF-8 character are 0x80 or more. As a signed char they would be
        // negative and pass for control characters below 32; as unsigned ones they match nothing
        // here and are copied through.
        const auto u = static_cast<unsigned char>(c);
        const bool forbidden = u < 32 || u == 127 ||
                               std::string_view("<>:\"\\|?*").find(c) != std::string_view::npos ||
                               (c == '/' && !keepSlashes);
        cleaned += forbidden ? '_' : c;
    }
    while (!cleaned.empty() && (cleaned.back() == ' ' || cleaned.back() == '.')) cleaned.pop_back();
    // Leading blanks go but leading dots stay. If nothing but blanks were left, find_first_not_of
    // would give npos and the whole text would be erased.
    cleaned.erase(0, cleaned.find_first_not_of(' ') == std::string::npos ? cleaned.size()
                                                                         : cleaned.find_first_not_of(' '));
    // Takes its argument by value because it cuts and upper-cases it; the caller's component keeps
    // its spelling.
    const auto namesADevice = [](std::string name) {
        // Without a dot or colon the search gives npos and the whole name is kept. For "lpt3 .log"
        // the cut leaves "lpt3 ", the next step drops the blank, and the upper-cased "LPT3" is a
        // device.
        name = name.substr(0, name.find_first_of(".:"));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // The cast matters for bytes above 0x7F, since std::toupper is undefined for negative
        // values other than EOF.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL") return true;
        // Exactly four characters with a final digit from 1 to 9: "COM0" and "COM10" are ordinary
        // names.
        return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) && name[3] >= '1' &&
               name[3] <= '9';
    };
    std::string result;
    // Walks the components between slashes and ends after the last one. Empty components are kept,
    // so "a//b" keeps both slashes. When slashes were forbidden none is left in the text and the
    // loop runs once.
    for (std::size_t start = 0;;) {
        const std::size_t end = cleaned.find('/', start);
        std::string name = cleaned.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty component names no device, so name[0] is touched only when there is a first
        // character.
        if (namesADevice(name)) name[0] = '_';
        result += name;
        if (end == std::string::npos) break;
        result += '/';
        start = end + 1;
    }
    return result;
}

TEST(CSystemFiles, CleansRandomTextAsTheRuleSays) {
    // The pieces are picked so that joining them yields the hard cases: device names with tails,
    // near misses such as "COM0", forbidden characters, trailing dots and blanks, and a two-byte
    // character that must survive.
    const std::vector<std::string> pieces = {
        "nul", "CON", "aux", "com1", "LPT9", "COM0", "prn.", "a",  "b",    " ",        ".",     "/",
        "\\",  ":",   "?",   "*",    "<",    "|",    "\"",   "\t", "\x7f", "\xC3\xA9", "x.txt", "lpt3 .log"};
    // The seed changes from run to run, so repeated runs cover different texts. The trace in the
    // loop prints seed and text, which is what is needed to replay a failure.
    const unsigned seed = static_cast<unsigned>(GetTickCount());
    std::mt19937 random(seed);
    for (int trial = 0; trial < 500; ++trial) {
        std::string text;
        // The initialiser runs once per trial and draws the number of pieces, 1 to 6. Both bounds
        // of uniform_int_distribution are inclusive, hence size() - 1 for the index.
        for (int k = std::uniform_int_distribution<int>(1, 6)(random); k > 0; --k)
            text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        const String input = vora::test::utf8(text.c_str());
        SCOPED_TRACE("seed " + std::to_string(seed) + ", text '" + text + "'");
        EXPECT_EQ(toUtf8(sys().cleanFileName(input, "_")), modelClean(text, false));
        // The drive colon is disallowed here because the model replaces each colon and knows no
        // exception for a drive.
        EXPECT_EQ(toUtf8(sys().cleanPath(input, "_", false)), modelClean(text, true));
    }
}

TEST(CSystemFiles, MakesUniqueFilesOfRandomPrefixesOnlyInTheirFolder) {
    const ScratchFolder folder("unique");
    // The base is one level below the scratch folder, so a prefix that climbed out with ".." would
    // leave its file where the listing after the loop sees it.
    const P<IURI> base = folderURI(folder.pathOf(L"in"));
    sys().createFolderWithParents(base.get(), false);
    const std::vector<std::string> pieces = {"nul", "Con.", "a", " ", "..", ".",       "/",
                                             "\\",  ":",    "?", "#", "%",  "\xC3\xA9"};
    const unsigned seed = static_cast<unsigned>(GetTickCount());
    std::mt19937 random(seed);
    int made = 0;
    for (int trial = 0; trial < 40; ++trial) {
        std::string prefix;
        for (int k = std::uniform_int_distribution<int>(1, 3)(random); k > 0; --k)
            prefix += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        SCOPED_TRACE("seed " + std::to_string(seed) + ", prefix '" + prefix + "'");
        // The expected rule: a prefix with a slash, backslash, colon or question mark is refused
        // with CInvalidArgError. The other pieces, among them "..", "#", "%" and device names,
        // must lead to a file.
        const bool fits = prefix.find_first_of("/\\:?") == std::string::npos;
        try {
            const P<IURI> file = sys().createUniqueFile(base.get(), vora::test::utf8(prefix.c_str()), ".t");
            // Counted right after the call returns, before the checks, so the total can be
            // compared with the files found on disk.
            ++made;
            EXPECT_TRUE(fits);
            EXPECT_EQ(pathOf(file->getParentURI()), folder.pathOf(L"in\\"));
            const std::string name = toUtf8(file->getName());
            // A name that cleaning keeps; leading blanks are the prefix's own, and a device's name
            // after them is none.
            if (name[0] != ' ') {
                // Cleaning is used as a fixed point: a name that the rule would still change was
                // not cleaned when the file was made.
                EXPECT_EQ(modelClean(name, false), name);
            }
            EXPECT_EQ(contents(pathOf(file)), "");
        } catch (const CInvalidArgError&) {
            // Only the refusal of an unfit prefix is expected. An exception of another type is not
            // caught here and fails the test.
            EXPECT_FALSE(fits);
        }
    }
    EXPECT_EQ(listing(folder.path()), "in/");
    const std::vector<std::wstring> entries =
        vora::test::entriesMatching(folder.pathOf(L"in") + L"\\*", true);
    // Entries ending in "/" are folders and are left out, so a folder made by mistake does not
    // raise the count.
    const auto files =
        std::count_if(entries.begin(), entries.end(), [](const std::wstring& e) { return e.back() != L'/'; });
    // Equal numbers show two things: a refused call left no file behind, and no two calls were
    // given the same file.
    EXPECT_EQ(files, made) << "seed " << seed;
}

TEST(CSystemFiles, MakesUniqueFilesInAFolderItMakesFirst) {
    const ScratchFolder folder("unique");
    // Without its final "/" the folder is still the folder, not the place beside it.
    const P<IURI> inside = fileURI(folder.pathOf(L"a\\b"));
    const P<IURI> first = sys().createUniqueFile(inside.get(), "pre-", ".tmp");
    const P<IURI> second = sys().createUniqueFile(inside.get(), "pre-", ".tmp");
    EXPECT_EQ(listing(folder.path()), "a/");
    for (const P<IURI>& file : {first, second}) {
        const std::string name = toUtf8(file->getName());
        // Four characters of prefix, eight hexadecimal digits and four of suffix make 16. The
        // checks below take the name apart at positions 4 and 12.
        ASSERT_EQ(name.size(), 16u) << name;
        EXPECT_EQ(name.substr(0, 4), "pre-");
        EXPECT_EQ(name.substr(12), ".tmp");
        EXPECT_EQ(name.substr(4, 8).find_first_not_of("0123456789ABCDEF"), std::string::npos) << name;
        EXPECT_EQ(contents(pathOf(file)), "") << name;
        EXPECT_EQ(pathOf(file->getParentURI()), folder.pathOf(L"a\\b\\"));
    }
    EXPECT_FALSE(first->equals(second));
}

TEST(CSystemFiles, MakesUniqueNamesOnlyInTheirFolder) {
    const ScratchFolder folder("unique");
    // The base lies two levels deep so that the climbing names would still land inside the scratch
    // folder: "../" and "a/../../" both lead to "g3", which is listed after the loop.
    const P<IURI> base = folderURI(folder.pathOf(L"g3\\base"));
    sys().createFolderWithParents(base.get(), false);
    const struct {
        const char* prefix;
        const char* suffix;
    } cases[] = {
        {"../", ".climb"}, {"..\\", ""}, {"a/../../", ""}, {"/", ""},  {"//server/share/", ""},
        {"", "/../x"},     {"", "\\y"},  {"C:", ""},       {"a?", ""}, {"", "\t"},
    };
    // Both functions must refuse each pair. The bad part sits in the prefix in some rows and in
    // the suffix in others, so checking one of the two would not be enough.
    for (const auto& [prefix, suffix] : cases) {
        EXPECT_THROW(sys().createUniqueFile(base.get(), prefix, suffix), CInvalidArgError)
            << prefix << suffix;
        EXPECT_THROW(sys().createUniqueFolder(base.get(), prefix, suffix), CInvalidArgError)
            << prefix << suffix;
    }
    // All three levels are listed, since a refused call may leave nothing at the base, beside it
    // or above it.
    EXPECT_EQ(listing(folder.path()), "g3/");
    EXPECT_EQ(listing(folder.pathOf(L"g3")), "base/");
    EXPECT_EQ(listing(folder.pathOf(L"g3\\base")), "");

    // What a URI would read as an escape, a query or a fragment is part of the name, and a name that
    // would be a device's is cleaned.
    const P<IURI> odd = sys().createUniqueFolder(base.get(), "50% #", "");
    // The five characters of the prefix come back as given; taken as URI syntax, "#" would have
    // cut the name off there.
    EXPECT_EQ(toUtf8(odd->getBaseName()).substr(0, 5), "50% #");
    EXPECT_TRUE(isFolder(pathOf(odd)));
    const P<IURI> device = sys().createUniqueFile(base.get(), "NUL.", ".txt");
    const std::string name = toUtf8(device->getName());
    // The part before the first dot is "NUL" whatever digits follow, so the finished name is a
    // device's and its first letter becomes "_".
    EXPECT_EQ(name.substr(0, 4), "_UL.") << name;
    EXPECT_EQ(contents(pathOf(device)), "");
    EXPECT_EQ(listing(folder.pathOf(L"g3\\base")), toUtf8(odd->getBaseName()) + "/ " + name);
}

TEST(CSystemFiles, MakesUniqueFoldersWithTheirParents) {
    const ScratchFolder folder("unique");
    const P<IURI> made = sys().createUniqueFolder(folderURI(folder.pathOf(L"x\\y")).get(), "d", "");
    ASSERT_TRUE(made->isDirectory());
    EXPECT_TRUE(isFolder(pathOf(made)));
    // One character of prefix and eight generated ones make nine.
    EXPECT_EQ(toUtf8(made->getBaseName()).size(), 9u);
    EXPECT_EQ(listing(folder.pathOf(L"x\\y")), toUtf8(made->getBaseName()) + "/");
}

TEST(CSystemFiles, CreatingFoldersWithParentsFailsWhereAParentCannotBe) {
    const ScratchFolder folder("parents");
    folder.write(L"file", "keep");
    // Each names the level that could not be made.
    const struct {
        P<IURI> uri;
        std::string message;
    } cases[] = {
        {folderURI(folder.pathOf(L"file\\sub\\leaf")),  // a file where a parent folder would go
         "Error creating folder '" + toUtf8(folderURI(folder.pathOf(L"file"))->toString()) + "' - "},
        {newObject<CURI>("file:///Q:/a/b/"), "Error creating folder 'file:///Q:/' ("},  // no such drive
    };
    // The message must name the topmost level that failed, not the leaf asked for: for
    // "file\sub\leaf" that is "file/", and for the missing drive its root. The second row needs a
    // machine without a drive Q.
    for (const auto& [uri, message] : cases) {
        try {
            sys().createFolderWithParents(uri.get(), false);
            ADD_FAILURE() << "no error for " << toUtf8(uri->toString());
        } catch (const CError& error) {
            // rfind with position 0 can match at the start alone, so this tests for a prefix. What
            // follows it is the system's own reason and may vary.
            EXPECT_EQ(messageOf(error).rfind(message, 0), 0u) << messageOf(error);
        }
    }
    EXPECT_EQ(listing(folder.path()), "file");
    EXPECT_EQ(contents(folder.pathOf(L"file")), "keep");

    // Levels that exist already are no failure.
    sys().createFolderWithParents(folderURI(folder.pathOf(L"p\\q")).get(), false);
    sys().createFolderWithParents(folderURI(folder.pathOf(L"p\\q")).get(), false);
    EXPECT_TRUE(isFolder(folder.pathOf(L"p\\q")));
}

TEST(CSystemFiles, DeletesTheTemporaryFilesItMade) {
    // These files go to the system's temporary folder, outside any scratch folder, so the test has
    // to see to their removal itself.
    const P<IURI> first = sys().createTempFile("zel2-", ".one");
    const P<IURI> second = sys().createTempFile("zel2-", ".two");
    const std::wstring firstPath = pathOf(first);
    EXPECT_TRUE(pathOf(first->getParentURI()) == pathOf(sys().getTempFolder()));
    // Removing one file behind the system's back checks that deleteTempFiles carries on past a
    // file it cannot find.
    ASSERT_TRUE(DeleteFileW(pathOf(second).c_str()));  // gone by hand: skipped
    sys().deleteTempFiles();
    EXPECT_EQ(contents(firstPath), "<none>");

    // Forgotten: a new file of the same name stays.
    ASSERT_TRUE(
        UniqueHandle(CreateFileW(firstPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)));
    // CREATE_NEW above succeeds only if the name was free, which confirms the deletion once more.
    // The second call must then have no memory of the path.
    sys().deleteTempFiles();
    EXPECT_EQ(contents(firstPath), "");
    DeleteFileW(firstPath.c_str());

    const P<IURI> temporaryFolder = sys().createTempFolder("zel2-", ".d");
    EXPECT_TRUE(isFolder(pathOf(temporaryFolder)));
    EXPECT_TRUE(pathOf(temporaryFolder->getParentURI()) == pathOf(sys().getTempFolder()));
    // The folder is removed by hand, as no further deleteTempFiles call follows that could take
    // it.
    EXPECT_TRUE(sys().deleteFolder(temporaryFolder.get()));
}

TEST(CSystemFiles, MovesAFileAndReportsWhatStopsIt) {
    const ScratchFolder folder("move");
    const std::wstring source = folder.write(L"source.txt", "new");
    const std::wstring target = folder.write(test::awkwardName + L".txt", "old");

    // Without permission to overwrite the move must fail, and the message is checked in parts
    // because the error code depends on the platform.
    try {
        sys().moveFile(fileURI(source).get(), fileURI(target).get(), false);
        ADD_FAILURE() << "no error";
    } catch (const CFileError& error) {
        const std::string message = messageOf(error);
        const std::string start = "Error moving file '" + toUtf8(String(source.c_str())) + "' to '" +
                                  toUtf8(String(target.c_str())) + "'. (Code: ";
        EXPECT_EQ(message.rfind(start, 0), 0u) << message;
        // start ends just before the digits, so the code is the text up to the next comma: from
        // "(Code: 183, ..." it takes "183".
        const std::string code = message.substr(start.size(), message.find(',', start.size()) - start.size());
        // 183 is ERROR_ALREADY_EXISTS and 80 is ERROR_FILE_EXISTS; either is a fair answer to an
        // occupied destination.
        EXPECT_TRUE(code == "183" || code == "80") << message;
        // Skips the comma and the blank after it. The rest must be the system's text for that same
        // code, with the closing bracket.
        EXPECT_EQ(message.substr(message.find(',', start.size()) + 2),
                  toUtf8(getErrorText(std::stoul(code))) + ")");
    }
    EXPECT_EQ(contents(source), "new");
    EXPECT_EQ(contents(target), "old");

    // Both scripted answers are false, which stops a copy elsewhere in these tests. A move must go
    // through all the same and report 0 and then 3 of the 3 bytes of "new".
    const P<CScriptedListener> listener = newObject<CScriptedListener>(std::vector<bool>{false, false});
    sys().moveFile(fileURI(source).get(), fileURI(target).get(), true, listener.get());
    EXPECT_EQ(contents(source), "<none>");
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"0/3", "3/3"}));  // its answers stop nothing

    // A read-only destination is replaced as well.
    folder.write(L"other.txt", "newer");
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    sys().moveFile(fileURI(folder.pathOf(L"other.txt")).get(), fileURI(target).get(), true);
    EXPECT_EQ(contents(target), "newer");
}

TEST(CSystemFiles, AFailedReplacingMoveLeavesTheDestinationAsItWas) {
    const ScratchFolder folder("move");
    const std::wstring target = folder.write(L"target.txt", "old");
    // With overwriting allowed, the missing source must be noticed before the old target is
    // removed.
    EXPECT_THROW(sys().moveFile(fileURI(folder.pathOf(L"missing.txt")).get(), fileURI(target).get(), true),
                 CFileNotFoundError);
    EXPECT_EQ(contents(target), "old");

    // Here the source exists, so a check for its presence passes and the failure comes from the
    // move itself. The old target must survive that as well.
    const std::wstring source = folder.write(L"held.txt", "new");
    {
        // Held open by another user who lets nobody delete or rename it.
        const UniqueHandle held(
            CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        EXPECT_THROW(sys().moveFile(fileURI(source).get(), fileURI(target).get(), true), CFileError);
    }
    EXPECT_EQ(contents(source), "new");
    EXPECT_EQ(contents(target), "old");
}

TEST(CSystemFiles, MovesNoFileOntoItselfButRenamesItsLetterCase) {
    const ScratchFolder folder("self");
    const std::wstring file = folder.write(L"name.txt", "keep");
    // Overwriting is the critical case: clearing the destination first would delete the only copy
    // of the file.
    for (bool overwrite : {false, true}) {
        EXPECT_THROW(sys().moveFile(fileURI(file).get(), fileURI(file).get(), overwrite), CFileError);
        EXPECT_EQ(contents(file), "keep");
    }
    // Another spelling of the name is no move onto itself. (Windows gives the file the new
    // spelling; Wine keeps the old one.)
    sys().moveFile(fileURI(file).get(), fileURI(folder.pathOf(L"NAME.txt")).get(), true);
    // Compared without regard to letter case because either spelling may be listed. The open by
    // the new name works with both, as the file system ignores case.
    EXPECT_TRUE(String(listing(folder.path()).c_str())->equalsIgnoreCase("name.txt", 0, -1));
    EXPECT_EQ(contents(folder.pathOf(L"NAME.txt")), "keep");
}

TEST(CSystemFiles, MovesAFolderAndReplacesOneOnlyWhenTheMoveSucceeds) {
    const ScratchFolder folder("moveFolder");
    folder.makeFolder(L"from");
    folder.write(L"from\\a.txt", "a");
    folder.makeFolder(L"to");
    folder.write(L"to\\old.txt", "old");

    // The refusal to replace a folder quotes both URIs, final slash included, where the message
    // for files quotes Windows paths.
    try {
        sys().moveFolder(folderURI(folder.pathOf(L"from")).get(), folderURI(folder.pathOf(L"to")).get(),
                         false);
        ADD_FAILURE() << "no error";
    } catch (const CFileError& error) {
        EXPECT_EQ(messageOf(error), "Error moving folder '" +
                                        toUtf8(folderURI(folder.pathOf(L"from"))->toString()) + "' to '" +
                                        toUtf8(folderURI(folder.pathOf(L"to"))->toString()) + "'.");
    }
    EXPECT_EQ(listing(folder.pathOf(L"to")), "old.txt");

    sys().moveFolder(folderURI(folder.pathOf(L"from")).get(), folderURI(folder.pathOf(L"to")).get(), true);
    // The old "to" may be put aside while the move runs, but afterwards neither it nor "from" may
    // remain. Its content "old.txt" is replaced, not merged with "a.txt".
    EXPECT_EQ(listing(folder.path()), "to/");  // nothing set aside is left over
    EXPECT_EQ(listing(folder.pathOf(L"to")), "a.txt");

    // A missing source, and a file given as the folder, are refused before the destination is touched.
    folder.write(L"file.txt", "f");
    // Overwriting is allowed here, so the unchanged listing shows that the source is checked
    // first.
    for (const wchar_t* source : {L"missing", L"file.txt"}) {
        EXPECT_THROW(sys().moveFolder(fileURI(folder.pathOf(source)).get(),
                                      folderURI(folder.pathOf(L"to")).get(), true),
                     CFileError);
        EXPECT_EQ(listing(folder.pathOf(L"to")), "a.txt");
    }

    // With a free destination the move needs no permission to overwrite.
    sys().moveFolder(folderURI(folder.pathOf(L"to")).get(), folderURI(folder.pathOf(L"moved")).get(), false);
    EXPECT_EQ(listing(folder.path()), "file.txt moved/");
}

TEST(CSystemFiles, MovesNoFolderOntoItselfIntoItselfOrOverWhatHoldsIt) {
    const ScratchFolder folder("moveSelf");
    folder.makeFolder(L"a");
    folder.makeFolder(L"a\\b");
    folder.write(L"a\\b\\c.txt", "c");
    // Both levels go into the snapshot, since a move that went wrong halfway could change either
    // of them.
    const std::string before = listing(folder.pathOf(L"a")) + " | " + listing(folder.pathOf(L"a\\b"));
    const struct {
        const wchar_t* source;
        const wchar_t* destination;
    } cases[] = {
        {L"a", L"a"},
        {L"a", L"a\\b\\inner"},  // into its own tree
        {L"a", L"a\\b"},         // onto a folder inside it
        {L"a\\b", L"a"},         // over the folder that holds it
    };
    for (const auto& [source, destination] : cases) {
        // Permission to overwrite must make no difference. In the last row, clearing "a" to make
        // room would destroy the source "a\b" along with it.
        for (bool overwrite : {false, true}) {
            EXPECT_THROW(sys().moveFolder(folderURI(folder.pathOf(source)).get(),
                                          folderURI(folder.pathOf(destination)).get(), overwrite),
                         CFileError)
                << toUtf8(String(source)) << " -> " << toUtf8(String(destination)) << " " << overwrite;
            EXPECT_EQ(listing(folder.pathOf(L"a")) + " | " + listing(folder.pathOf(L"a\\b")), before);
        }
    }
    // A new spelling of the same folder is allowed although both URIs lead to the same place, so
    // the test for "itself" cannot simply ignore letter case.
    sys().moveFolder(folderURI(folder.pathOf(L"a")).get(), folderURI(folder.pathOf(L"A")).get(), true);
    EXPECT_TRUE(String(listing(folder.path()).c_str())->equalsIgnoreCase("a/", 0, -1));
    EXPECT_EQ(contents(folder.pathOf(L"A\\b\\c.txt")), "c");
}

TEST(CSystemFiles, CopiesAFileButNeverOntoItself) {
    // (Wine's system copy does not call its progress routine, so only a copy of another scheme
    // shows a listener that stops it: LeavesOtherSchemesToTheFileSystemManager.)
    const ScratchFolder folder("copy");
    const std::wstring source = folder.write(L"source.txt", "new");
    const std::wstring target = folder.write(L"target.txt", "old");
    EXPECT_THROW(sys().copyFile(fileURI(source).get(), fileURI(target).get(), false), CFileError);
    EXPECT_EQ(contents(target), "old");
    // True means that the copy was completed; a listener that stops it gives false, as the test
    // with the memory file system shows.
    EXPECT_TRUE(sys().copyFile(fileURI(source).get(), fileURI(target).get(), true,
                               newObject<CScriptedListener>().get()));
    EXPECT_EQ(contents(target), "new");
    EXPECT_TRUE(sys().copyFile(fileURI(source).get(), fileURI(folder.pathOf(L"third.txt")).get(), false));
    EXPECT_EQ(contents(folder.pathOf(L"third.txt")), "new");

    // Opening the destination for writing could empty the source, so a copy onto itself must be
    // refused whether or not overwriting is allowed.
    for (bool overwrite : {false, true}) {
        EXPECT_THROW(sys().copyFile(fileURI(source).get(), fileURI(source).get(), overwrite), CFileError);
        EXPECT_EQ(contents(source), "new");
    }
}

TEST(CSystemFiles, DeletesNothingForTheEmptyURI) {
    const P<IURI> empty = newObject<CURI>("");
    // Nothing is deleted and nothing is thrown. If the empty URI were resolved against the current
    // folder, deleteFolderTree would wipe the directory the tests run in.
    EXPECT_FALSE(sys().deleteFile(empty.get()));
    EXPECT_FALSE(sys().deleteFolder(empty.get()));
    EXPECT_FALSE(sys().deleteFolderTree(empty.get()));
    EXPECT_FALSE(sys().deleteFile(nullptr));
}

/// A memory file system of the scheme "mem" registered with the process-wide manager, and its
/// streams with the stream manager, for the life of the object.
struct MemoryFiles {
    // The members are initialised before this body runs, so fs exists here although it is declared
    // further down.
    MemoryFiles() { IFileSystemManager::get()->addFileSystem(fs.get()); }
    // Unregisters while fs is still alive, because members are destroyed after the destructor's
    // body.
    ~MemoryFiles() { IFileSystemManager::get()->removeFileSystem(fs.get()); }
    P<vora::test::CMemoryFileSystem> fs = newObject<vora::test::CMemoryFileSystem>();
    // Must stay below fs: members are initialised in the order of declaration, and this one asks
    // fs for its stream factory. It also goes first on destruction.
    vora::test::StreamFactoryRegistration streams{fs->streamFactory()};
};

TEST(CSystemFiles, LeavesOtherSchemesToTheFileSystemManager) {
    const MemoryFiles memory;
    memory.fs->addFile("/d/a.txt", "abc");
    EXPECT_TRUE(sys().fileExists(memory.fs->uri("/d/a.txt").get()));
    EXPECT_TRUE(sys().folderExists(memory.fs->uri("/d/").get()));
    EXPECT_EQ(sys().getFileSize(memory.fs->uri("/d/a.txt").get()), 3);
    sys().moveFile(memory.fs->uri("/d/a.txt").get(), memory.fs->uri("/d/b.txt").get(), false);
    EXPECT_EQ(memory.fs->contents("/d/b.txt"), "abc");
    EXPECT_TRUE(sys().copyFile(memory.fs->uri("/d/b.txt").get(), memory.fs->uri("/d/c.txt").get(), false));
    EXPECT_TRUE(sys().deleteFile(memory.fs->uri("/d/c.txt").get()));
    EXPECT_FALSE(sys().copyFile(memory.fs->uri("/d/b.txt").get(), memory.fs->uri("/d/c.txt").get(), false,
                                newObject<CScriptedListener>(std::vector<bool>{false}).get()));
    EXPECT_EQ(memory.fs->contents("/d/c.txt"), "<none>");

    // A folder named with or without its final "/", with its missing parents.
    sys().createFolderWithParents(newObject<CURI>("mem:/made/a/").get(), false);
    sys().createFolderWithParents(newObject<CURI>("mem:/made/b").get(), false);
    EXPECT_TRUE(sys().folderExists(newObject<CURI>("mem:/made/a/").get()));
    EXPECT_TRUE(sys().folderExists(newObject<CURI>("mem:/made/b/").get()));
}

TEST(CSystemFiles, MakesLocalCopiesUnderFreeCleanedNames) {
    const ScratchFolder folder("local");
    const MemoryFiles memory;
    memory.fs->addFile("/d/a:b.txt", "one");
    memory.fs->addFile("/d/x.tar.gz", "two");
    memory.fs->addFile("/d/README", "three");
    // The folder "copies" does not exist yet; the first makeLocalCopy has to create it.
    const P<IURI> into = folderURI(folder.pathOf(L"copies"));

    // The colon is valid in the memory file system but not in a Windows name, so the copy is
    // stored as "a_b.txt".
    const P<IURI> first = sys().makeLocalCopy(into.get(), memory.fs->uri("/d/a:b.txt").get(), nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(toUtf8(first->getName()), "a_b.txt");
    EXPECT_EQ(contents(pathOf(first)), "one");
    // A device's name would send the copy to the device.
    memory.fs->addFile("/d/NUL.txt", "four");
    const P<IURI> device = sys().makeLocalCopy(into.get(), memory.fs->uri("/d/NUL.txt").get(), nullptr);
    ASSERT_TRUE(device);
    EXPECT_EQ(toUtf8(device->getName()), "_UL.txt");
    EXPECT_EQ(contents(pathOf(device)), "four");

    const struct {
        const char* source;
        const char* stem;
        const char* extension;
    } taken[] = {
        {"/d/a:b.txt", "a_b-", ".txt"},
        {"/d/x.tar.gz", "x-", ".gz"},  // the stem ends at the first dot, the extension starts at the last
        {"/d/README", "README-", ""},
    };
    // The first call occupies the plain name where it is still free, and the second must then find
    // another. For "a:b.txt" the name is taken already, so both calls give numbered copies.
    for (const auto& [source, stem, extension] : taken) {
        sys().makeLocalCopy(into.get(), memory.fs->uri(source).get(), nullptr);  // takes the plain name
        const P<IURI> numbered = sys().makeLocalCopy(into.get(), memory.fs->uri(source).get(), nullptr);
        ASSERT_TRUE(numbered);
        const std::string name = toUtf8(numbered->getName());
        EXPECT_EQ(name.rfind(stem, 0), 0u) << name;
        EXPECT_TRUE(name.ends_with(extension)) << name;
        // Cuts out what lies between stem and extension: "x-42.gz" has 7 characters, less 2 for
        // "x-" and 3 for ".gz" leaves "42".
        const std::string number = name.substr(
            std::string(stem).size(), name.size() - std::string(stem).size() - std::string(extension).size());
        // Checked with ASSERT because std::stoi below throws on an empty text.
        ASSERT_FALSE(number.empty()) << name;
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << name;
        EXPECT_LT(std::stoi(number), 100000) << name;
        EXPECT_EQ(contents(pathOf(numbered)), memory.fs->contents(source));
    }

    // A local source is its own copy.
    const std::wstring local = folder.write(L"local.txt", "l");
    // The URI comes back as it is, with no copy made under "copies".
    const P<IURI> same = sys().makeLocalCopy(into.get(), fileURI(local).get(), nullptr);
    EXPECT_TRUE(same->equals(fileURI(local)));
}

TEST(CSystemFiles, LeavesNoPartOfALocalCopyThatStopsOrFails) {
    const ScratchFolder folder("local");
    const MemoryFiles memory;
    // Large enough for several blocks: the listener is asked after 65535 bytes and again after
    // 131070, and its second answer, false, stops the copy with 68930 bytes still to come.
    memory.fs->addFile("/stopped.bin", std::string(200000, 's'));
    memory.fs->addFile("/failing.bin", std::string(100, 'f'));
    memory.fs->failReads("/failing.bin");
    const P<IURI> into = folderURI(folder.pathOf(L"copies"));

    const P<CScriptedListener> listener = newObject<CScriptedListener>(std::vector<bool>{true, false});
    // A stopped copy gives a null URI, not an exception; a failed read, further down, does throw.
    EXPECT_FALSE(sys().makeLocalCopy(into.get(), memory.fs->uri("/stopped.bin").get(), listener.get()));
    EXPECT_EQ(listener->calls,
              (std::vector<std::string>{"stopped.bin: 65535/200000", "stopped.bin: 131070/200000"}));
    EXPECT_EQ(listing(folder.pathOf(L"copies")), "");

    try {
        sys().makeLocalCopy(into.get(), memory.fs->uri("/failing.bin").get(), nullptr);
        ADD_FAILURE() << "no error";
    } catch (const CException& error) {
        // The reading stream's own message must arrive, not an error from removing the partial
        // file.
        EXPECT_EQ(messageOf(error), "Input stream read error");
    }
    // The folder itself stays, but the file begun in it is gone.
    EXPECT_EQ(listing(folder.pathOf(L"copies")), "");
}

TEST(CSystemFiles, GivesTheInformationOfALocalFile) {
    const ScratchFolder folder("information");
    const std::wstring file = folder.write(L"plain.txt", "12345");
    const P<IFileInformation> information = sys().getFileInformation(fileURI(file).get());
    ASSERT_TRUE(information);
    // The size is in bytes, one for each character of "12345".
    EXPECT_EQ(information->getSize(), 5);
}

TEST(CSystemFiles, FindsNoProgramForAFileOfNoRegisteredType) {
    // (Wine's association query takes no full path, so a registered type is not found there by a
    // file's path either.)
    const ScratchFolder folder("associated");
    // The extension is made up, so that no program should be registered for it; the answer is then
    // null.
    EXPECT_FALSE(sys().getAssociatedProgram(fileURI(folder.write(L"doc.zel2sysnone", "")).get()));
    // A URI that is no file gives null as well, without an exception.
    EXPECT_FALSE(sys().getAssociatedProgram(newObject<CURI>("registry:HKEY_CURRENT_USER/x").get()));
}

}  // namespace
}  // namespace vora::win32
