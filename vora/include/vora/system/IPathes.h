#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

namespace vora {

class IURI;

/// The platform's paths: turns "file" URIs into the paths the operating system takes and back, and
/// answers the small questions about paths. A registry singleton without state; any thread may call
/// any operation at any time.
class IPathes : public virtual IBase {
public:
    // What uriToPath gives for a URI of a scheme other than "file".
    /// The null string.
    static constexpr int fileSchemeOnly = 0;
    /// The URI's text form.
    static constexpr int otherSchemesAsText = 1;

    /// The path of a "file" URI or of one without a scheme; the empty string for the empty URI. A
    /// path too long for the plain form gets the long-path prefix, or throws CError where it cannot.
    /// Throws CURIFormatError for a path that holds U+0000, which the system would cut short.
    virtual String uriToPath(IURI* uri, int otherSchemes) = 0;
    /// A new URI for a path: a "file" URI for a drive or server path, a URI without a scheme for a
    /// relative one.
    virtual P<IURI> pathToURI(const String& path) = 0;
    virtual bool isRelativePath(const String& path) = 0;
    /// The separator of path segments, "\".
    virtual String getSeparator() = 0;
    /// Whether the file of a "file" URI exists and can be opened to tell; false for any failure,
    /// never an exception for a missing or locked file.
    virtual bool fileExists(IURI* uri) = 0;
    /// False when name holds any of " * / : < > ? \ |; each such character found is appended to
    /// invalidChars, after ", " when invalidChars is not empty then. Pass it empty.
    virtual bool isValidFileName(const String& name, String& invalidChars) = 0;
    /// Whether candidate is container or lies inside it: same scheme and host, and after removing
    /// queries and dot segments the paths equal ignoring case, or, for a container whose path ends
    /// with "/", the candidate's path begins with the container's.
    virtual bool isSubPath(IURI* candidate, IURI* container) = 0;
    /// Environment variables in "%NAME%" form replaced by their values. Throws CError when the
    /// system cannot expand the text or the result is too long.
    virtual String expandEnvironmentStrings(const String& text) = 0;
    /// Leading folders that are the values of well-known variables folded back into "%NAME%" form.
    /// Throws CError when nothing folds or the result is too long.
    virtual String unexpandEnvironmentStrings(const String& text) = 0;

    /// The process-wide service, made on first use; never null.
    static const P<IPathes>& get();
};

}  // namespace vora
