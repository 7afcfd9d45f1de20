#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

namespace vora {

class IFileType;
class IURI;

/// What a caller implements to walk the catalogue of file types.
class IFileTypeVisitor : public virtual IBase {
public:
    /// False stops the walk. userData is what the caller gave the walk, unchanged.
    virtual bool visitFileType(IFileType* type, void* userData) = 0;
};

/// The library's service for file types: which type a file or an extension has, and a catalogue of
/// every extension the platform has registered, followed by groups of one perceived type each
/// ("Image Files" and the like).
///
/// The service caches every record it makes for the life of the process and takes no lock: it is
/// made for one thread at a time, and callers that share it between threads serialise their calls.
/// Failed queries of the platform give no record; they never throw.
class IFileTypesManager : public virtual IBase {
public:
    /// Offers every record of the catalogue to the visitor in order, building the catalogue first
    /// when it was never built whole. The first false of the visitor stops the walk and is the
    /// answer, and a catalogue whose building was stopped so is built again by the next walk. A null
    /// visitor only builds.
    virtual bool getPerceivedTypes(IFileTypeVisitor* visitor, void* userData) = 0;
    /// The record of an extension with its dot (".txt"), ignoring case; null when the platform
    /// cannot describe it. A record keeps the extension text of the request that made it.
    virtual P<IFileType> getFileTypeForExtension(const String& extension) = 0;
    /// The record of a file or a folder: by its extension, except for folders, programs and
    /// shortcuts, which get a record of their own path. Null when the platform cannot describe it.
    virtual P<IFileType> getFileType(IURI* file) = 0;

    /// The process-wide service, made on first use; never null.
    static const P<IFileTypesManager>& get();
};

}  // namespace vora
