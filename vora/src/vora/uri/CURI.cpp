/*
 * Turns a URI text into raw components, or builds them from separately given ones, and keeps a
 * decoded copy of each beside the escaped form. Both ways fill the raw members first; splitPath
 * then cuts the names out of rawPath_, and decodeAll, which must come last, derives the decoded
 * members. Splitting is done on escaped text, so an escaped delimiter such as '%2F' does not
 * divide anything. A null string marks an absent component and an empty string one that is present
 * without content, a difference that decides which delimiters the composed text gets.
 */
#include "vora/uri/CURI.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "uriText.h"
#include "vora/core/errors.h"
#include "vora/text/CCharCursor.h"
#include "vora/text/CharEncodings.h"
#include "vora/text/stringConv.h"
#include "vora/values/boxed.h"

namespace vora {

using uri::after;
using uri::anyCharMinimum;
using uri::findFirstOf;
using uri::nonASCIIMinimum;

namespace uri {

// encodeChar reports bytes, not units: U+1F600 takes 4 bytes, so 4 / 2 = 2 units are appended, a
// surrogate pair.
void WideText::add(CodePoint codePoint) {
    static_assert(sizeof(wchar_t) == 2, "the wide storage is UTF-16");
    wchar_t units[2];
    const int bytes = CUTF16CharEncoding::get()->encodeChar(codePoint, units, sizeof units, 0);
    units_.append(units, static_cast<std::size_t>(bytes) / sizeof(wchar_t));
}

void WideText::add(const std::string& ascii) {
    // The step through unsigned char stops sign extension where char is signed: 0xE9 would
    // otherwise widen to 0xFFE9.
    for (const char c : ascii) units_ += static_cast<wchar_t>(static_cast<unsigned char>(c));
}

String WideText::build() const {
    return stringFromWChar(units_.data(), static_cast<int>(units_.size()));
}

// The code point goes through UTF-8 first, so U+00E9 gives two escapes, '%C3%A9'.
std::string percentEscapes(CodePoint codePoint) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    unsigned char bytes[4];
    const int length = utf8EncodeChar(codePoint, bytes, sizeof bytes, 0);
    std::string text;
    for (int i = 0; i < length; ++i) {
        text += '%';
        // The high half of the byte comes first: 0xC3 gives 12 and then 3, hence 'C3'.
        text += hexDigits[bytes[i] >> 4];
        text += hexDigits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace uri

namespace {

/// Port texts are decimal.
constexpr int decimalRadix = 10;
/// An escape: "%" and two hexadecimal digits.
constexpr std::size_t escapeLength = 3;

// Gives decode a sequence it can index by whole code points, since reading an escape looks up to
// two places ahead and a UTF-8 sequence further still.
std::u32string codePointsOf(const String& text) {
    std::u32string codePoints;
    codePoints.reserve(static_cast<std::size_t>(text->getLength()));
    CCharCursor cursor(*text);
    while (cursor.next()) codePoints += static_cast<char32_t>(cursor.current());
    return codePoints;
}

// Both letter cases are read, although percentEscapes writes upper case; -1 marks any other
// character.
int hexValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return -1;
}

/// The byte that the escape at position stands for; -1 when there is no escape.
int readEscape(const std::u32string& text, std::size_t position) {
    // The length test comes first, so a text that ends in '%' or '%4' is not read past its end.
    if (position + 2 >= text.size() || text[position] != '%') return -1;
    const int high = hexValue(text[position + 1]);
    const int low = hexValue(text[position + 2]);
    // For '%2F' this is 2 * 16 + 15 = 47, the code of '/'.
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

struct EscapedChar {
    CodePoint codePoint;
    std::size_t length;  // characters of the text that the escapes cover
};

/// The character that the escapes from position stand for, the first one holding byte. A byte from
/// 0x80 up starts a UTF-8 sequence; a sequence that is incomplete or invalid, an overlong form
/// (which would let '%C0%AF' or '%E0%80%AF' smuggle in a "/") or an encoded surrogate (which no
/// UTF-16 text can hold) stands for no character, and byte is then taken as a Latin-1 one.
EscapedChar readEscapedChar(const std::u32string& text, std::size_t position, int byte) {
    // Indexed by sequence length: the smallest code point that needs that many bytes. '%E0%80%AF'
    // carries the value 0x2F in three bytes, below 0x800, and so is refused as overlong.
    static constexpr CodePoint smallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    const EscapedChar latin1{static_cast<CodePoint>(byte), escapeLength};
    const int length = utf8SequenceLength(static_cast<unsigned char>(byte));
    // ASCII bytes leave here too, because their Latin-1 and Unicode values are the same.
    if (byte < 0x80 || length < 2) return latin1;
    unsigned char bytes[4] = {static_cast<unsigned char>(byte)};
    for (int i = 1; i < length; ++i) {
        // Each further byte must be an escape directly after the last one. '%E2%82' lacks its
        // third byte, so the result covers just '%E2', and decode goes on at '%82'.
        const int next = readEscape(text, position + static_cast<std::size_t>(i) * escapeLength);
        if (next < 0) return latin1;
        bytes[i] = static_cast<unsigned char>(next);
    }
    CodePoint codePoint = 0;
    if (utf8DecodeChar(codePoint, bytes, length, 0) != length || codePoint < smallestOfLength[length] ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return latin1;
    }
    // '%E2%82%AC' gives U+20AC with a length of 3 * 3 = 9 characters to skip.
    return {codePoint, static_cast<std::size_t>(length) * escapeLength};
}

// The cast to char drops the high bits, so c must be below 0x80 here: U+0121 would pass as '!'.
// isAllowed sees to that by testing the range first.
bool isUnreserved(CodePoint c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos;
}

// Characters from 0x80 up count as allowed, so quote leaves them readable; escapeNonASCII escapes
// them when an ASCII text is wanted.
bool isAllowed(CodePoint c, const char* allowed) {
    return c >= 0x80 || isUnreserved(c) ||
           (c != 0 && std::string_view(allowed).find(static_cast<char>(c)) != std::string_view::npos);
}

String nullString() {
    return String(nullStringTag);
}

// Used for the path, so that '#f' has a null path and resolve can recognise it as a reference to
// the same document.
String nullWhenEmpty(const String& text) {
    return text->isEmpty() ? nullString() : text;
}

/// Where segment ("." or "..") stands as a whole segment of path, from the index from on: at the
/// start or after a "/", and followed by a "/" or the end. -1 when it does not.
int findSegment(const String& path, const char* segment, int from) {
    const int segmentLength = static_cast<int>(std::strlen(segment));
    const int length = path->getLength();
    for (int p = path->find(segment, from).charIndex; p >= 0; p = path->find(segment, p + 1).charIndex) {
        const int end = p + segmentLength;
        // Both neighbours are checked, so the dots in 'a.b' or '...' do not count as segments. The
        // test for the end precedes the read at end.
        if ((p == 0 || path->charAt(p - 1) == '/') && (end == length || path->charAt(end) == '/')) return p;
    }
    return -1;
}

}  // namespace

CURI::CURI() = default;

CURI::CURI(const String& text) {
    // At this stage 'a%2Fb%C3%A9' becomes 'a%2Fbé': the letter is decoded, while '%2F' stays
    // escaped until the path has been split.
    parse(decode(toWCharString(text), nonASCIIMinimum));
}

// Takes unescaped components. User info, path, query and fragment are quoted here, whereas scheme,
// host and port text go in as given. A URI without a scheme is relative.
CURI::CURI(const String& scheme, const String& path, const String& host, const String& portText,
           const String& userInfo, const String& query, const String& fragment)
    : scheme_(scheme), host_(host), portText_(portText), relative_(scheme->isNull()) {
    rawUserInfo_ = quote(userInfo, userInfoAllowed);
    if (!portText->isNull()) {
        // A port is a signed 32-bit number: a larger one would read back negative.
        const unsigned int port = parseUInt(portText, decimalRadix);
        if (port > static_cast<unsigned int>(std::numeric_limits<int>::max()))
            throw CParseError("Error parsing integer.");
        port_ = static_cast<int>(port);
    }
    // One present part is enough for an authority, and each brings its own delimiter: 'u', 'h' and
    // '80' give 'u@h:80'.
    if (!userInfo->isNull() || !host->isNull() || !portText->isNull()) {
        String authority(L"");
        if (!userInfo->isNull()) authority = authority + rawUserInfo_ + "@";
        if (!host->isNull()) authority = authority + host;
        if (!portText->isNull()) authority = authority + ":" + portText;
        rawAuthority_ = authority;
    }
    if (!path->isNull()) {
        // After a host the path has to start with '/': host 'h' and path 'x' would otherwise run
        // together as 'hx'.
        const bool makeAbsolute = !host->isNull() && path->charAt(0) != '/';
        rawPath_ = removeDotSegments(quote(makeAbsolute ? "/" + path : path, pathAllowed));
        splitPath();
    }
    rawQuery_ = quote(query, queryAllowed);
    rawFragment_ = quote(fragment, queryAllowed);
    // Composing reads the raw parts set above, and decodeAll then reads the composed text, so this
    // order must stay.
    rawSchemeSpecificPart_ = composeSchemeSpecificPart();
    decodeAll();
}

// The count of the other object is not copied: each URI on the heap starts with its own reference.
CURI::CURI(const CURI& other) : CObject() {
    *this = static_cast<const IURI*>(&other);
}

CURI::CURI(const IURI* other) {
    *this = other;
}

// The reference is copied first, so resolve works on this object's own members and changes neither
// argument. A reference that has a scheme stays as it is.
CURI::CURI(const IURI* base, const IURI* reference) : CURI(reference) {
    resolve(base);
}

// Reads the other URI through its interface, so any implementation of IURI will do. Raw and
// decoded values are both taken over without parsing again; a new member has to be added to this
// list or copies will lack it.
CURI& CURI::operator=(const IURI* other) {
    if (!other) {
        // Null resets this object to the default state. The nested call gets a non-null pointer,
        // so it does not come back here.
        const CURI empty;
        return *this = static_cast<const IURI*>(&empty);
    }
    scheme_ = other->getScheme();
    rawSchemeSpecificPart_ = other->getRawSchemeSpecificPart();
    schemeSpecificPart_ = other->getSchemeSpecificPart();
    rawAuthority_ = other->getRawAuthority();
    authority_ = other->getAuthority();
    rawUserInfo_ = other->getRawUserInfo();
    userInfo_ = other->getUserInfo();
    host_ = other->getHost();
    portText_ = other->getPortString();
    port_ = other->getPort();
    rawPath_ = other->getRawPath();
    path_ = other->getPath();
    rawName_ = other->getRawName();
    name_ = other->getName();
    rawBaseName_ = other->getRawBaseName();
    baseName_ = other->getBaseName();
    rawExtension_ = other->getRawExtension();
    extension_ = other->getExtension();
    rawDirectory_ = other->getRawDirectory();
    directory_ = other->getDirectory();
    rawQuery_ = other->getRawQuery();
    query_ = other->getQuery();
    rawFragment_ = other->getRawFragment();
    fragment_ = other->getFragment();
    relative_ = other->isRelative();
    hierarchical_ = other->isHierarchical();
    return *this;
}

// Expects the query unescaped. Null stays null in both members, and the composed text then has no
// '?'.
void CURI::setQuery(const String& query) {
    query_ = query;
    rawQuery_ = quote(query, queryAllowed);
}

// Makes one pass and does not look at its own output again: '%2541' becomes '%41', not 'A'.
// Malformed escapes such as '%zz' are copied as they stand, and a text in which nothing was
// decoded is returned itself.
String CURI::decode(const String& text, int minimum) {
    if (text->isNull()) return text;
    const CodePoint smallest = static_cast<CodePoint>(std::max(minimum, 0));
    const std::u32string chars = codePointsOf(text);
    uri::WideText decoded;
    bool changed = false;
    for (std::size_t p = 0; p < chars.size();) {
        if (const int byte = readEscape(chars, p); byte >= 0) {
            const EscapedChar escaped = readEscapedChar(chars, p, byte);
            if (escaped.codePoint >= smallest) {
                decoded.add(escaped.codePoint);
                p += escaped.length;
                changed = true;
                continue;
            }
        }
        // For an escape below the minimum just the '%' is copied here; its two digits follow as
        // ordinary characters in the next rounds.
        decoded.add(chars[p++]);
    }
    return changed ? decoded.build() : text;
}

// Null stays null, so an absent component does not turn into an empty one. A text that needs no
// escape is returned itself.
String CURI::quote(const String& text, const char* allowed) {
    if (text->isNull()) return text;
    uri::WideText quoted;
    bool changed = false;
    CCharCursor cursor(*text);
    while (cursor.next()) {
        const CodePoint c = cursor.current();
        if (isAllowed(c, allowed)) {
            quoted.add(c);
        } else {
            quoted.add(uri::percentEscapes(c));
            changed = true;
        }
    }
    return changed ? quoted.build() : text;
}

bool CURI::isEmpty() const {
    return scheme_->isNull() && userInfo_->isNull() && host_->isNull() && portText_->isNull() &&
           query_->isNull() && fragment_->isNull() && path_->isEmpty();
}

bool CURI::isDirectory() const {
    return path_->endsWith("/");
}

bool CURI::isScheme(const String& scheme) const {
    return hasScheme() && scheme_->equalsIgnoreCase(scheme.get(), 0, -1);
}

// The extension includes its dot, so '.txt' can match and 'txt' cannot. A URI without an extension
// matches the empty text.
bool CURI::isExtension(const String& extension) const {
    return hasExtension() ? extension_->equalsIgnoreCase(extension.get(), 0, -1) : extension->isEmpty();
}

bool CURI::isRootPath() const {
    return path_->equals("/", 0, -1);
}

// Also true for '/a' and '/a/', whose directory is '/', whereas isRootPath needs the whole path to
// be '/'.
bool CURI::isRootDirectory() const {
    return directory_->equals("/", 0, -1);
}

void CURI::parse(const String& text) {
    Latin1CharArrayArg delimiters{":/?#", -1};
    int delimiter = -1;
    const StringPosition first = text->findAny(delimiters, startPosition, &delimiter);
    // A colon, index 0 in the set, ends a scheme when it comes before the other delimiters. In
    // 'a/b:c' the '/' is found first, so the text is relative.
    if (first != noPosition && delimiter == 0) {
        scheme_ = text.slice(startPosition, first);
        rawSchemeSpecificPart_ = text.slice(after(text, first), noPosition);
        relative_ = false;
    } else {
        rawSchemeSpecificPart_ = text;
        relative_ = true;
    }
    // The path must be known before it is split, and all raw members must be set before they are
    // decoded.
    parseSchemeSpecificPart();
    splitPath();
    decodeAll();
}

void CURI::parseSchemeSpecificPart() {
    const String& text = rawSchemeSpecificPart_;
    if (text->isNull()) return;
    const bool absolutePath = text->charAt(0) == '/';
    // 'a:b?c' ends here with the path 'b?c' and no query.
    if (!relative_ && !absolutePath) {
        hierarchical_ = false;  // opaque: a "?" or "#" belongs to the path
        rawPath_ = text;
        return;
    }
    hierarchical_ = true;
    StringPosition position = startPosition;
    if (text->startsWith("//", 0)) {
        const StringPosition start = text->getPosition(2);
        position = findFirstOf(text, "/?#", start);
        rawAuthority_ = text.slice(start, position);
        parseAuthority();
    }
    // '//h?q' skips this block and keeps a null path. A relative text such as 'x?q' enters it
    // without a leading '/'.
    if (text->charAt(position) == '/' || (relative_ && !absolutePath)) {
        const StringPosition end = findFirstOf(text, "?#", position);
        rawPath_ = nullWhenEmpty(text.slice(position, end));
        position = end;
    }
    if (text->charAt(position) == '?') {
        const StringPosition start = after(text, position);
        // The query runs to the first '#', so further '?' belong to it: 'a?b?c#d' has the query
        // 'b?c' and the fragment 'd'.
        position = text->find(CodePoint('#'), start);
        rawQuery_ = text.slice(start, position);
    }
    if (text->charAt(position) == '#') rawFragment_ = text.slice(after(text, position), noPosition);
}

void CURI::parseAuthority() {
    // The old values are cleared first because recompose runs this again after the authority has
    // changed or gone.
    rawUserInfo_ = host_ = portText_ = nullString();
    port_ = -1;
    const String& authority = rawAuthority_;
    if (authority->isNull()) return;
    StringPosition hostStart = startPosition;
    const StringPosition at = authority->find(CodePoint('@'), startPosition);
    if (at != noPosition) {
        rawUserInfo_ = authority.slice(startPosition, at);
        hostStart = after(authority, at);
    }
    const StringPosition colon = authority->findLast(CodePoint(':'), noPosition);
    // A colon before the host belongs to the user info. In 'u:p@h' it stands at 1 and the host
    // starts at 4, so there is no port; in 'u:p@h:80' the last colon, at 5, splits off '80'.
    if (colon != noPosition && colon.charIndex >= hostStart.charIndex) {
        host_ = authority.slice(hostStart, colon);
        portText_ = authority.slice(after(authority, colon), noPosition);
    } else {
        host_ = authority.slice(hostStart, noPosition);
    }
    if (portText_->isNull()) return;
    if (isNumeric(portText_)) port_ = parseIntDefault(portText_, -1, decimalRadix);
    // A port that is not a number, or too large for a signed 32-bit one, makes the authority
    // registry-based. That keeps every port text that a URI holds valid for the components
    // constructor.
    if (port_ < 0) {
        // rawAuthority_ is left alone, so 'h:x' has no host but still appears in the composed
        // text.
        rawUserInfo_ = host_ = portText_ = nullString();
        port_ = -1;
    }
}

// Has to run after each change of rawPath_ and before decodeAll. '/a/b.txt' gives the directory
// '/a/', name and base name 'b.txt' and the extension '.txt'; '/a/b/' has no name.
void CURI::splitPath() {
    rawName_ = rawBaseName_ = rawExtension_ = rawDirectory_ = nullString();
    const String& path = rawPath_;
    if (path->isNull()) return;
    const int length = path->getLength();
    if (path->endsWith("/")) {
        if (length < 2) {
            rawDirectory_ = path;
            return;
        }
        // 'a/' alone has neither base name nor directory.
        const StringPosition slash = path->findLast(CodePoint('/'), length - 2);
        if (slash == noPosition) return;
        // In '/a/b/', of length 5, the search from 3 passes over the final '/' and finds the one
        // at 2, which leaves the base name 'b' and the directory '/a/'.
        rawBaseName_ = path.slice(after(path, slash), path->getPosition(length - 1));
        rawDirectory_ = path.slice(startPosition, after(path, slash));
        return;
    }
    const StringPosition slash = path->findLast(CodePoint('/'), noPosition);
    rawName_ = slash == noPosition ? path : path.slice(after(path, slash), noPosition);
    rawBaseName_ = rawName_;
    const StringPosition dot = rawName_->findLast(CodePoint('.'), noPosition);
    // The last dot counts and is kept: 'a.tar.gz' has the extension '.gz'.
    if (dot != noPosition) rawExtension_ = rawName_.slice(dot, noPosition);
    if (slash != noPosition) rawDirectory_ = path.slice(startPosition, after(path, slash));
}

void CURI::decodeAll() {
    schemeSpecificPart_ = decode(rawSchemeSpecificPart_, anyCharMinimum);
    authority_ = decode(rawAuthority_, anyCharMinimum);
    userInfo_ = decode(rawUserInfo_, anyCharMinimum);
    // Dot segments can appear through decoding, so they are removed afterwards: '/a/%2E%2E/b'
    // gives '/b'.
    path_ = removeDotSegments(decode(rawPath_, anyCharMinimum));
    name_ = decode(rawName_, anyCharMinimum);
    baseName_ = decode(rawBaseName_, anyCharMinimum);
    extension_ = decode(rawExtension_, anyCharMinimum);
    directory_ = decode(rawDirectory_, anyCharMinimum);
    query_ = decode(rawQuery_, anyCharMinimum);
    fragment_ = decode(rawFragment_, anyCharMinimum);
}

// Uses the raw parts, so the escapes survive. A null part adds nothing, while an empty query still
// adds its '?'.
String CURI::composeSchemeSpecificPart() const {
    String text(L"");
    if (!rawAuthority_->isNull()) text = text + "//" + rawAuthority_;
    if (!rawPath_->isNull()) text = text + rawPath_;
    if (!rawQuery_->isNull()) text = text + "?" + rawQuery_;
    if (!rawFragment_->isNull()) text = text + "#" + rawFragment_;
    return text;
}

// For use after the raw authority or path was changed. It does not split the path, so a caller
// that changed rawPath_ calls splitPath first.
void CURI::recompose() {
    rawSchemeSpecificPart_ = composeSchemeSpecificPart();
    parseAuthority();
    decodeAll();
}

// Single dots go first, so that each '..' then has a real segment before it: 'a/./../b' becomes
// 'a/../b' and then 'b'.
String CURI::removeDotSegments(const String& path) {
    String result = path;
    for (int p; (p = findSegment(result, ".", 0)) >= 0;) {
        const bool last = p + 1 == result->getLength();
        // '/a/./b' loses './' and becomes '/a/b'; '/a/.' loses the dot alone and stays a
        // directory, '/a/'.
        result = result->replaceRange(p, last ? 1 : 2, "");  // the "/" after it, or the one before stays
    }
    // Double dots that cannot climb out of anything stay in front of the mark: '../a', '/../a'.
    for (int mark = 0, p; (p = findSegment(result, "..", mark)) >= 0;) {
        // In '../../a' the mark moves to 2 and then to 5, and the search goes on behind it, which
        // ends the loop.
        if (p == mark || (p == mark + 1 && result->charAt(mark) == '/')) {
            mark = p + 2;
            continue;
        }
        // Starting at p - 2 passes over the '/' in front of the dots. In '/a/b/../c' p is 5 and
        // the slash found is at 2, so 3 up to 8, 'b/../', is cut and '/a/c' remains.
        const int slash = p >= 2 ? result->findLast(CodePoint('/'), p - 2).charIndex : -1;
        // Without a slash from the mark on, the cut starts at the mark: 'a/../b' loses 0 up to 5
        // and becomes 'b'.
        const int segmentStart = slash >= mark ? slash + 1 : mark;
        const int end = p + 2 < result->getLength() ? p + 3 : p + 2;
        result = result->replaceRange(segmentStart, end - segmentStart, "");
    }
    return result;
}

}  // namespace vora
