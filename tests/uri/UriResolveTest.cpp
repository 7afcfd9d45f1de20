/*
 * Checks how CURI resolves, relativizes, splits, compares and prints URIs, mostly with tables of
 * literal texts that a loop feeds through freshly parsed objects. Outcomes and expected texts both
 * pass through shown, so a null string and an empty one compare as different. Resolution is
 * reached in two ways: through the constructor taking a base and a reference, and through resolve,
 * which rewrites its object in place as relativize does. The tests share no mutable state, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/textSupport.h"
#include "uri/uriTestText.h"
#include "vora/core/queryInterface.h"
#include "vora/text/ICharEncoding.h"
#include "vora/uri/CURI.h"

namespace vora {
namespace {

using test::shown;
using test::toUtf8;
using test::utf8;

/// The text form of reference resolved against base.
std::string resolved(const char* base, const char* reference) {
    const CURI baseURI(utf8(base));
    const CURI referenceURI(utf8(reference));
    return shown(CURI(&baseURI, &referenceURI).toString());
}

TEST(Uri, ResolvesTheNormalExamplesOfRfc2396) {
    // The base's directory is /b/c/: d;p, behind the last slash, is dropped before a relative path
    // is merged. So ../g becomes /b/c/../g and then /b/g. A bare fragment, in contrast, keeps the
    // base's whole path and query.
    const char* const base = "http://a/b/c/d;p?q";
    const struct {
        const char* reference;
        const char* result;
    } cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
    };
    for (const auto& [reference, result] : cases)
        EXPECT_EQ(resolved(base, reference), shown(result)) << reference;
}

TEST(Uri, ResolvesTheAbnormalExamplesOfRfc2396) {
    // Surplus .. segments stay: in /b/c/../../../g the first two cancel c and b, the third finds
    // nothing to cancel, and /../g is left. A parameter belongs to its segment, so g;x=1/../y
    // loses g;x=1 as a whole. Dots in a query, in a fragment or in a reference's absolute path are
    // left alone.
    const char* const base = "http://a/b/c/d;p?q";
    const struct {
        const char* reference;
        const char* result;
    } cases[] = {
        {"", "http://a/b/c/d;p?q"},
        {"../../../g", "http://a/../g"},
        {"../../../../g", "http://a/../../g"},
        {"/./g", "http://a/./g"},
        {"/../g", "http://a/../g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},  // the strict reading: a reference with a scheme stays as it is
    };
    for (const auto& [reference, result] : cases)
        EXPECT_EQ(resolved(base, reference), shown(result)) << reference;
}

TEST(Uri, ResolvesAgainstEveryKindOfBase) {
    const struct {
        const char* base;
        const char* reference;
        const char* result;
    } cases[] = {
        {"a://h/p?q#g", "#f", "a://h/p?q#f"},
        {"a://h/p?q#g", "", "a://h/p?q"},  // the reference's fragment, none, replaces base's
        // Not 'a://hx', which would name another host: below an authority an empty path is the root.
        {"a://h", "x", "a://h/x"},
        {"a://h", "?y", "a://h/?y"},
        {"a://h/b/", "../../x", "a://h/../x"},
        {"a://h/q", "//k/p", "a://k/p"},
        {"a://h/q", "b:c", "b:c"},
        {"a://h/b/c?q", "x?y", "a://h/b/x?y"},  // a reference's own query is never replaced
        {"a://h/b/c?q", "?y", "a://h/b/?y"},
        {"a:/b/c", "d", "a:/b/d"},
        {"a:b", "c", "a:c"},  // an opaque base has no directory to merge with
        {"b/c", "d", "b/d"},  // a relative base gives a relative result
    };
    for (const auto& [base, reference, result] : cases)
        EXPECT_EQ(resolved(base, reference), shown(result)) << reference << " against " << base;
}

// After an in-place resolve the getters must describe the new URI, so a component left over from
// parsing the reference would show up here.
TEST(Uri, ResolutionRebuildsTheComponents) {
    const CURI base(utf8("a://u%20v@h:8/b"));
    CURI uri(utf8("x?q#f"));
    uri.resolve(&base);
    EXPECT_FALSE(uri.isRelative());
    // The raw getter keeps the escape and the plain one decodes it, so %20 must come through the
    // rebuild neither decoded nor escaped twice.
    EXPECT_EQ(shown(uri.getRawUserInfo()), shown("u%20v"));
    EXPECT_EQ(shown(uri.getUserInfo()), shown("u v"));
    EXPECT_EQ(shown(uri.getHost()), shown("h"));
    EXPECT_EQ(uri.getPort(), 8);
    EXPECT_EQ(shown(uri.getRawSchemeSpecificPart()), shown("//u%20v@h:8/x?q#f"));
    EXPECT_EQ(shown(uri.getName()), shown("x"));
    EXPECT_EQ(shown(uri.getDirectory()), shown("/"));

    CURI sameDocument(utf8("#f"));
    sameDocument.resolve(&base);
    EXPECT_EQ(shown(sameDocument.getRawSchemeSpecificPart()), shown("//u%20v@h:8/b#f"));

    // An absolute path is taken as written, yet its decoded form is cleaned as a parsed one is.
    const CURI absolute(utf8("/c/./d"));
    const CURI resolvedAbsolute(&base, &absolute);
    EXPECT_EQ(shown(resolvedAbsolute.getRawPath()), shown("/c/./d"));
    EXPECT_EQ(shown(resolvedAbsolute.getPath()), shown("/c/d"));
}

TEST(Uri, Relativizes) {
    // In the first row the common part is /a/, one .. leaves b/, and d/e.txt follows. Sharing
    // nothing but the root is not enough: /x/y stays absolute against /a/, though against / itself
    // it becomes x/y.
    const struct {
        const char* text;
        const char* base;
        const char* result;  // nullptr: left as it was
    } cases[] = {
        {"f:///a/d/e.txt", "f:///a/b/", "../d/e.txt"},
        {"f:///a/b/", "f:///a/b/", ""},
        {"f:///a", "f:///a/b/", "../"},
        {"f:///a/b/c.txt", "f:///a/b/d.txt", "../c.txt"},  // base counts as a directory, file or not
        {"f:///x/y", "f:///", "x/y"},
        {"f:///x/y/", "f:///", "x/y/"},
        {"f:///a/b?q#r", "f:///a/", "b?q#r"},
        {"f:///a//b", "f:///a/", ".//b"},    // not '/b', an absolute path
        {"f:///a/x:y", "f:///a/", "./x:y"},  // not 'x:y', a URI of the scheme x
        {"f://H/a/b", "f://h/a/", "b"},      // authorities ignore case
        {"f:/a/b", "f:///a/", "b"},          // and an absent one is the empty one
        {"f:///x/y", "f:///a/", nullptr},
        {"f:///x/y", "g:///a/", nullptr},
        {"F:///a/b", "f:///a/", nullptr},  // schemes are compared exactly
        {"f:///a/b", "/a/", nullptr},
        {"a/b", "f:///a/", nullptr},
        {"f://h/a/b", "f://k/a/", nullptr},
        {"f://u@h/a/b", "f://h/a/", nullptr},
    };
    for (const auto& [text, base, result] : cases) {
        const CURI baseURI(utf8(base));
        CURI uri(utf8(text));
        uri.relativize(&baseURI);
        // A null result means that relativize must leave the URI alone, so its own text is
        // expected.
        EXPECT_EQ(shown(uri.toString()), shown(result ? result : text)) << text << " against " << base;
        EXPECT_EQ(uri.isRelative(), result || CURI(utf8(text)).isRelative()) << text << " against " << base;
    }
}

// Seen from /a/b/ the entry is ../d/e%20f.txt. Merged with /x/y/ this makes /x/y/../d/e%20f.txt,
// which is cleaned to /x/d/e%20f.txt.
TEST(Uri, MovesATreeByRelativizingAndResolving) {
    const CURI source(utf8("f:///a/b/"));
    const CURI destination(utf8("f:///x/y/"));
    CURI entry(utf8("f:///a/d/e%20f.txt"));
    entry.relativize(&source);
    // getPath and getName decode, but the stored text must keep %20, as toString shows after the
    // second step.
    EXPECT_EQ(shown(entry.getPath()), shown("../d/e f.txt"));
    EXPECT_EQ(shown(entry.getName()), shown("e f.txt"));
    entry.resolve(&destination);
    EXPECT_EQ(shown(entry.toString()), shown("f:///x/d/e%20f.txt"));
    EXPECT_EQ(shown(entry.getDirectory()), shown("/x/d/"));

    // Made relative and resolved again against the same folder, an entry is itself again.
    const CURI folder(utf8("f:///a/"));
    // The round trip needs the folder's closing slash: relativize counts the whole base path as a
    // directory, while resolve drops what follows the last slash.
    for (const char* text : {"f:///a/b/c", "f:///a//b", "f:///a/x:y", "f:///a/", "f:///a/b/?q#f"}) {
        CURI uri(utf8(text));
        uri.relativize(&folder);
        uri.resolve(&folder);
        EXPECT_EQ(shown(uri.toString()), shown(text));
    }
}

TEST(Uri, MakesParentAndDirectoryURIs) {
    // The directory reaches up to the last slash, so /a/b/ is its own directory and its parent is
    // /a/. The root is its own parent. Query and fragment are carried over, and dot segments are
    // removed. Without a suitable path the result is a null pointer: urn:x has no path, and a/ has
    // nothing above it.
    const struct {
        const char* text;
        const char* parent;
        const char* directory;
    } cases[] = {
        {"f:///a/b", "f:///a/", "f:///a/"},
        {"f:///a/b/", "f:///a/", "f:///a/b/"},
        {"f:///", "f:///", "f:///"},
        {"f:///a/./b/c.txt?q#r", "f:///a/b/?q#r", "f:///a/b/?q#r"},
        {"http://u%20v@h:8/a%20b/c%3F", "http://u%20v@h:8/a%20b/", "http://u%20v@h:8/a%20b/"},
        {"urn:x", nullptr, nullptr},
        {"a/", nullptr, "a/"},
    };
    for (const auto& [text, parent, directory] : cases) {
        const CURI uri(utf8(text));
        const P<IURI> parentURI = uri.getParentURI();
        const P<IURI> directoryURI = uri.getDirectoryURI();
        EXPECT_EQ(parentURI ? shown(parentURI->toString()) : shown(nullptr), shown(parent)) << text;
        EXPECT_EQ(directoryURI ? shown(directoryURI->toString()) : shown(nullptr), shown(directory)) << text;
    }
}

TEST(Uri, NamesTheQueryParameters) {
    // The query is decoded before it is split, so %3D is already an = when the name is cut off,
    // which leaves an empty name. An empty part between two & is reported as an empty name, but
    // nothing is reported behind a final &.
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"f:/p?a=1&&B=2&c", {"a", "", "B", "c"}},
        {"f:/p?a=1&", {"a"}},
        {"f:/p?=1&%3D", {"", ""}},
        {"f:/p?", {}},
        {"f:/p", {}},
    };
    for (const auto& [text, names] : cases) {
        std::vector<std::string> found;
        // The CURI is a temporary that is gone after this statement, so the enumeration must not
        // depend on it while the loop reads.
        const P<IEnum> parameters = CURI(utf8(text)).getQueryParameters();
        while (parameters->hasMoreElements()) {
            const P<IBase> name = parameters->nextMutableElement();
            found.push_back(toUtf8(queryInterface<IString>(name.get())));
        }
        EXPECT_EQ(found, names) << text;
    }
}

TEST(Uri, ReadsQueryParameters) {
    // Names match in full and without regard to case: b finds B=2, and x passes over xy=1. The
    // first match wins, and the value starts behind the first =, so a=b=c gives b=c.
    const struct {
        const char* text;
        const char* name;
        const char* value;
    } cases[] = {
        {"f:/p?a=1&&B=2&c", "b", "2"},
        {"f:/p?a=1&&B=2&c", "A", "1"},
        {"f:/p?a=1&&B=2&c", "c", nullptr},  // a part without "=" has no value
        {"f:/p?v=%2541", "v", "A"},         // decoded into the query, then once more as a value
        {"f:/p?xy=1&x=2", "x", "2"},
        {"f:/p?x=1&x=2", "x", "1"},
        {"f:/p?a=b=c", "a", "b=c"},
        {"f:/p?a=", "a", ""},
        {"f:/p?=v", "", "v"},
        {"f:/p?a&b=1", "a&b", nullptr},
        {"f:/p?ab", "abc", nullptr},
        {"f:/p", "a", nullptr},
    };
    for (const auto& [text, name, value] : cases)
        EXPECT_EQ(shown(CURI(utf8(text)).getQueryParameter(utf8(name))), shown(value))
            << name << " in " << text;
}

TEST(Uri, WritesTextForms) {
    // U+1F600 lies above U+FFFF, so its four escapes show that it is encoded as one code point and
    // not as two surrogates.
    const CURI uri(utf8("file:///D:/\u00E9 x/\U0001F600?\u20AC"));
    EXPECT_EQ(shown(uri.toString()), shown("file:///D:/\u00E9 x/\U0001F600?\u20AC"));
    // Only characters above U+007F are escaped; the blank, which no quoted component holds, stays.
    EXPECT_EQ(shown(uri.toASCIIString()), shown("file:///D:/%C3%A9 x/%F0%9F%98%80?%E2%82%AC"));
    const String utf8Form = uri.toUTF8String();
    EXPECT_EQ(utf8Form->getEncodingId(), utf8EncodingId);
    EXPECT_EQ(shown(utf8Form), shown(uri.toString()));

    // ASCII is escaped here too, unlike in toASCIIString. 0xE9 splits into 3 and 0x29, which give
    // 0xC0 + 3 = C3 and 0x80 + 0x29 = A9. 0x10FFFF is the last code point; the number after it
    // gives an empty string, not a null one.
    const struct {
        CodePoint codePoint;
        const char* escapes;
    } codePoints[] = {
        {'A', "%41"}, {0xE9, "%C3%A9"}, {0x20AC, "%E2%82%AC"}, {0x10FFFF, "%F4%8F%BF%BF"}, {0x110000, ""},
    };
    for (const auto& [codePoint, escapes] : codePoints) {
        const String encoded = CURI::encodeCodePoint(codePoint);
        EXPECT_EQ(shown(encoded), shown(escapes)) << codePoint;
        EXPECT_EQ(encoded->getEncodingId(), latin1EncodingId) << codePoint;
    }
}

TEST(Uri, ComparesTextForms) {
    // Equality goes by the text form without normalizing, so the case of scheme or host, a dot
    // segment or a lone ? makes two URIs differ.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"f:///a/b", "f:///a/b", true},
        {"f:/%C3%A9", "f:/\u00E9", true},  // non-ASCII escapes of a text
                                           // become its characters
        {"f:///a%41", "f:///aA", false},
        {"F:/a", "f:/a", false},
        {"f://H/a", "f://h/a", false},
        {"f:///a/./b", "f:///a/b", false},
        {"f:/a?", "f:/a", false},
    };
    for (const auto& [a, b, equal] : cases) {
        const CURI first(utf8(a));
        // Held by a P so that the same operand can go to the three overloads of equals, by
        // reference, raw pointer and P, which must agree.
        const P<IURI> second = newObject<CURI>(utf8(b));
        EXPECT_EQ(first.equals(*second), equal) << a << " and " << b;
        EXPECT_EQ(first.equals(second.get()), equal) << a << " and " << b;
        EXPECT_EQ(first.equals(second), equal) << a << " and " << b;
    }
    const CURI uri(utf8("f:/a"));
    // The cast selects the pointer overload. A null operand is unequal and not an error, in either
    // form.
    EXPECT_FALSE(uri.equals(static_cast<const IURI*>(nullptr)));
    EXPECT_FALSE(uri.equals(P<IURI>()));
}

}  // namespace
}  // namespace vora
