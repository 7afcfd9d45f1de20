#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

namespace vora {

class IEnum;
class IURI;

/// One kind of file as the platform knows it: its name, its extensions, its icon and the program
/// that opens it. A record is filled once by the file-types manager and only read afterwards.
class IFileType : public virtual IBase {
public:
    /// A new URI of the type's icon (see IIconFactory), or null when the type has none.
    virtual P<IURI> getIconURI() = 0;
    /// The platform's name of the type, such as the name of text documents; null when unknown.
    virtual String getDescription() = 0;
    /// A new enumeration of the extensions, each an IString with its leading dot, in the order the
    /// record got them.
    virtual P<IEnum> getExtensions() = 0;
    /// The friendly name of the program that opens the type; the null string when not known.
    virtual String getProgramName() = 0;
    /// The "file" URI of that program; null when not known.
    virtual P<IURI> getProgramURI() = 0;
};

}  // namespace vora
