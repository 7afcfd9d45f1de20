#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "scratchFiles.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/system/IPathes.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/system/CPathes.h"

namespace vora::win32 {
namespace {

using test::ScratchFile;
using vora::test::toUtf8;
using vora::test::utf8;

IPathes& pathes() {
    return *IPathes::get();
}

String pathOf(const std::string& uriText, int otherSchemes = IPathes::fileSchemeOnly) {
    CURI uri(utf8(uriText.c_str()));
    return pathes().uriToPath(&uri, otherSchemes);
}

/// A path segment of that many characters.
std::string segment(std::size_t length) {
    return std::string(length, 'p');
}

/// The text of a CError thrown by the call, empty when it threw none.
template <class Call>
std::string errorOf(Call call) {
    try {
        call();
    } catch (const CError& error) {
        return toUtf8(error.getDescription());
    }
    return {};
}

TEST(Paths, TurnsFileURIsIntoWindowsPaths) {
    const struct {
        std::string uri;
        std::string path;
    } cases[] = {
        {"file:///D:/Temp/a.txt", "D:\\Temp\\a.txt"},
        {"file://server/share/a.txt", "\\\\server\\share\\a.txt"},
        {"file://server", "\\\\server\\"},
        {"FILE:///D:/a%20b/%C3%A9", "D:\\a b\\\xC3\xA9"},
        {"file:D:/x", "D:\\x"},  // an empty host is no host
        {"dir/f.txt", "dir\\f.txt"},
        {"", ""},
        // Drive paths of 240 units or more take the long form, server paths their own.
        {"file:///D:/" + segment(236), "D:\\" + segment(236)},
        {"file:///D:/" + segment(237), "\\\\?\\D:\\" + segment(237)},
        {"file://srv/sh/" + segment(240), "\\\\?\\UNC\\srv\\sh\\" + segment(240)},
    };
    for (const auto& c : cases) EXPECT_EQ(toUtf8(pathOf(c.uri)), c.path) << c.uri;
}

TEST(Paths, GivesOtherSchemesAsTheCallerAsks) {
    EXPECT_TRUE(pathOf("registry:/HKCU/Software")->isNull());
    EXPECT_EQ(toUtf8(pathOf("registry:/HKCU/Software", IPathes::otherSchemesAsText)),
              "registry:/HKCU/Software");
    EXPECT_TRUE(pathes().uriToPath(nullptr, IPathes::fileSchemeOnly)->isEmpty());
}

TEST(Paths, RefusesPathsTheSystemWouldReadOtherwise) {
    const std::string longRelative = "dir/" + segment(240);
    EXPECT_EQ(
        errorOf([&] { pathOf(longRelative); }),
        "Error: Windows path is longer than MAX_PATH and the limit cannot be circumvented (path='dir\\" +
            segment(240) + "').");
    // Windows would open "a" for "a\0b".
    for (const char* uri : {"file:///D:/a%00b.txt", "a%00"}) {
        CURI withZero(utf8(uri));
        EXPECT_THROW(pathes().uriToPath(&withZero, IPathes::fileSchemeOnly), CURIFormatError) << uri;
    }
}

TEST(Paths, TurnsWindowsPathsIntoURIs) {
    const String none(nullStringTag);
    const struct {
        const char* path;
        String scheme;
        String host;
        String uriPath;
    } cases[] = {
        {"\\\\?\\UNC\\srv\\sh\\f", "file", "srv", "/sh/f"},
        {"\\\\srv\\sh\\f", "file", "srv", "/sh/f"},
        {"\\\\srv", "file", "srv", none},
        {"\\\\?\\D:\\x", "file", "", "/D:/x"},
        {"D:\\a b\\#1", "file", "", "/D:/a b/#1"},
        {"dir\\f", none, none, "dir/f"},
    };
    for (const auto& c : cases) {
        const P<IURI> uri = pathes().pathToURI(utf8(c.path));
        EXPECT_EQ(toUtf8(uri->getScheme()), toUtf8(c.scheme)) << c.path;
        EXPECT_EQ(uri->getScheme()->isNull(), c.scheme->isNull()) << c.path;
        EXPECT_EQ(toUtf8(uri->getHost()), toUtf8(c.host)) << c.path;
        EXPECT_EQ(uri->getHost()->isNull(), c.host->isNull()) << c.path;
        EXPECT_EQ(toUtf8(uri->getPath()), toUtf8(c.uriPath)) << c.path;
        EXPECT_EQ(uri->getPath()->isNull(), c.uriPath->isNull()) << c.path;
    }
    // The components are quoted, so the text form reads back as the same path.
    for (const char* path : {"D:\\a b\\#1%", "\\\\srv\\sh\\f?x", "dir\\f"}) {
        const P<IURI> uri = pathes().pathToURI(utf8(path));
        CURI reread(uri->toString());
        EXPECT_EQ(toUtf8(pathes().uriToPath(&reread, IPathes::fileSchemeOnly)), path)
            << toUtf8(uri->toString());
    }
}

TEST(Paths, AnswersTheSmallQuestions) {
    EXPECT_EQ(toUtf8(pathes().getSeparator()), "\\");
    const struct {
        const char* path;
        bool relative;
    } cases[] = {{"a\\b", true}, {"a", true}, {"\\a", false}, {"C:\\a", false}, {"\\\\srv\\sh", false}};
    for (const auto& c : cases) EXPECT_EQ(pathes().isRelativePath(utf8(c.path)), c.relative) << c.path;
}

TEST(Paths, ListsEachInvalidCharacterOfAFileName) {
    const struct {
        const char* name;
        const char* before;
        bool valid;
        const char* after;
    } cases[] = {
        {"a:b?c", "", false, ":, ?"},
        {"a??", "", false, "?, ?"},
        {"\"*/:<>?\\|", "", false, "\", *, /, :, <, >, ?, \\, |"},
        {"x|", "<", false, "<, |"},  // appended to what the caller passed
        {"good name.txt", "", true, ""},
        {"\xC3\xA9\t", "", true, ""},  // control characters are not looked at
    };
    for (const auto& c : cases) {
        String invalid = utf8(c.before);
        EXPECT_EQ(pathes().isValidFileName(utf8(c.name), invalid), c.valid) << c.name;
        EXPECT_EQ(toUtf8(invalid), c.after) << c.name;
    }
}

TEST(Paths, TellsWhetherAURILiesInsideAnother) {
    const struct {
        const char* candidate;
        const char* container;
        bool inside;
    } cases[] = {
        {"file:///d:/a/b.txt", "file:///D:/A/", true},
        {"file:///d:/a/b.txt", "file:///d:/a", false},  // not a folder
        {"file:///d:/a/b.txt", "file:///d:/a/b.txt", true},
        {"file:///d:/a/", "file:///d:/a/", true},
        {"file:///d:/ab", "file:///d:/a/", false},
        {"file:///d:/a/b?x=1", "file:///d:/a/?y", true},
        {"file:///d:/a%20b/c", "file:///d:/a b/", true},
        {"file:///d:/a/./b/", "file:///d:/a/", true},
        // Dot segments are resolved before comparing, "\" included, as the system would.
        {"file:///d:/a/../x", "file:///d:/a/", false},
        {"file:///d:/a%5C..%5Cx", "file:///d:/a/", false},
        {"file:///d:/a/b/..", "file:///d:/a/", true},
        {"file:///d:/x/../a/b", "file:///d:/a/", true},
        {"file:///d:/a/b", "file:///d:/a/c/../", true},
        // Hosts count, ignoring case; no host is the empty one.
        {"file://srv1/sh/a", "file://srv2/sh/", false},
        {"file://SRV/sh/a", "file://srv/sh/", true},
        {"file:///d:/a/b", "file:d:/a/", false},
        {"file:/d:/a/b", "file:///d:/a/", true},
        {"http://h/a/b", "file://h/a/", false},
        {"a/b", "a/", false},  // relative
    };
    for (const auto& c : cases) {
        CURI candidate(utf8(c.candidate));
        CURI container(utf8(c.container));
        EXPECT_EQ(pathes().isSubPath(&candidate, &container), c.inside)
            << c.candidate << " in " << c.container;
    }
}

TEST(Paths, TellsWhetherAFileExists) {
    ScratchFile file("paths-exists");
    EXPECT_FALSE(pathes().fileExists(file.uri().get()));
    file.write("x");
    EXPECT_TRUE(pathes().fileExists(file.uri().get()));
    EXPECT_TRUE(pathes().fileExists(file.relativeURI().get()));
    {
        // An existence test asks for no access, so a holder that shares nothing does not hide it.
        const UniqueHandle held = file.hold(GENERIC_READ | GENERIC_WRITE, 0);
        EXPECT_NO_THROW(pathes().fileExists(file.uri().get()));
    }
    CURI registry(utf8("registry:/HKCU/Software"));
    EXPECT_FALSE(pathes().fileExists(&registry));
    EXPECT_FALSE(pathes().fileExists(nullptr));
}

/// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
        SetEnvironmentVariableW(name_, value.c_str());
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_, nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const wchar_t* name_;
};

TEST(Paths, ExpandsEnvironmentStringsWhole) {
    const ScopedVariable shortValue(L"VORA_PATHS_TEST_SHORT", L"value");
    EXPECT_EQ(toUtf8(pathes().expandEnvironmentStrings("%VORA_PATHS_TEST_SHORT%\\x")), "value\\x");
    EXPECT_EQ(toUtf8(pathes().expandEnvironmentStrings("%VORA_PATHS_TEST_UNSET%")),
              "%VORA_PATHS_TEST_UNSET%");
    EXPECT_EQ(toUtf8(pathes().expandEnvironmentStrings("")), "");

    // More than the first buffer holds, less than the system's limit: whole.
    const ScopedVariable half(L"VORA_PATHS_TEST_HALF", std::wstring(16300, L'h'));
    EXPECT_EQ(pathes().expandEnvironmentStrings("%VORA_PATHS_TEST_HALF%%VORA_PATHS_TEST_HALF%")->getLength(),
              32600);

    // Beyond the system's limit: whole or refused, never cut short.
    const ScopedVariable big(L"VORA_PATHS_TEST_BIG", std::wstring(30000, L'b'));
    try {
        const String expanded =
            pathes().expandEnvironmentStrings("%VORA_PATHS_TEST_BIG%%VORA_PATHS_TEST_BIG%");
        EXPECT_EQ(expanded->getLength(), 60000);
    } catch (const CError& error) {
        EXPECT_EQ(toUtf8(error.getDescription()), "error expanding environmental string");
    }
}

TEST(Paths, FoldsKnownFoldersBackIntoVariables) {
    const String system = pathes().expandEnvironmentStrings("%SystemRoot%\\system32");
    EXPECT_EQ(toUtf8(pathes().unexpandEnvironmentStrings(system)), "%SystemRoot%\\system32");

    const std::string longName = segment(40000);
    EXPECT_EQ(toUtf8(pathes().unexpandEnvironmentStrings(system + "\\" + utf8(longName.c_str()))),
              "%SystemRoot%\\system32\\" + longName);

    EXPECT_EQ(errorOf([] { pathes().unexpandEnvironmentStrings("Q:\\nothing\\to\\fold"); }),
              "error unexpanding environmental string");
}

}  // namespace
}  // namespace vora::win32
