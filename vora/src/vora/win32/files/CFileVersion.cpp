#include "vora/win32/files/CFileVersion.h"

namespace vora::win32 {

CFileVersion::CFileVersion(const VS_FIXEDFILEINFO* info)
    : CVersion(HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS),
               LOWORD(info->dwFileVersionLS)) {}

}  // namespace vora::win32
