#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/values/IArray.h"
#include "vora/win32/files/IWin32FileType.h"

namespace vora::win32 {

/// The record of one kind of file as the Windows shell knows it, or of a perceived-type group of the
/// file-types manager's catalogue. The manager makes and fills every record before it hands it out;
/// callers only read it. The record keeps its own copies of the URIs it is given. No lock.
class CFileType final : public CObject, public virtual IWin32FileType {
public:
    /// The shell's type name as the description and its icon index as the system icon index.
    explicit CFileType(const SHFILEINFOW& info);
    /// No description, no icon, no extension.
    CFileType();

    /// A copy of uri; null drops the icon URI.
    virtual void setIconURI(IURI* uri);
    virtual void setDescription(const String& description) { description_ = description; }
    virtual void setPerceivedType(std::int32_t perceivedType) { perceivedType_ = perceivedType; }
    /// Appended, also when the record has the same text already.
    virtual void addExtension(const String& extension);

    /// The index in the system image list of small icons; -1 for none.
    std::int32_t getSystemIconIndex() const { return systemIconIndex_; }
    void setSystemIconIndex(std::int32_t index) { systemIconIndex_ = index; }
    void setProgramName(const String& name) { programName_ = name; }
    /// A copy of uri; null drops the program URI.
    void setProgramURI(IURI* uri);
    void setPerceivedTypeGroup(bool group) { perceivedTypeGroup_ = group; }

    /// The "winsysicon" URI of the system icon index when there is one, which wins over a set icon
    /// URI; else a copy of the set icon URI, or null.
    P<IURI> getIconURI() override;
    String getDescription() override { return description_; }
    P<IEnum> getExtensions() override;
    String getProgramName() override { return programName_; }
    P<IURI> getProgramURI() override;
    bool isPerceivedTypeGroup() override { return perceivedTypeGroup_; }
    std::int32_t getPerceivedType() override { return perceivedType_; }

private:
    String description_{nullStringTag};
    String programName_{nullStringTag};
    P<IURI> programURI_;
    std::int32_t perceivedType_ = 0;
    P<IArray> extensions_;
    bool perceivedTypeGroup_ = false;
    P<IURI> iconURI_;
    std::int32_t systemIconIndex_ = -1;
};

}  // namespace vora::win32
