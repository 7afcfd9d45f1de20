#pragma once

#include <cstdint>

#include "vora/files/IFileType.h"

namespace vora {

/// What Windows adds to a file type: its perceived type, and whether the record is a group of the
/// file-types manager's catalogue that gathers every extension of one perceived type.
class IWin32FileType : public virtual IFileType {
public:
    virtual bool isPerceivedTypeGroup() = 0;
    /// A PERCEIVED value of the shell (PERCEIVED_TYPE_TEXT 1, PERCEIVED_TYPE_IMAGE 2 ...); 0 when
    /// unknown.
    virtual std::int32_t getPerceivedType() = 0;
};

}  // namespace vora
