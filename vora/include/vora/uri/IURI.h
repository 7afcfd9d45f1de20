#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/values/IEnum.h"

namespace vora {

/// A URI by the generic syntax of RFC 2396, split into its components. Every component is held
/// twice: raw (as written, percent-escapes intact) and decoded; the scheme, the host and the port
/// text are never decoded. An absent component is the null string, a present one without
/// characters the empty string: 'x?' has an empty query, 'x' none. Every getter returns the held
/// string itself.
///
/// The path is split as well: for '/a/b.tar.gz' the name and base name are 'b.tar.gz', the
/// extension '.gz' (dot included) and the directory '/a/'. A directory path ('/a/b/') has the base
/// name 'b' and no name or extension.
///
/// Only resolve and relativize change a URI through this interface. No lock: a URI may be read by
/// several threads while none changes it; keep a clone of a URI you were handed.
class IURI : public virtual IBase {
public:
    /// No scheme, user info, host, port text, query or fragment, and the path absent or empty.
    virtual bool isEmpty() const = 0;
    /// True exactly when there is no scheme.
    virtual bool isRelative() const = 0;
    /// False only for a parsed opaque URI: a scheme followed by anything but "/" ('urn:a:b').
    virtual bool isHierarchical() const = 0;
    /// The decoded path ends with "/".
    virtual bool isDirectory() const = 0;
    virtual bool hasScheme() const = 0;
    /// False without a scheme; else the scheme equals scheme ignoring case.
    virtual bool isScheme(const String& scheme) const = 0;
    virtual String getScheme() const = 0;
    /// Everything after the scheme's ":" (the whole text of a relative URI), fragment included.
    virtual String getSchemeSpecificPart() const = 0;
    virtual String getRawSchemeSpecificPart() const = 0;
    virtual bool hasAuthority() const = 0;
    virtual String getAuthority() const = 0;
    virtual String getRawAuthority() const = 0;
    virtual bool hasUserInfo() const = 0;
    virtual String getUserInfo() const = 0;
    virtual String getRawUserInfo() const = 0;
    /// An authority whose port is not all digits ('h:x'), or too large for a signed 32-bit number
    /// ('h:3000000000'), is registry-based: it has no user info, host, port text or port (getPort
    /// is -1), though the authority itself is kept.
    virtual bool hasHost() const = 0;
    virtual String getHost() const = 0;
    virtual bool hasPort() const = 0;
    virtual String getPortString() const = 0;
    /// -1 when there is none.
    virtual int getPort() const = 0;
    virtual bool hasPath() const = 0;
    /// Decoded; a parsed URI's decoded path has its dot segments removed, its raw path keeps them.
    virtual String getPath() const = 0;
    virtual String getRawPath() const = 0;
    virtual bool hasName() const = 0;
    virtual String getName() const = 0;
    virtual String getRawName() const = 0;
    virtual bool hasBaseName() const = 0;
    virtual String getBaseName() const = 0;
    virtual String getRawBaseName() const = 0;
    /// extension includes its dot (".xml") and is compared ignoring case; without an extension,
    /// true exactly when extension is empty.
    virtual bool isExtension(const String& extension) const = 0;
    virtual bool hasExtension() const = 0;
    virtual String getExtension() const = 0;
    virtual String getRawExtension() const = 0;
    virtual bool hasDirectory() const = 0;
    virtual String getDirectory() const = 0;
    virtual String getRawDirectory() const = 0;
    /// A new URI whose path is this URI's directory, with the same scheme, authority, query and
    /// fragment; null without a directory. The parent of 'f:///a/b' is 'f:///a/'.
    virtual P<IURI> getParentURI() const = 0;
    /// A copy of this URI when it is a directory URI, else the parent; null when there is neither.
    virtual P<IURI> getDirectoryURI() const = 0;
    virtual bool hasQuery() const = 0;
    virtual String getQuery() const = 0;
    virtual String getRawQuery() const = 0;
    /// The names of the parameters of the decoded query, in order: for every part between "&"
    /// separators, the text before its first "=". Empty without a query.
    virtual P<IEnum> getQueryParameters() const = 0;
    /// The value of the first parameter whose name equals name ignoring case, decoded once more;
    /// the null string when there is none.
    virtual String getQueryParameter(const String& name) const = 0;
    virtual bool hasFragment() const = 0;
    virtual String getFragment() const = 0;
    virtual String getRawFragment() const = 0;
    /// The decoded path is "/" exactly.
    virtual bool isRootPath() const = 0;
    /// The decoded directory is "/" exactly.
    virtual bool isRootDirectory() const = 0;
    /// Makes this reference absolute against base, by RFC 2396 section 5.2, in place. Nothing
    /// happens when this URI has a scheme or base is null.
    virtual void resolve(const IURI* base) = 0;
    /// Makes this URI a reference relative to base, in place: 'f:///a/d/e.txt' against 'f:///a/b/'
    /// becomes '../d/e.txt'. base is taken as a directory, even when its last segment names a file.
    /// A result that would read as an absolute path or a scheme ('/b', 'x:y') starts with "./".
    /// Nothing happens when this URI is relative, when the schemes (compared exactly) or the
    /// authorities (ignoring case) differ, or when the paths share no segment and base's path is
    /// not "/".
    virtual void relativize(const IURI* base) = 0;
    /// A new CURI with the same components; always a plain CURI, whatever class this URI is.
    virtual P<IURI> clone() const = 0;
    /// The text form with every character above U+007F written as the escapes of its UTF-8 bytes.
    virtual String toASCIIString() const = 0;
    /// The text form in UTF-8 storage.
    virtual String toUTF8String() const = 0;
    /// False for null, else as the reference form.
    virtual bool equals(const IURI* other) const { return other && equals(*other); }
    /// The text forms are equal, case-sensitively: URIs that differ in escaping, in the case of
    /// scheme or host, or in the dot segments of a raw path differ.
    virtual bool equals(const IURI& other) const = 0;
    virtual bool equals(const P<IURI>& other) const { return other && equals(*other); }
};

}  // namespace vora
