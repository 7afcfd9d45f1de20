#pragma once

#include <windows.h>

#include "vora/values/CVersion.h"

namespace vora::win32 {

/// A file's version number from the fixed block of its version resource: the file version words,
/// high and low halves in order; the product version words are not used. Immutable.
class CFileVersion final : public CVersion {
public:
    explicit CFileVersion(const VS_FIXEDFILEINFO* info);
};

}  // namespace vora::win32
