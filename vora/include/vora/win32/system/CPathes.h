#pragma once

#include "vora/core/CObject.h"
#include "vora/system/IPathes.h"

namespace vora::win32 {

/// The Windows paths service. It holds no data: every answer depends only on the arguments and on
/// the system, so any thread may call it at any time.
class CPathes final : public CObject, public virtual IPathes {
public:
    /// Drive paths become "D:\x", server paths "\\server\share\x"; a path of 240 units or more gets
    /// the "\\?\" or "\\?\UNC\" form, and a long relative path throws CError.
    String uriToPath(IURI* uri, int otherSchemes) override;
    P<IURI> pathToURI(const String& path) override;
    bool isRelativePath(const String& path) override;
    String getSeparator() override { return "\\"; }
    bool fileExists(IURI* uri) override;
    bool isValidFileName(const String& name, String& invalidChars) override;
    bool isSubPath(IURI* candidate, IURI* container) override;
    String expandEnvironmentStrings(const String& text) override;
    String unexpandEnvironmentStrings(const String& text) override;
};

}  // namespace vora::win32
