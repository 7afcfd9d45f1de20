#include "vora/win32/files/CFileTimes.h"

#include <windows.h>

#include "vora/system/IPathes.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

namespace {

/// Every kind of sharing: reading the times must not be refused because another program reads,
/// writes or renames the file.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD noFlags = 0;

}  // namespace

CFileTimes::CFileTimes(IURI* uri) : CFileTimes(read(uri)) {}

CFileTimes::CFileTimes(const Stamps& stamps)
    : vora::CFileTimes(stamps.creation, stamps.lastAccess, stamps.lastWrite, true) {}

CFileTimes::Stamps CFileTimes::read(IURI* uri) {
    Stamps stamps;
    const String path = IPathes::get()->uriToPath(uri, IPathes::fileSchemeOnly);
    if (path->isEmpty()) return stamps;
    // The attributes are all that GetFileTime needs, and asking for no more lets the open pass
    // beside any other program's handle. Without backup semantics a folder does not open.
    const UniqueHandle file(CreateFileW(WideText(path), FILE_READ_ATTRIBUTES, shareAll, nullptr,
                                        OPEN_EXISTING, noFlags, nullptr));
    FILETIME creation{};
    FILETIME lastAccess{};
    FILETIME lastWrite{};
    if (!file || !GetFileTime(file.get(), &creation, &lastAccess, &lastWrite)) return stamps;
    stamps.creation = fileTimeToMilliseconds(&creation);
    stamps.lastAccess = fileTimeToMilliseconds(&lastAccess);
    stamps.lastWrite = fileTimeToMilliseconds(&lastWrite);
    return stamps;
}

}  // namespace vora::win32
