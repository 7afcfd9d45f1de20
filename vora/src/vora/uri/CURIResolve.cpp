// The operations of CURI that make new URIs or texts from existing ones.

#include <string>
#include <vector>

#include "uriText.h"
#include "vora/text/CCharCursor.h"
#include "vora/text/StringClasses.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/values/CArray.h"
#include "vora/values/CStringTokenizerEnum.h"

namespace vora {

using uri::after;
using uri::anyCharMinimum;

namespace {

/// The step by which the array of parameter names grows.
constexpr int parameterArrayGrowStep = 10;

/// The pieces of text between the separators: an empty piece between two separators counts, a
/// final separator adds none. Each piece is a new string in the wide storage.
std::vector<String> piecesOf(const String& text, wchar_t separator) {
    std::vector<String> pieces;
    CStringTokenizerEnum tokens(text, separator);
    while (tokens.hasMoreElements()) pieces.push_back(newWCharString(tokens.nextElement().get()));
    return pieces;
}

}  // namespace

void CURI::resolve(const IURI* base) {
    if (!base || !relative_) return;
    if (scheme_->isNull() && rawAuthority_->isNull() && rawPath_->isNull() && rawQuery_->isNull()) {
        // A reference to the same document is the base with the reference's fragment, or none.
        const String rawFragment = rawFragment_;
        const String fragment = fragment_;
        *this = base;
        rawFragment_ = rawFragment;
        fragment_ = fragment;
        rawSchemeSpecificPart_ = composeSchemeSpecificPart();
        schemeSpecificPart_ = decode(rawSchemeSpecificPart_, anyCharMinimum);
    } else {
        if (base->hasScheme()) scheme_ = base->getScheme();
        if (rawAuthority_->isNull()) {
            rawAuthority_ = base->getRawAuthority();
            if (rawPath_->isNull() || rawPath_->charAt(0) != '/') {
                // Below an authority an empty path is the root: 'x' against 'a://h' is 'a://h/x', where
                // a plain merge would give 'a://hx', a URI of another host.
                const String basePath =
                    base->hasAuthority() && base->getRawPath()->isEmpty() ? String(L"/") : base->getRawPath();
                rawPath_ = mergePaths(basePath, rawPath_);
                splitPath();
            }
            recompose();
        }
    }
    relative_ = scheme_->isNull();
}

String CURI::mergePaths(const String& basePath, const String& referencePath) {
    if (basePath->isNull()) return referencePath;
    const StringPosition slash = basePath->findLast(CodePoint('/'), noPosition);
    String merged = slash == noPosition ? String(L"") : basePath.slice(startPosition, after(basePath, slash));
    if (!referencePath->isNull()) merged = merged + referencePath;
    return removeDotSegments(merged);
}

void CURI::relativize(const IURI* base) {
    if (!base || relative_ || !base->hasScheme() || !scheme_->equals(base->getScheme().get(), 0, -1)) return;
    // Authorities name hosts: an absent one is the empty one, and letter case does not matter.
    if (!authority_->equalsIgnoreCase(base->getAuthority().get(), 0, -1)) return;
    const std::vector<String> segments = getPathSegments(this);
    const std::vector<String> baseSegments = getPathSegments(base);
    std::size_t common = 0;
    while (common < segments.size() && common < baseSegments.size() &&
           segments[common]->equals(baseSegments[common].get(), 0, -1)) {
        ++common;
    }
    if (common == 0 && !base->getPath()->equals("/", 0, -1)) return;
    String path(L"");
    for (std::size_t i = common; i < baseSegments.size(); ++i) path = path + "../";
    for (std::size_t i = common; i < segments.size(); ++i) path = path + segments[i] + "/";
    if (segments.size() > common && !isDirectory()) path = path.slice(0, path->getLength() - 1);
    // A path that begins with "/" (an empty segment), or whose first segment holds ":", would read
    // as an absolute path or a scheme; "./" in front keeps it relative to base.
    if (path->charAt(0) == '/' || path->charAt(uri::findFirstOf(path, ":/", startPosition)) == ':') {
        path = "./" + path;
    }
    rawPath_ = path;
    scheme_ = String(nullStringTag);
    relative_ = true;
    rawAuthority_ = String(nullStringTag);
    splitPath();
    recompose();
}

std::vector<String> CURI::getPathSegments(const IURI* uri) {
    String path = uri->getRawPath();
    if (path->isNull()) return {};
    if (path->charAt(0) == '/') path = path.slice(1, -1);
    return piecesOf(path, L'/');
}

P<IURI> CURI::getParentURI() const {
    if (!hasDirectory()) return nullptr;
    return newObject<CURI>(scheme_, directory_, host_, portText_, userInfo_, query_, fragment_);
}

P<IURI> CURI::getDirectoryURI() const {
    return isDirectory() ? clone() : getParentURI();
}

P<IEnum> CURI::getQueryParameters() const {
    const P<CArray> names = newObject<CArray>(parameterArrayGrowStep);
    if (hasQuery()) {
        for (const String& part : piecesOf(query_, L'&')) {
            const String name =
                newWCharString(part.slice(startPosition, part->find(CodePoint('='), startPosition)).get());
            names->add(name.getP().get());
        }
    }
    return names->enumerate();
}

String CURI::getQueryParameter(const String& name) const {
    const int nameLength = name->getLength();
    for (StringPosition part = query_->isNull() ? noPosition : startPosition; part != noPosition;) {
        const StringPosition next = query_->find(CodePoint('&'), part);
        if (query_->startsWithIgnoreCase(name.get(), part)) {
            const StringPosition sign = query_->getPosition(part, nameLength);
            // A name that holds "&" reaches past its part and matches nothing.
            const bool inPart = next == noPosition || sign.charIndex < next.charIndex;
            if (inPart && query_->charAt(sign) == '=')
                return decode(query_.slice(after(query_, sign), next), anyCharMinimum);
        }
        part = next == noPosition ? noPosition : after(query_, next);
    }
    return String(nullStringTag);
}

P<IURI> CURI::clone() const {
    return newObject<CURI>(static_cast<const IURI*>(this));
}

String CURI::toString() const {
    const String rest = composeSchemeSpecificPart();
    return scheme_->isNull() ? rest : scheme_ + ":" + rest;
}

String CURI::toASCIIString() const {
    return escapeNonASCII(toString());
}

String CURI::toUTF8String() const {
    return vora::toUTF8String(toString());
}

bool CURI::equals(const IURI& other) const {
    return toString()->equals(other.toString().get(), 0, -1);
}

String CURI::encodeCodePoint(CodePoint codePoint) {
    const std::string escapes = uri::percentEscapes(codePoint);
    return stringFromLatin1(escapes.c_str(), static_cast<int>(escapes.size()));
}

String CURI::escapeNonASCII(const String& text) {
    uri::WideText escaped;
    CCharCursor cursor(*text);
    while (cursor.next()) {
        const CodePoint c = cursor.current();
        if (c < 0x80) {
            escaped.add(c);
        } else {
            escaped.add(uri::percentEscapes(c));
        }
    }
    return escaped.build();
}

}  // namespace vora
