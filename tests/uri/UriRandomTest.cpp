// Seeded random texts against a small model of the parsing and resolution rules, written apart
// from the class: percent-decoding, the split into components, the authority, the path's parts,
// dot-segment removal and resolution against a base.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/randomSupport.h"
#include "support/textSupport.h"
#include "uri/uriTestText.h"
#include "vora/uri/CURI.h"

namespace vora {
namespace {

using test::shown;
using test::utf8;
using Text = std::u32string;
using Part = std::optional<Text>;

// Writes one to four bytes by the size of the code point. U+00E9 takes two: 0xC0 | 3 = 0xC3, then
// 0x80 | 0x29 = 0xA9. The shift binds tighter than the "|", so no brackets are needed there.
// Nothing is checked: a surrogate would be written as three bytes.
std::string toUtf8(const Text& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Must produce the same form as shown() does for a String, since the two results are compared as
// text. The quotes keep an empty part apart from a null one.
std::string shownPart(const Part& part) {
    return part ? '"' + toUtf8(*part) + '"' : "(null)";
}

// -1 marks a character that is no hex digit; callers test for the sign, since 0 is a valid digit.
int hexValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return -1;
}

/// The byte of the escape at p, or -1.
int escapeAt(const Text& text, std::size_t p) {
    // The bound also covers a p beyond the end, which decoded() relies on when it looks for
    // continuation bytes. In "a%4" the "%" stands at 1 and 1 + 2 >= 3, so this is no escape.
    if (p + 2 >= text.size() || text[p] != '%') return -1;
    const int high = hexValue(text[p + 1]), low = hexValue(text[p + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

/// Escapes of code points at or above the minimum become those code points; a byte of 128 or more
/// starts a UTF-8 sequence of escapes, or stands for itself as Latin-1 when none follows that a
/// strict decoder takes.
Part decoded(const Part& part, char32_t minimum) {
    if (!part) return part;
    Text text = *part;
    // A replacement leaves one character at p and the loop moves on behind it, so decoded text is
    // not read again: "%2541" becomes "%41" and stays so. The size is read anew each time because
    // the text shrinks.
    for (std::size_t p = 0; p < text.size(); ++p) {
        const int value = escapeAt(text, p);
        if (value < 0) continue;
        // Starts out as the Latin-1 reading, three characters for one byte, and is replaced below
        // only if a whole valid sequence follows.
        char32_t codePoint = static_cast<char32_t>(value);
        std::size_t covered = 3;
        // 0xC0 and 0xC1 get length 1 because they could only start overlong forms. Bytes from 0xF5
        // up get 3 here, but the next condition keeps them out.
        const int length = value >= 0xF0 && value <= 0xF4 ? 4 : value >= 0xE0 ? 3 : value >= 0xC2 ? 2 : 1;
        if (value >= 0x80 && value < 0xF5 && length > 1) {
            // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for
            // three and 0x07 for four.
            char32_t gathered = static_cast<char32_t>(value & (0x7F >> length));
            int count = 1;
            for (; count < length; ++count) {
                // Each escape takes three characters. A missing or broken one gives -1, which the
                // range check below refuses like any byte that is no continuation.
                const int next = escapeAt(text, p + 3 * count);
                if (next < 0x80 || next > 0xBF) break;
                gathered = gathered << 6 | static_cast<char32_t>(next & 0x3F);
            }
            // Smallest code point that needs the given length, indexed by that length. %E0%80%AF
            // gathers 0x2F, which is below 0x800 and so overlong.
            static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            // A break in the loop leaves count below length and fails the first test. The upper
            // bound is needed for lead byte 0xF4: %F4%90%80%80 gathers 0x110000.
            if (count == length && gathered >= least[length] && gathered <= 0x10FFFF &&
                (gathered < 0xD800 || gathered > 0xDFFF)) {
                codePoint = gathered;
                covered = 3 * static_cast<std::size_t>(length);
            }
        }
        // Below the minimum the escape stays and the loop walks over its two digits, which cannot
        // start another. With a minimum of 0x80 this concerns ASCII escapes only.
        if (codePoint >= minimum) text.replace(p, covered, 1, codePoint);
    }
    return text;
}

/// Dot segments by a stack of segments: "." goes, ".." takes the segment before it when there is
/// one that is not itself a ".." left standing; a path whose last segment went ends with "/".
Text withoutDotSegments(const Text& path) {
    // The leading "/" is kept apart from the segments, so no ".." can remove it. "/a/b/../c"
    // pushes "a" and "b", drops "b", pushes "c" and joins to "/a/c".
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<Text> segments;
    bool lastWent = false;
    std::size_t start = absolute ? 1 : 0;
    if (path.size() == start) return path;
    for (;;) {
        // find() gives npos behind the last "/", and the minimum turns that into the end of the
        // path.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const Text segment = path.substr(start, end - start);
        // Must be worked out before the stack changes, since it asks what lies on top now. An
        // empty segment counts like any other, so ".." can take it: "a//.." becomes "a/".
        lastWent = segment == U"." || (segment == U".." && !segments.empty() && segments.back() != U"..");
        if (segment == U"..") {
            if (lastWent)
                segments.pop_back();
            else
                segments.push_back(segment);
        } else if (segment != U".") {
            segments.push_back(segment);
        }
        if (end == path.size()) break;
        start = end + 1;
        if (start == path.size()) {  // a final "/"
            // The empty segment pushed next already writes the final "/" when the segments are
            // joined; with the flag still set a second one would follow.
            lastWent = false;
            segments.emplace_back();
            break;
        }
    }
    Text out = absolute ? U"/" : U"";
    for (std::size_t k = 0; k < segments.size(); ++k) out += (k ? U"/" : U"") + segments[k];
    // "/a/b/." gives "/a/b/". When no segment is left there is nothing to end: "a/.." becomes
    // empty, and "/a/.." is just the leading "/".
    if (lastWent && !segments.empty()) out += U"/";
    return out;
}

// The expected members of one URI. Only raw parts are stored and decoded forms are worked out on
// demand. User info, host, port text and port follow from rawAuthority, so whoever changes that
// must call splitAuthority() again.
struct Model {
    Part scheme, rawAuthority, rawUserInfo, host, portText, rawPath, rawQuery, rawFragment;
    int port = -1;
    bool hierarchical = true;

    Part path() const {
        // Decoding comes first, so "%2E%2E" counts as ".." when the dot segments are removed.
        Part path = decoded(rawPath, 0);
        if (path) path = withoutDotSegments(*path);
        return path;
    }
    /// The last segment of the raw path, when the path does not end with "/".
    Part rawName() const {
        // An empty path has an empty name, and the check for it also keeps back() from being
        // called on an empty string.
        if (!rawPath || (!rawPath->empty() && rawPath->back() == '/')) return std::nullopt;
        const std::size_t slash = rawPath->rfind('/');
        return slash == Text::npos ? *rawPath : rawPath->substr(slash + 1);
    }
    // A delimiter is written for each part that is present, even if empty, so "x?" and "x" keep
    // their difference.
    Text text() const {
        Text out;
        if (scheme) out += *scheme + U":";
        if (rawAuthority) out += U"//" + *rawAuthority;
        if (rawPath) out += *rawPath;
        if (rawQuery) out += U"?" + *rawQuery;
        if (rawFragment) out += U"#" + *rawFragment;
        return out;
    }

    void splitAuthority() {
        // Clears earlier results first, because resolution calls this again after the reference
        // has taken another authority.
        rawUserInfo = host = portText = std::nullopt;
        port = -1;
        if (!rawAuthority) return;
        const Text& authority = *rawAuthority;
        // The first "@" counts: "a@b@c" gives user info "a" and host "b@c".
        const std::size_t at = authority.find('@');
        const std::size_t hostStart = at == Text::npos ? 0 : at + 1;
        if (at != Text::npos) rawUserInfo = authority.substr(0, at);
        const std::size_t colon = authority.rfind(':');
        // A ":" before the host belongs to the user info. The search knows no brackets, so "[::1]"
        // without a port is cut at its last ":", leaves "1]" as port text and is refused below.
        if (colon != Text::npos && colon >= hostStart) {
            host = authority.substr(hostStart, colon - hostStart);
            portText = authority.substr(colon + 1);
        } else {
            host = authority.substr(hostStart);
        }
        if (!portText) return;
        // An empty port text never enters the loop, so it must start out as a failure.
        long long value = portText->empty() ? -1 : 0;
        for (const char32_t c : *portText) {
            if (c < '0' || c > '9' || value < 0) {
                value = -1;
                break;
            }
            value = value * 10 + (c - '0');
            // Checked after each digit, so the value is at most 2147483647 before it is multiplied
            // by ten and cannot overflow. The -1 stays: either the text ends here or the next
            // character breaks the loop.
            if (value > 2147483647) value = -1;
        }
        if (value < 0) {
            // A refused port takes user info and host with it. Only rawAuthority is left, and it
            // still goes into the text form.
            rawUserInfo = host = portText = std::nullopt;
        } else {
            port = static_cast<int>(value);
        }
    }
};

// Cuts the text from left to right; p marks where the unread rest begins, and each step takes what
// its delimiter opens.
Model parsed(const Text& written) {
    Model m;
    // Has to happen before the split, as in the class; ASCII escapes stay, so "%2F" cannot become
    // a delimiter.
    const Text text = *decoded(written, 0x80);
    // A ":" ends a scheme only if no "/", "?" or "#" comes earlier: "a/b:c" has none, ":x" has an
    // empty one.
    const std::size_t first = text.find_first_of(U":/?#");
    Text part = text;
    if (first != Text::npos && text[first] == ':') {
        m.scheme = text.substr(0, first);
        part = text.substr(first + 1);
    }
    // The opaque case, which ends here: for "f:?q" the "?q" is the path, and "f:" has an empty
    // path, not a null one.
    if (m.scheme && (part.empty() || part[0] != '/')) {
        m.hierarchical = false;
        m.rawPath = part;
        return m;
    }
    std::size_t p = 0;
    const bool network = part.compare(0, 2, U"//") == 0;
    if (network) {
        p = std::min(part.find_first_of(U"/?#", 2), part.size());
        m.rawAuthority = part.substr(2, p - 2);
        m.splitAuthority();
    }
    // Behind an authority or a scheme a path must start with "/". A text with neither may start
    // with any segment, and the test for an authority keeps its characters from being read a
    // second time as a path.
    if ((p < part.size() && part[p] == '/') || (!m.scheme && !part.empty() && part[0] != '/' && !network)) {
        const std::size_t end = std::min(part.find_first_of(U"?#", p), part.size());
        // For "?q" the path would be empty, and it stays null instead.
        if (end > p) m.rawPath = part.substr(p, end - p);
        p = end;
    }
    if (p < part.size() && part[p] == '?') {
        // Only "#" ends a query, so a second "?" belongs to it.
        const std::size_t end = std::min(part.find('#', p), part.size());
        m.rawQuery = part.substr(p + 1, end - p - 1);
        p = end;
    }
    if (p < part.size() && part[p] == '#') m.rawFragment = part.substr(p + 1);
    return m;
}

/// Resolution of a reference against a base, as RFC 2396 reads it with this library's choices:
/// the reference keeps its own query, and a base with an authority and no path counts as its root.
Model resolved(Model reference, const Model& base) {
    // The reference comes in by value and is the result, so the base stays untouched. One with a
    // scheme is absolute already and comes back unchanged.
    if (reference.scheme) return reference;
    // With at most a fragment the reference means the base itself. The base's own fragment is
    // replaced even by null, so an empty reference drops it.
    if (!reference.rawAuthority && !reference.rawPath && !reference.rawQuery) {
        const Part fragment = reference.rawFragment;
        reference = base;
        reference.rawFragment = fragment;
        return reference;
    }
    if (base.scheme) reference.scheme = base.scheme;
    // With an authority of its own the reference has its path and split members already and takes
    // only the scheme.
    if (reference.rawAuthority) return reference;
    reference.rawAuthority = base.rawAuthority;
    if (!reference.rawPath || (*reference.rawPath)[0] != '/') {
        // Below an authority an empty path is the root, so that the result keeps the host.
        const Part basePath =
            base.rawAuthority && base.rawPath.value_or(U"").empty() ? Text(U"/") : base.rawPath;
        if (basePath) {
            const std::size_t slash = basePath->rfind('/');
            // The base gives all up to its last "/": "/a/b" and "c" make "/a/c".
            const Text merged = (slash == Text::npos ? Text() : basePath->substr(0, slash + 1)) +
                                reference.rawPath.value_or(U"");
            // This works on the raw path, so an escaped dot such as "%2E" does not count here; it
            // does only once path() has decoded it.
            reference.rawPath = withoutDotSegments(merged);
        }
    }
    // The authority may now be the base's, so the members split from it have to be made again.
    reference.splitAuthority();
    return reference;
}

// Joined at random, the pieces also form things none of them holds alone: "%" before "80" makes an
// escape, "%C3" before "%80" a whole UTF-8 sequence.
const char* const pieces[] = {
    "a", "b", "x.y", ".", "..", "/", "/", "//", ":", "?", "#", "@", "%", "%41", "%2F", "%25", "%2E", "%3A",
    "&", "=", ";", "8", "80", "h", "[::1]", "%E9", "%C3", "%C3%A9", "é", "%E2%82%AC", "%zz", " ",
    "3000000000", "2147483647", "2147483648", "%F0%9F%8E%B5",
    // Sequences a strict decoder refuses: overlong, a surrogate, beyond U+10FFFF, cut short.
    "%C0%AF", "%ED%A0%80", "%F4%90%80%80", "%E2%82", "%F0%9F%8E", "%80", "%FF", "%c3%a9"};
// The last start leaves a port open, so the next piece decides whether it is a number, too large
// or no number at all.
const char* const starts[] = {"", "", "f:", "f:/", "f://", "//", "/", "F://u@h:"};

/// Valid UTF-8 as code points.
Text fromUtf8(const std::string& text) {
    Text out;
    for (std::size_t k = 0; k < text.size();) {
        // Through unsigned char, because a signed char would make bytes above 127 negative and
        // spoil the comparisons.
        const auto byte = static_cast<unsigned char>(text[k]);
        // The length is taken from the lead byte and the bytes behind it are read unchecked, so
        // broken input would be read past its end.
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        for (int i = 1; i < length; ++i) c = c << 6 | (static_cast<unsigned char>(text[k + i]) & 0x3F);
        out += c;
        k += static_cast<std::size_t>(length);
    }
    return out;
}

Text randomText(std::mt19937_64& random) {
    std::string text = starts[random() % std::size(starts)];
    // Up to eight pieces, or none. The draws stand in separate statements, so a seed gives the
    // same text on each run.
    for (std::uint64_t n = random() % 9; n > 0; --n) text += pieces[random() % std::size(pieces)];
    return fromUtf8(text);
}

// Compares all members but the decoded path, which the parsing test checks itself. Decoded answers
// are worked out from the model's raw parts and so test the decoder as well.
void expectAgrees(const CURI& uri, const Model& m, const std::string& context) {
    SCOPED_TRACE(context);
    EXPECT_EQ(shown(uri.getScheme()), shownPart(m.scheme));
    EXPECT_EQ(shown(uri.getRawAuthority()), shownPart(m.rawAuthority));
    EXPECT_EQ(shown(uri.getAuthority()), shownPart(decoded(m.rawAuthority, 0)));
    EXPECT_EQ(shown(uri.getRawUserInfo()), shownPart(m.rawUserInfo));
    EXPECT_EQ(shown(uri.getUserInfo()), shownPart(decoded(m.rawUserInfo, 0)));
    EXPECT_EQ(shown(uri.getHost()), shownPart(m.host));
    EXPECT_EQ(shown(uri.getPortString()), shownPart(m.portText));
    EXPECT_EQ(uri.getPort(), m.port);
    EXPECT_EQ(shown(uri.getRawPath()), shownPart(m.rawPath));
    EXPECT_EQ(shown(uri.getRawQuery()), shownPart(m.rawQuery));
    EXPECT_EQ(shown(uri.getQuery()), shownPart(decoded(m.rawQuery, 0)));
    EXPECT_EQ(shown(uri.getRawFragment()), shownPart(m.rawFragment));
    EXPECT_EQ(shown(uri.getFragment()), shownPart(decoded(m.rawFragment, 0)));
    EXPECT_EQ(shown(uri.getRawName()), shownPart(m.rawName()));
    EXPECT_EQ(shown(uri.getName()), shownPart(decoded(m.rawName(), 0)));
    EXPECT_EQ(uri.isRelative(), !m.scheme);
    EXPECT_EQ(uri.isHierarchical(), m.hierarchical);
    EXPECT_EQ(shown(uri.toString()), shownPart(m.text()));
}

TEST(Uri, ParsesRandomTextsAsTheRulesSay) {
    // The seed goes into each message, so a failing text can be made again.
    const std::uint64_t seed = test::randomTestSeed(20'261'229);
    std::mt19937_64 random(seed);
    for (int k = 0; k < 600; ++k) {
        const Text text = randomText(random);
        const CURI uri(utf8(toUtf8(text).c_str()));
        const Model model = parsed(text);
        const std::string context = "seed " + std::to_string(seed) + ", text " + toUtf8(text);
        expectAgrees(uri, model, context);
        // Parsing drops the dot segments of the decoded path only.
        EXPECT_EQ(shown(uri.getPath()), shownPart(model.path())) << context;
        // The parent is made from the decoded directory, quoted again and cleaned of dot segments.
        const P<IURI> parent = uri.getParentURI();
        // A parent exists exactly where there is a directory; a text such as "a" has none.
        EXPECT_EQ(static_cast<bool>(parent), uri.hasDirectory()) << context;
        if (parent) {
            Text directory = fromUtf8(test::toUtf8(uri.getDirectory()));
            // Below a host a path is made absolute, the rule the components constructor follows as
            // well.
            if (uri.hasHost() && (directory.empty() || directory[0] != '/')) directory = U"/" + directory;
            // The directory may still hold dot segments, since it is split from the raw path,
            // while the parent's path must not.
            EXPECT_EQ(shown(parent->getPath()), shownPart(withoutDotSegments(directory))) << context;
            EXPECT_EQ(shown(parent->getHost()), shown(uri.getHost())) << context;
            EXPECT_EQ(parent->getPort(), uri.getPort()) << context;
            EXPECT_EQ(shown(parent->getQuery()), shown(uri.getQuery())) << context;
        }
        // Stops at the first text that fails, so that hundreds of follow-up failures do not bury
        // it.
        if (HasFailure()) return;
    }
}

TEST(Uri, ResolvesRandomReferencesAsTheRulesSay) {
    const std::uint64_t seed = test::randomTestSeed(20'261'230);
    std::mt19937_64 random(seed);
    for (int k = 0; k < 600; ++k) {
        // The prefix gives the base a scheme and an authority, if perhaps an empty one, whatever
        // random text follows.
        Text baseText = U"f://" + randomText(random);
        const Text referenceText = randomText(random);
        const CURI base(utf8(toUtf8(baseText).c_str()));
        CURI reference(utf8(toUtf8(referenceText).c_str()));
        // resolve() changes the reference itself, so the model works from the text and not from
        // the object.
        reference.resolve(&base);
        const std::string context =
            "seed " + std::to_string(seed) + ", " + toUtf8(referenceText) + " against " + toUtf8(baseText);
        expectAgrees(reference, resolved(parsed(referenceText), parsed(baseText)), context);
        if (HasFailure()) return;
    }
}

/// Decoded text for a component: the characters every place quotes, and those it keeps.
Text randomComponent(std::mt19937_64& random) {
    static const char32_t characters[] = {'a', '.', '/', '/',  ':',       '?',       '#',          '@',
                                          '%', ' ', '&', '=',  ';',       '+',       '$',          ',',
                                          '[', '~', '*', '\'', U'\u00E9', U'\u20AC', U'\U0001F3B5'};
    Text text;
    for (std::uint64_t n = random() % 8; n > 0; --n) {
        // At least a third of the characters are dots, so that "." and ".." turn up often as whole
        // segments.
        text += random() % 3 ? characters[random() % std::size(characters)] : U'.';
    }
    return text;
}

String stringOf(const Part& part) {
    // Passes null on as the null string, so that an absent component is not built as an empty one.
    return part ? utf8(toUtf8(*part).c_str()) : String(nullStringTag);
}

// Components quoted for their places come back decoded as they were given, and the text form reads
// back as the same URI.
TEST(Uri, QuotesRandomComponentsSoThatTheyReadBack) {
    const std::uint64_t seed = test::randomTestSeed(20'261'231);
    std::mt19937_64 random(seed);
    // No host is null: user info and port have a place only inside an authority.
    const Part hosts[] = {Text(), Text(U"h"), Text(U"[::1]"), Text(U"a.b")};
    const Part ports[] = {std::nullopt, Text(U"0"), Text(U"8080"), Text(U"2147483647")};
    for (int k = 0; k < 400; ++k) {
        const Part host = hosts[random() % std::size(hosts)];
        Part port = ports[random() % std::size(ports)];
        // The last ":" of an authority starts its port, so a bracketed host reads back only with one.
        if (host == Text(U"[::1]") && !port) port = Text(U"80");
        // Takes the generator by reference, so that each call moves the same sequence on. About
        // one component in three is left out.
        const auto maybe = [&random](Text text) { return random() % 3 ? Part(text) : Part(); };
        const Part path = maybe(randomComponent(random));
        const Part userInfo = maybe(randomComponent(random));
        const Part query = maybe(randomComponent(random));
        const Part fragment = maybe(randomComponent(random));
        const CURI uri(utf8("f"), stringOf(path), stringOf(host), stringOf(port), stringOf(userInfo),
                       stringOf(query), stringOf(fragment));
        const std::string context = "seed " + std::to_string(seed) + ", " + test::toUtf8(uri.toString());
        // The constructor's rules applied to the path as given: made absolute because there is a
        // host, then cleaned. An empty path is expected as "/", a null one stays null.
        Part expectedPath = path;
        if (path)
            expectedPath = withoutDotSegments(!path->empty() && (*path)[0] == '/' ? *path : U"/" + *path);
        EXPECT_EQ(shown(uri.getPath()), shownPart(expectedPath)) << context;
        EXPECT_EQ(shown(uri.getUserInfo()), shownPart(userInfo)) << context;
        EXPECT_EQ(shown(uri.getQuery()), shownPart(query)) << context;
        EXPECT_EQ(shown(uri.getFragment()), shownPart(fragment)) << context;
        // The ports listed all fit an int, so stoi() cannot throw.
        EXPECT_EQ(uri.getPort(), port ? std::stoi(toUtf8(*port)) : -1) << context;

        // Parsing the text form must lead to the same members, which fails if a delimiter inside a
        // component was left unquoted.
        const CURI again(uri.toString());
        EXPECT_EQ(shown(again.toString()), shown(uri.toString())) << context;
        EXPECT_EQ(shown(again.getPath()), shown(uri.getPath())) << context;
        EXPECT_EQ(shown(again.getUserInfo()), shown(uri.getUserInfo())) << context;
        EXPECT_EQ(shown(again.getHost()), shown(uri.getHost())) << context;
        EXPECT_EQ(again.getPort(), uri.getPort()) << context;
        EXPECT_EQ(shown(again.getQuery()), shown(uri.getQuery())) << context;
        EXPECT_EQ(shown(again.getFragment()), shown(uri.getFragment())) << context;
        EXPECT_EQ(shown(again.getName()), shown(uri.getName())) << context;
        if (HasFailure()) return;
    }
}

/// A path of plain segments, as a folder ("/a/b/") or, below one, an entry ("c/d" or "c/"). Entries,
/// which name files and folders, have no empty segments.
std::string randomSegments(std::mt19937_64& random, std::uint64_t least, bool folder, bool entry) {
    // The empty segment has to stay last, because entries exclude it by leaving out the last
    // index. "c:d" would read as a scheme if it stood first in a text.
    static const char* const segments[] = {"a", "b", "x.y", "%41", "%C3%A9", "\xC3\xA9", "a%2Fb", "c:d", ""};
    std::string path;
    // Up to three more than the least. With a least of 0 a folder may come out empty, which makes
    // it the root.
    const std::uint64_t count = least + random() % 4;
    for (std::uint64_t k = 0; k < count; ++k) {
        path += segments[random() % (std::size(segments) - (entry ? 1 : 0))];
        if (k + 1 < count || folder) path += "/";
    }
    return path;
}

// What the file-system manager does to move an entry of a folder tree: made relative to its folder
// and resolved against another, it lands at the same place below that one.
TEST(Uri, MovesRandomEntriesBetweenFolders) {
    const std::uint64_t seed = test::randomTestSeed(20'261'232);
    std::mt19937_64 random(seed);
    for (int k = 0; k < 400; ++k) {
        const std::string from = "f://h/" + randomSegments(random, 0, true, false);
        const std::string to = "f://h/" + randomSegments(random, 0, true, false);
        // The least of 1 keeps the entry from being empty, which would name the folder itself.
        // About a quarter are folders and end with "/".
        const std::string entry = randomSegments(random, 1, random() % 4 == 0, true);
        // Query and fragment belong to the entry and have to survive both steps.
        const std::string tail = random() % 2 ? "?q=%41#f" : "";
        const std::string context =
            "seed " + std::to_string(seed) + ", " + entry + " from " + from + " to " + to;
        const CURI source(utf8(from.c_str()));
        const CURI destination(utf8(to.c_str()));
        CURI moved(utf8((from + entry + tail).c_str()));
        moved.relativize(&source);
        // Ends the test at once: a URI that kept its scheme would pass through resolve()
        // unchanged, and the comparison below would point at the wrong step.
        ASSERT_TRUE(moved.isRelative()) << context;
        moved.resolve(&destination);
        // Non-ASCII escapes of a text are its characters from the start.
        EXPECT_EQ(shown(moved.toString()), shown(CURI(utf8((to + entry + tail).c_str())).toString()))
            << context;
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace vora
