#pragma once

#include <vector>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/uri/IURI.h"

namespace vora {

/// The one implementation of IURI. Parsing never fails: a text that does not fit the syntax still
/// yields a URI, text before a first ":" is a scheme whatever it holds, and a malformed escape stays
/// in the decoded text as written. Components are computed once and held in UTF-16 storage.
///
/// Only operator=, setQuery, resolve and relativize change a URI. The class is open for derivation;
/// subclasses share every operation unchanged.
class CURI : public CObject, public virtual IURI {
public:
    /// The characters that a component may hold unescaped besides the unreserved ones of RFC 2396
    /// (letters, digits and "-_.!~*'()") and every character from U+0080 up.
    static constexpr const char* userInfoAllowed = ";:,&=+$";
    static constexpr const char* pathAllowed = ";:,/@&=+$";
    /// Also for the fragment.
    static constexpr const char* queryAllowed = ";:,/?@&=+$";

    /// The empty URI: every component null, relative and hierarchical.
    CURI();
    /// The URI that text names. Escapes of characters from U+0080 up are decoded first, so the raw
    /// components hold those characters themselves ('%C3%A9' and the lone '%E9' both become U+00E9);
    /// the escapes of ASCII characters stay, so decoding creates no delimiter.
    explicit CURI(const String& text);
    /// A URI from decoded components, each quoted for its place; any may be the null string. With a
    /// host, a path is made absolute ('p' becomes '/p'); its dot segments are removed. Throws
    /// CParseError for a port text that is not an unsigned decimal number (the empty one included)
    /// or is one too large for a signed 32-bit port.
    CURI(const String& scheme, const String& path, const String& host, const String& portText,
         const String& userInfo, const String& query, const String& fragment);
    /// A copy, made through the other URI's getters; null gives the empty URI.
    CURI(const CURI& other);
    explicit CURI(const IURI* other);
    /// A copy of reference resolved against base.
    CURI(const IURI* base, const IURI* reference);

    /// Takes over every component of other through its getters; null gives the empty URI.
    CURI& operator=(const IURI* other);
    CURI& operator=(const CURI& other) { return *this = static_cast<const IURI*>(&other); }

    /// Sets the decoded query and quotes it for the raw one; the null string removes the query. The
    /// scheme-specific part keeps the old query; the text form follows the new one.
    void setQuery(const String& query);

    /// The escapes ("%" and two upper-case hexadecimal digits) of the code point's UTF-8 bytes, as a
    /// Latin-1 string: U+20AC gives '%E2%82%AC'. Empty for a code point above U+10FFFF.
    static String encodeCodePoint(CodePoint codePoint);
    /// Percent-decoding: every escape of a code point at least minimum becomes that character. An
    /// escape from "%80" up starts a UTF-8 sequence of escapes; a sequence that is incomplete,
    /// invalid, overlong or an encoded surrogate gives its first byte as a Latin-1 character. A
    /// decoded "%" never starts another escape. The null string gives the null string.
    static String decode(const String& text, int minimum);
    /// Every code point that is not allowed, not unreserved and below U+0080 written as "%" and two
    /// upper-case hexadecimal digits; "%" itself always is, so '%41' becomes '%2541'. The null string
    /// gives the null string.
    static String quote(const String& text, const char* allowed);

    bool isEmpty() const override;
    bool isRelative() const override { return relative_; }
    bool isHierarchical() const override { return hierarchical_; }
    bool isDirectory() const override;
    bool hasScheme() const override { return !scheme_->isNull(); }
    bool isScheme(const String& scheme) const override;
    String getScheme() const override { return scheme_; }
    String getSchemeSpecificPart() const override { return schemeSpecificPart_; }
    String getRawSchemeSpecificPart() const override { return rawSchemeSpecificPart_; }
    bool hasAuthority() const override { return !authority_->isNull(); }
    String getAuthority() const override { return authority_; }
    String getRawAuthority() const override { return rawAuthority_; }
    bool hasUserInfo() const override { return !userInfo_->isNull(); }
    String getUserInfo() const override { return userInfo_; }
    String getRawUserInfo() const override { return rawUserInfo_; }
    bool hasHost() const override { return !host_->isNull(); }
    String getHost() const override { return host_; }
    bool hasPort() const override { return !portText_->isNull(); }
    String getPortString() const override { return portText_; }
    int getPort() const override { return port_; }
    bool hasPath() const override { return !path_->isNull(); }
    String getPath() const override { return path_; }
    String getRawPath() const override { return rawPath_; }
    bool hasName() const override { return !name_->isNull(); }
    String getName() const override { return name_; }
    String getRawName() const override { return rawName_; }
    bool hasBaseName() const override { return !baseName_->isNull(); }
    String getBaseName() const override { return baseName_; }
    String getRawBaseName() const override { return rawBaseName_; }
    bool isExtension(const String& extension) const override;
    bool hasExtension() const override { return !extension_->isNull(); }
    String getExtension() const override { return extension_; }
    String getRawExtension() const override { return rawExtension_; }
    bool hasDirectory() const override { return !directory_->isNull(); }
    String getDirectory() const override { return directory_; }
    String getRawDirectory() const override { return rawDirectory_; }
    P<IURI> getParentURI() const override;
    P<IURI> getDirectoryURI() const override;
    bool hasQuery() const override { return !query_->isNull(); }
    String getQuery() const override { return query_; }
    String getRawQuery() const override { return rawQuery_; }
    P<IEnum> getQueryParameters() const override;
    String getQueryParameter(const String& name) const override;
    bool hasFragment() const override { return !fragment_->isNull(); }
    String getFragment() const override { return fragment_; }
    String getRawFragment() const override { return rawFragment_; }
    bool isRootPath() const override;
    bool isRootDirectory() const override;
    void resolve(const IURI* base) override;
    void relativize(const IURI* base) override;
    P<IURI> clone() const override;
    /// The text form: the scheme and ":", "//" and the raw authority, the raw path, "?" and the raw
    /// query, "#" and the raw fragment, each when present. Escapes appear as stored; an empty
    /// authority still gives "//", as in 'file:///D:/x'.
    String toString() const override;
    String toASCIIString() const override;
    String toUTF8String() const override;
    using IURI::equals;
    bool equals(const IURI& other) const override;

private:
    void parse(const String& text);
    void parseSchemeSpecificPart();
    /// User info, host, port text and port from the raw authority; all absent without one.
    void parseAuthority();
    /// Raw name, base name, extension and directory from the raw path.
    void splitPath();
    /// Every decoded member from its raw member.
    void decodeAll();
    /// "//" and the raw authority, the raw path, "?" and the raw query, "#" and the raw fragment,
    /// each when present.
    String composeSchemeSpecificPart() const;
    /// The raw scheme-specific part from the raw components, then authority and decoded members.
    void recompose();

    static String removeDotSegments(const String& path);
    /// The base path up to its last "/", then the reference path, without dot segments.
    static String mergePaths(const String& basePath, const String& referencePath);
    /// The segments of the raw path, without its leading "/"; a final "/" adds no empty segment.
    static std::vector<String> getPathSegments(const IURI* uri);
    static String escapeNonASCII(const String& text);

    String scheme_{nullStringTag};
    String rawSchemeSpecificPart_{nullStringTag};
    String schemeSpecificPart_{nullStringTag};
    String rawAuthority_{nullStringTag};
    String authority_{nullStringTag};
    String rawUserInfo_{nullStringTag};
    String userInfo_{nullStringTag};
    String host_{nullStringTag};
    String portText_{nullStringTag};
    int port_ = -1;
    String rawPath_{nullStringTag};
    String path_{nullStringTag};
    String rawName_{nullStringTag};
    String name_{nullStringTag};
    String rawBaseName_{nullStringTag};
    String baseName_{nullStringTag};
    String rawExtension_{nullStringTag};
    String extension_{nullStringTag};
    String rawDirectory_{nullStringTag};
    String directory_{nullStringTag};
    String rawQuery_{nullStringTag};
    String query_{nullStringTag};
    String rawFragment_{nullStringTag};
    String fragment_{nullStringTag};
    bool relative_ = true;
    bool hierarchical_ = true;
};

}  // namespace vora
