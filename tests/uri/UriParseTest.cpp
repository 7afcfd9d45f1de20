/*
 * Checks CURI with tables of texts and the members they must give. A text has its non-ASCII
 * escapes decoded first, is then split into raw members at its delimiters, and gives decoded
 * answers through a second set of getters, of which the path getter also drops dot segments. The
 * later tests take the other ways to a URI: built from components, copied, cloned, resolved or
 * given a new query. Answers go through shown() so that the null string and the empty one compare
 * as different and failures print readable text. Each test builds its own URIs, so the order of
 * the tests does not matter.
 */
#include <gtest/gtest.h>

#include "support/textSupport.h"
#include "uri/uriTestText.h"
#include "vora/core/errors.h"
#include "vora/uri/CURI.h"

namespace vora {
namespace {

using test::shown;
using test::utf8;

/// An argument for the components constructor: nullptr is the null string.
String component(const char* utf8Text) {
    return utf8Text ? utf8(utf8Text) : String(nullStringTag);
}

// A null column means the component is absent, "" that its delimiter is there with nothing behind
// it. So "x?" has an empty query and "x#" has none, and toString() needs this difference to give
// the delimiter back.
TEST(Uri, SplitsTextsIntoComponents) {
    const struct {
        const char* text;
        const char* scheme;
        const char* authority;
        const char* path;
        const char* query;
        const char* fragment;
        // True exactly for the rows without a scheme; an authority alone, as in "//h:8080/p", does
        // not make a URI absolute.
        bool relative;
        // False only for a scheme that no "/" follows. Such a URI keeps all the rest as its path,
        // so query and fragment are null even where the text holds "?" or "#".
        bool hierarchical;
    } cases[] = {
        {"", nullptr, nullptr, nullptr, nullptr, nullptr, true, true},
        {"x?", nullptr, nullptr, "x", "", nullptr, true, true},
        {"x#", nullptr, nullptr, "x", nullptr, "", true, true},
        {"a/b?c#d", nullptr, nullptr, "a/b", "c", "d", true, true},
        {"?q", nullptr, nullptr, nullptr, "q", nullptr, true, true},
        {"#f", nullptr, nullptr, nullptr, nullptr, "f", true, true},
        {"a/b:c", nullptr, nullptr, "a/b:c", nullptr, nullptr, true, true},  // the "/" comes first
        {"x://h", "x", "h", nullptr, nullptr, nullptr, false, true},
        {"x://h/", "x", "h", "/", nullptr, nullptr, false, true},
        {"f://", "f", "", nullptr, nullptr, nullptr, false, true},
        {"f://h?q#f", "f", "h", nullptr, "q", "f", false, true},
        {"f:/a?b?c#d#e", "f", nullptr, "/a", "b?c", "d#e", false, true},
        {"file:///D:/a%20b/c.txt", "file", "", "/D:/a%20b/c.txt", nullptr, nullptr, false, true},
        {"D:/dir/f.txt", "D", nullptr, "/dir/f.txt", nullptr, nullptr, false, true},
        {"//h:8080/p", nullptr, "h:8080", "/p", nullptr, nullptr, true, true},
        {"//h:x/p", nullptr, "h:x", "/p", nullptr, nullptr, true, true},
        // Opaque: a scheme followed by anything but "/"; "?" and "#" belong to the path.
        {"urn:a:b?x#y", "urn", nullptr, "a:b?x#y", nullptr, nullptr, false, false},
        {"f:?q", "f", nullptr, "?q", nullptr, nullptr, false, false},
        {"f:", "f", nullptr, "", nullptr, nullptr, false, false},
        {":x", "", nullptr, "x", nullptr, nullptr, false, false},  // text before a first ":" is a scheme
    };
    for (const auto& c : cases) {
        // A new URI for each row, so no member can be left over from the row before.
        const CURI uri(utf8(c.text));
        EXPECT_EQ(shown(uri.getScheme()), shown(c.scheme)) << c.text;
        EXPECT_EQ(shown(uri.getRawAuthority()), shown(c.authority)) << c.text;
        EXPECT_EQ(shown(uri.getRawPath()), shown(c.path)) << c.text;
        EXPECT_EQ(shown(uri.getRawQuery()), shown(c.query)) << c.text;
        EXPECT_EQ(shown(uri.getRawFragment()), shown(c.fragment)) << c.text;
        EXPECT_EQ(uri.isRelative(), c.relative) << c.text;
        EXPECT_EQ(uri.isHierarchical(), c.hierarchical) << c.text;
    }
    // The scheme-specific part runs from behind the scheme's ":" to the fragment: it includes
    // authority, path and query, but not "#r".
    EXPECT_EQ(shown(CURI(utf8("f://h/p?q#r")).getRawSchemeSpecificPart()), shown("//h/p?q#r"));
    // Without a scheme it starts at the first character of the text.
    EXPECT_EQ(shown(CURI(utf8("a/b?q")).getRawSchemeSpecificPart()), shown("a/b?q"));
}

// The user info ends at the first "@" and the port begins at the last ":" behind it. In "u:p@h"
// the only ":" stands at index 1 and the host starts at 4, so there is no port and the host is
// "h".
TEST(Uri, SplitsTheAuthority) {
    const struct {
        const char* text;
        const char* userInfo;
        const char* host;
        // The digits as written: "0080" stays "0080" while the number is 80.
        const char* portText;
        // -1 stands for no port; 2147483647 is the largest value a port can have here.
        int port;
    } cases[] = {
        {"//h:8080/p", nullptr, "h", "8080", 8080},
        {"f://u:p@h:80/", "u:p", "h", "80", 80},
        {"f://u:p@h/", "u:p", "h", nullptr, -1},  // the last ":" lies before the host
        {"f://a@b@c/", "a", "b@c", nullptr, -1},
        {"f://[::1]:8/", nullptr, "[::1]", "8", 8},
        {"f:///x", nullptr, "", nullptr, -1},
        {"f:/x", nullptr, nullptr, nullptr, -1},
        // A port that is no number makes the authority registry-based: no user info, host or port.
        {"//h:x/p", nullptr, nullptr, nullptr, -1},
        {"f://u@h:/", nullptr, nullptr, nullptr, -1},
        {"f://h:99999999999/", nullptr, nullptr, nullptr, -1},
        {"f://h:-1/", nullptr, nullptr, nullptr, -1},
        // So does one too large for a signed 32-bit port, also where its digits fit 32 bits.
        {"http://h:3000000000/p", nullptr, nullptr, nullptr, -1},
        {"f://u@h:2147483648/", nullptr, nullptr, nullptr, -1},
        {"f://h:4294967295/", nullptr, nullptr, nullptr, -1},
        {"f://h:4294967376/", nullptr, nullptr, nullptr, -1},  // 2^32 + 80
        {"f://u@h:2147483647/", "u", "h", "2147483647", 2147483647},
        {"f://h:0080/", nullptr, "h", "0080", 80},
    };
    for (const auto& c : cases) {
        const CURI uri(utf8(c.text));
        // A reference resolved against the URI takes its authority and splits it the same way.
        CURI resolved(utf8("x"));
        // "x" has neither scheme nor authority, so it takes both from the URI where that has them.
        // Its host and port are then set by resolve() and not by the parsing constructor, which is
        // why both objects answer the same questions below.
        resolved.resolve(&uri);
        // The cast gives both pointers one type, without which the braced list has no element type
        // to deduce.
        for (const CURI* answer : {&uri, static_cast<const CURI*>(&resolved)}) {
            EXPECT_EQ(shown(answer->getRawUserInfo()), shown(c.userInfo)) << c.text;
            EXPECT_EQ(shown(answer->getHost()), shown(c.host)) << c.text;
            EXPECT_EQ(shown(answer->getPortString()), shown(c.portText)) << c.text;
            // hasPort() must agree with the port text, so a port refused as no number also counts
            // as absent.
            EXPECT_EQ(answer->hasPort(), c.portText != nullptr) << c.text;
            EXPECT_EQ(answer->getPort(), c.port) << c.text;
            // The raw authority survives even where its port is refused: "//h:x/p" has no host but
            // still answers "h:x", which keeps the text form complete.
            EXPECT_EQ(shown(answer->getRawAuthority()), shown(uri.getRawAuthority())) << "kept as written";
        }
        // A clone must carry the split members too, not only the raw authority.
        EXPECT_EQ(shown(uri.clone()->getHost()), shown(c.host)) << c.text;
        EXPECT_EQ(uri.clone()->getPort(), c.port) << c.text;
    }
}

// Bytes of 128 or more are read as UTF-8 where a strict decoder would take them: %C3%A9 gives
// (0x03 << 6) | 0x29 = 0xE9. Otherwise the byte at hand becomes the Latin-1 character of its value
// and decoding goes on with the next escape.
TEST(Uri, DecodesEscapes) {
    const struct {
        const char* text;
        // Escapes of code points below this stay as written. With 128, %20 (32) and %41 (65) are
        // left alone; with 0 both are decoded.
        int minimum;
        const char* decoded;
    } cases[] = {
        {"a%20b%41", 0, "a bA"},
        {"a%20b%41", 128, "a%20b%41"},
        {"%c3%A9 %E2%82%AC %F0%9F%98%80", 0, "\u00E9 \u20AC \U0001F600"},
        {"%E9", 0, "\u00E9"},           // no continuation: a Latin-1 character
        {"%C3%", 0, "\u00C3%"},         // cut short at the end
        {"%E2%82", 0, "\u00E2\u0082"},  // the same, each byte a character of its own
        {"%E2%82x", 0, "\u00E2\u0082x"},
        {"%E2%8", 0, "\u00E2%8"},
        {"%E0%80%AF", 0, "\u00E0\u0080\u00AF"},  // an overlong "/" is no "/"
        {"%C1%81", 0, "\u00C1\u0081"},           // nor is an overlong "A" an "A"
        {"%ED%A0%80", 0, "\u00ED\u00A0\u0080"},  // an encoded surrogate is no character
        {"%2541", 0, "%41"},                     // a decoded "%" starts no escape
        {"%", 0, "%"},
        {"a%4", 0, "a%4"},
        {"%g1%1", 0, "%g1%1"},
        {"", 0, ""},
    };
    // The minimum is part of the message because the first text appears twice and only that number
    // tells its rows apart.
    for (const auto& [text, minimum, decoded] : cases)
        EXPECT_EQ(shown(CURI::decode(utf8(text), minimum)), shown(decoded)) << text << " from " << minimum;
    // Null stays null and does not turn into an empty string, so a decoded getter can still report
    // an absent component.
    EXPECT_TRUE(CURI::decode(String(nullStringTag), 0)->isNull());
}

// Decoding happens twice: non-ASCII escapes before the split, the rest when a decoded member is
// made. In "%25C3%A9" the first pass keeps %25, since 37 is below 128, and turns the lone %A9 into
// U+00A9. The second turns %25 into "%" and does not read the "%C3" this forms as a new escape.
TEST(Uri, DecodesNonASCIIEscapesOfTheTextBeforeParsing) {
    const struct {
        const char* text;
        const char* rawPath;
        const char* path;
    } cases[] = {
        {"file:///x/%C3%A9.txt", "/x/\u00E9.txt", "/x/\u00E9.txt"},
        {"f:/%E9", "/\u00E9", "/\u00E9"},
        {"f:/%E0%80%AF", "/\u00E0\u0080\u00AF", "/\u00E0\u0080\u00AF"},
        // ASCII escapes stay until the members are decoded, so they make no delimiter.
        {"f:/a%2Fb%3Fc", "/a%2Fb%3Fc", "/a/b?c"},
        {"f:/%25C3%A9", "/%25C3\u00A9", "/%C3\u00A9"},
    };
    for (const auto& [text, rawPath, path] : cases) {
        const CURI uri(utf8(text));
        // The raw path is therefore not always the text as written: non-ASCII escapes already
        // appear in it as characters.
        EXPECT_EQ(shown(uri.getRawPath()), shown(rawPath)) << text;
        EXPECT_EQ(shown(uri.getPath()), shown(path)) << text;
    }
}

// Raw and decoded getters are checked in pairs on one URI. Name, directory and the like are split
// from the raw path and decoded afterwards, so the "/" that %2F stands for is part of the name
// "b/c.d" and ends no segment.
TEST(Uri, DecodesEveryMemberButKeepsTheRaw) {
    using Getter = String (IURI::*)() const;
    const struct {
        const char* text;
        // Pointers to members of the interface, so the calls go through IURI and reach the answers
        // of CURI.
        Getter raw;
        Getter decoded;
        const char* rawText;
        const char* decodedText;
    } cases[] = {
        {"file:///D:/a%20b/c.txt", &IURI::getRawPath, &IURI::getPath, "/D:/a%20b/c.txt", "/D:/a b/c.txt"},
        {"file:///D:/a%20b/c.txt", &IURI::getRawDirectory, &IURI::getDirectory, "/D:/a%20b/", "/D:/a b/"},
        {"f:/a/b%2Fc%2Ed", &IURI::getRawName, &IURI::getName, "b%2Fc%2Ed", "b/c.d"},
        {"f:/a/b%2Fc%2Ed", &IURI::getRawBaseName, &IURI::getBaseName, "b%2Fc%2Ed", "b/c.d"},
        {"f:/a.%41", &IURI::getRawExtension, &IURI::getExtension, ".%41", ".A"},
        {"f://a%20b@h/", &IURI::getRawUserInfo, &IURI::getUserInfo, "a%20b", "a b"},
        {"f://a%20b@h/", &IURI::getRawAuthority, &IURI::getAuthority, "a%20b@h", "a b@h"},
        {"f:/p?k=%3D%26#%23", &IURI::getRawQuery, &IURI::getQuery, "k=%3D%26", "k==&"},
        {"f:/p?k=%3D%26#%23", &IURI::getRawFragment, &IURI::getFragment, "%23", "#"},
        {"f://h/a%2Fb?%41", &IURI::getRawSchemeSpecificPart, &IURI::getSchemeSpecificPart, "//h/a%2Fb?%41",
         "//h/a/b?A"},
        {"f:/a%zz%4", &IURI::getRawPath, &IURI::getPath, "/a%zz%4", "/a%zz%4"},  // malformed: as written
    };
    for (const auto& c : cases) {
        const CURI uri(utf8(c.text));
        // Both forms are asked of the same object, which shows that making the decoded one leaves
        // the raw one in place.
        EXPECT_EQ(shown((uri.*c.raw)()), shown(c.rawText)) << c.text;
        EXPECT_EQ(shown((uri.*c.decoded)()), shown(c.decodedText)) << c.text;
    }
}

// A path ending with "/" names a folder: it has no name and no extension, its base name is the
// last segment, and its directory is the folder above. So "/a/b/" gives base name "b" and
// directory "/a/", the same directory as "/a/b.tar.gz".
TEST(Uri, SplitsThePath) {
    const struct {
        const char* text;
        const char* name;
        const char* baseName;
        // Starts with its dot and takes only the last one: "b.tar.gz" gives ".gz". The dot must
        // lie in the last segment, so "/a.b/c" has none.
        const char* extension;
        // Ends with "/". It is null where no "/" comes before the last segment, as for "f", and
        // "/" where the path is the root itself.
        const char* directory;
    } cases[] = {
        {"/a/b.tar.gz", "b.tar.gz", "b.tar.gz", ".gz", "/a/"},
        {"/a/b/", nullptr, "b", nullptr, "/a/"},
        {"/a/b.d/", nullptr, "b.d", nullptr, "/a/"},  // a folder's base name keeps its extension
        {"a/", nullptr, nullptr, nullptr, nullptr},
        {"/", nullptr, nullptr, nullptr, "/"},
        {"f:", "", "", nullptr, nullptr},  // the empty path
        {"//h", nullptr, nullptr, nullptr, nullptr},
        {"f", "f", "f", nullptr, nullptr},
        {"/.hidden", ".hidden", ".hidden", ".hidden", "/"},
        {"/a.b/c", "c", "c", nullptr, "/a.b/"},
        {"urn:a:b?x#y", "a:b?x#y", "a:b?x#y", nullptr, nullptr},
        {"file:///a/./b/../c.txt", "c.txt", "c.txt", ".txt", "/a/./b/../"},  // split from the raw path
    };
    for (const auto& c : cases) {
        const CURI uri(utf8(c.text));
        // Null and empty differ here too: "f:" has an empty path and so an empty name, while "//h"
        // has no path and so no name.
        EXPECT_EQ(shown(uri.getRawName()), shown(c.name)) << c.text;
        EXPECT_EQ(shown(uri.getRawBaseName()), shown(c.baseName)) << c.text;
        EXPECT_EQ(shown(uri.getRawExtension()), shown(c.extension)) << c.text;
        EXPECT_EQ(shown(uri.getRawDirectory()), shown(c.directory)) << c.text;
    }
}

// ".." removes the segment before it unless that is itself a ".." that had nothing to remove. For
// "a/../../b" the first ".." takes "a", the second finds nothing and stays, and "b" follows:
// "../b". A path whose last segment was removed keeps a final "/", so "/a/b/." still names a
// folder.
TEST(Uri, RemovesDotSegments) {
    const struct {
        const char* text;
        const char* path;
    } cases[] = {
        {"f:/a/b/../c", "/a/c"},
        {"f:/a/./b/.", "/a/b/"},
        {"a/../../b", "../b"},  // nothing left to climb out of
        {"../a", "../a"},
        {"/../a", "/../a"},
        {"../../a/..", "../../"},
        {"/a/..", "/"},
        {"a/b/../../..", ".."},
        {".", ""},
        {"./a", "a"},
        {"/a/.../.x/x./..x", "/a/.../.x/x./..x"},  // names that merely hold dots
        {"f:/a/%2E%2E/b", "/b"},                   // the decoded path is cleaned
        {"file:///a/./b/../c.txt", "/a/c.txt"},
    };
    for (const auto& [text, path] : cases) EXPECT_EQ(shown(CURI(utf8(text)).getPath()), shown(path)) << text;
    // Only the decoded path is cleaned. The raw one keeps its dot segments, and with it the text
    // form.
    EXPECT_EQ(shown(CURI(utf8("file:///a/./b/../c.txt")).getRawPath()), shown("/a/./b/../c.txt"));
}

// The texts hold no complete escape of a byte above 127. Such an escape would come back as its
// character, and the exact comparison with the text would fail.
TEST(Uri, KeepsTheTextOfEveryParsedText) {
    // No text is too short or too broken: every character lands in a component, none is read twice.
    const char* const texts[] = {"%",      "%4",      "f:%",   ":",      "::",    "/",     "//",     "///",
                                 "f://",   "f://@",   "f://:", "f://h:", "?",     "#",     "?#",     "#?",
                                 "/.",     "..",      "../",   "f:/..",  "f:/%2", "a:b:c", "f://h#", "f:/?#",
                                 "a//b//", "//h:8:9", "f:#",   "@:/",    "x/../", "./."};
    for (const char* text : texts) EXPECT_EQ(shown(CURI(utf8(text)).toString()), shown(text)) << text;
}

// Quoting turns a character into "%" and two hex digits unless it is a letter, a digit, one of the
// marks in the row with the empty list, a non-ASCII character, or allowed by the caller.
TEST(Uri, QuotesComponentsForTheirPlace) {
    const struct {
        const char* text;
        // What the place can hold without ending early. The path list leaves out "?" and "#", the
        // query list only "#" of those two, and the user info list "@" and "/", which would end
        // the user info or the whole authority.
        const char* allowed;
        const char* quoted;
    } cases[] = {
        {"a b", CURI::pathAllowed, "a%20b"},
        {"%41", CURI::pathAllowed, "%2541"},  // escapes are escaped again
        {"a/b?c#d;:,@&=+$", CURI::pathAllowed, "a/b%3Fc%23d;:,@&=+$"},
        {"a/b?c#d", CURI::queryAllowed, "a/b?c%23d"},
        {"u@h/", CURI::userInfoAllowed, "u%40h%2F"},
        {"-_.!~*'()\u00E9\u20AC", "", "-_.!~*'()\u00E9\u20AC"},
        {"\"<>\\^`{|}\x7F", "", "%22%3C%3E%5C%5E%60%7B%7C%7D%7F"},
    };
    for (const auto& [text, allowed, quoted] : cases)
        EXPECT_EQ(shown(CURI::quote(utf8(text), allowed)), shown(quoted)) << text;
    // A null component stays null, so it adds neither text nor delimiter to the URI.
    EXPECT_TRUE(CURI::quote(String(nullStringTag), CURI::pathAllowed)->isNull());
}

// Components are plain text, not escaped text, so a "%" in them becomes "%25": "c%41" is written
// "c%2541" and reads back as "c%41". Unlike a parsed text, the path loses its dot segments already
// in the text form: "/a/./b/../c" becomes "/a/c".
TEST(Uri, BuildsFromComponents) {
    const struct {
        const char* scheme;
        // The columns follow the order of the constructor's arguments, where the path comes before
        // the host.
        const char* path;
        const char* host;
        const char* portText;
        const char* userInfo;
        const char* query;
        const char* fragment;
        const char* text;
    } cases[] = {
        {"f", "p", "h", nullptr, nullptr, nullptr, nullptr, "f://h/p"},  // below a host a path is absolute
        {"f", "", "", nullptr, nullptr, nullptr, nullptr, "f:///"},
        {nullptr, "a b", nullptr, nullptr, nullptr, nullptr, nullptr, "a%20b"},
        {"f", nullptr, "h", "8080", "a b", nullptr, nullptr, "f://a%20b@h:8080"},
        {"f", "/a/./b/../c", nullptr, nullptr, nullptr, nullptr, nullptr, "f:/a/c"},
        {"f", "/a?b#c%41\u00E9", nullptr, nullptr, nullptr, nullptr, nullptr, "f:/a%3Fb%23c%2541\u00E9"},
        {"f", "/p", nullptr, nullptr, nullptr, "a=1&b=%/?", "x y#", "f:/p?a=1&b=%25/?#x%20y%23"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        // All seven arguments are strings, so the compiler cannot notice two of them swapped.
        const CURI uri(component(c.scheme), component(c.path), component(c.host), component(c.portText),
                       component(c.userInfo), component(c.query), component(c.fragment));
        EXPECT_EQ(shown(uri.toString()), shown(c.text)) << c.text;
        // The members are those of the same text parsed.
        const CURI parsed(utf8(c.text));
        // Members set by this constructor and members found by parsing must not differ, or a URI
        // would answer differently after a trip through its text.
        EXPECT_EQ(shown(uri.getPath()), shown(parsed.getPath())) << c.text;
        EXPECT_EQ(shown(uri.getRawSchemeSpecificPart()), shown(parsed.getRawSchemeSpecificPart())) << c.text;
        EXPECT_EQ(shown(uri.getDirectory()), shown(parsed.getDirectory())) << c.text;
        EXPECT_EQ(shown(uri.getUserInfo()), shown(parsed.getUserInfo())) << c.text;
        EXPECT_EQ(shown(uri.getQuery()), shown(parsed.getQuery())) << c.text;
        EXPECT_EQ(uri.getPort(), parsed.getPort()) << c.text;
        EXPECT_EQ(uri.isRelative(), parsed.isRelative()) << c.text;
    }
    // Here a port that is no number throws, whereas in a parsed text it only makes the authority
    // registry-based. An empty string counts as a bad port, not as no port, and 2147483648 is one
    // more than the largest allowed.
    for (const char* port : {"", "8a", "-1", "2147483648", "3000000000"}) {
        EXPECT_THROW(CURI(utf8("f"), utf8("/p"), utf8("h"), utf8(port), String(nullStringTag),
                          String(nullStringTag), String(nullStringTag)),
                     CParseError)
            << port;
    }
}

// The questions are lambdas without captures, which convert to plain function pointers and so fit
// into one table.
TEST(Uri, AnswersQuestionsAboutItsComponents) {
    using Question = bool (*)(const CURI&);
    // Empty means that no component is there at all. A scheme alone, an empty fragment ("#") or an
    // authority with only a port ("//:8") is enough for the answer to be no.
    const Question isEmpty = [](const CURI& u) { return u.isEmpty(); };
    const Question isDirectory = [](const CURI& u) { return u.isDirectory(); };
    // Asks about the path itself, which must be "/".
    const Question isRootPath = [](const CURI& u) { return u.isRootPath(); };
    const Question isRootDirectory = [](const CURI& u) { return u.isRootDirectory(); };
    // Schemes compare without regard to case and in full: "File" matches "FILE", "files" does not.
    const Question isFile = [](const CURI& u) { return u.isScheme(utf8("FILE")); };
    // The extension is given with its dot and also compares without regard to case.
    const Question isTxt = [](const CURI& u) { return u.isExtension(utf8(".TXT")); };
    // An empty argument asks whether there is no extension, so "/f" answers yes although its
    // extension is null.
    const Question hasNoExtension = [](const CURI& u) { return u.isExtension(utf8("")); };
    const struct {
        const char* text;
        // Serves only the failure message, since a function pointer prints nothing useful.
        const char* question;
        Question ask;
        bool answer;
    } cases[] = {
        {"", "isEmpty", isEmpty, true},
        {"f:", "isEmpty", isEmpty, false},
        {"#", "isEmpty", isEmpty, false},
        {"//:8", "isEmpty", isEmpty, false},
        {"f:///a/", "isDirectory", isDirectory, true},
        {"f:///a", "isDirectory", isDirectory, false},
        {"f://h", "isDirectory", isDirectory, false},
        {"f:///a%2F", "isDirectory", isDirectory, true},  // the decoded path counts
        {"f:///", "isRootPath", isRootPath, true},
        {"f:///a/", "isRootPath", isRootPath, false},
        {"f:///a", "isRootDirectory", isRootDirectory, true},
        {"f:///a/b", "isRootDirectory", isRootDirectory, false},
        {"File:/x", "isScheme", isFile, true},
        {"files:/x", "isScheme", isFile, false},
        {"/x", "isScheme", isFile, false},
        {"/f.txt", "isExtension", isTxt, true},
        {"/f.txt/", "isExtension", isTxt, false},  // a folder has no extension
        {"/f.txt", "hasNoExtension", hasNoExtension, false},
        {"/f", "hasNoExtension", hasNoExtension, true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.ask(CURI(utf8(c.text))), c.answer) << c.question << " " << c.text;
}

// A copy has to match in each member and not only in its text, so the getters are listed one by
// one. A getter added to IURI belongs in this list.
TEST(Uri, CopiesEveryMember) {
    using Getter = String (IURI::*)() const;
    const Getter getters[] = {
        &IURI::getScheme,
        &IURI::getSchemeSpecificPart,
        &IURI::getRawSchemeSpecificPart,
        &IURI::getAuthority,
        &IURI::getRawAuthority,
        &IURI::getUserInfo,
        &IURI::getRawUserInfo,
        &IURI::getHost,
        &IURI::getPortString,
        &IURI::getPath,
        &IURI::getRawPath,
        &IURI::getName,
        &IURI::getRawName,
        &IURI::getBaseName,
        &IURI::getRawBaseName,
        &IURI::getExtension,
        &IURI::getRawExtension,
        &IURI::getDirectory,
        &IURI::getRawDirectory,
        &IURI::getQuery,
        &IURI::getRawQuery,
        &IURI::getFragment,
        &IURI::getRawFragment,
    };
    // The first text fills all components and holds escapes and a dot segment, so that raw and
    // decoded members differ and a mix-up shows. The others are opaque, nearly empty and empty.
    for (const char* text : {"http://u%20v@h:8/a/./b%20c.d?q=%31#f%32", "urn:a:b", "#f", ""}) {
        const CURI original(utf8(text));
        const CURI copied(original);
        const CURI fromInterface(static_cast<const IURI*>(&original));
        // Starts with components of its own, so that assignment has something to clear: after
        // assigning the URI of "" none of them may remain.
        CURI assigned(utf8("x://y/z?w#v"));
        assigned = original;
        const P<IURI> cloned = original.clone();
        // All four ways to a copy are read through the interface, as a holder of P<IURI> would
        // read them.
        for (const IURI* copy :
             {static_cast<const IURI*>(&copied), static_cast<const IURI*>(&fromInterface),
              static_cast<const IURI*>(&assigned), static_cast<const IURI*>(cloned.get())}) {
            for (const Getter getter : getters)
                EXPECT_EQ(shown((copy->*getter)()), shown((original.*getter)())) << text;
            EXPECT_EQ(copy->getPort(), original.getPort()) << text;
            EXPECT_EQ(copy->isRelative(), original.isRelative()) << text;
            EXPECT_EQ(copy->isHierarchical(), original.isHierarchical()) << text;
        }
    }
    // A null source gives the empty URI and no exception; the cast selects the constructor that
    // takes the interface.
    EXPECT_TRUE(CURI(static_cast<const IURI*>(nullptr)).isEmpty());
}

// setQuery() takes decoded text and quotes it itself. The text form uses the new query though the
// scheme-specific part keeps the old one, so the two disagree after the call.
TEST(Uri, SetsTheQuery) {
    CURI uri(utf8("f:/p?old"));
    uri.setQuery(utf8("a b&c=\u00E9"));
    EXPECT_EQ(shown(uri.getQuery()), shown("a b&c=\u00E9"));
    EXPECT_EQ(shown(uri.getRawQuery()), shown("a%20b&c=\u00E9"));
    EXPECT_EQ(shown(uri.getRawSchemeSpecificPart()), shown("/p?old"));  // left as it was
    EXPECT_EQ(shown(uri.toString()), shown("f:/p?a%20b&c=\u00E9"));
    // Null removes the query together with its "?"; an empty string would be a query that is
    // present and empty.
    uri.setQuery(String(nullStringTag));
    EXPECT_FALSE(uri.hasQuery());
    EXPECT_EQ(shown(uri.toString()), shown("f:/p"));
}

}  // namespace
}  // namespace vora
