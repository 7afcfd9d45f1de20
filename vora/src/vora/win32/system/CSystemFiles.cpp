// The system service's operations on files.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "vora/core/errors.h"
#include "vora/text/StringArgs.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/uri/IURI.h"
#include "vora/win32/base/UniqueHandle.h"
#include "vora/win32/files/CFileTimes.h"
#include "vora/win32/system/CSystem.h"

namespace vora::win32 {

namespace {

constexpr DWORD noSharing = 0;
constexpr int shortestPoll = 100;

const wchar_t* wideData(const String& wide) {
    return static_cast<const wchar_t*>(wide->getData());
}

/// The characters that Windows takes in no file name, besides the controls and "/".
constexpr std::u32string_view forbiddenInNames = U"<>:\"\\|?*";
constexpr CodePoint slash = '/';
constexpr CodePoint colon = ':';
constexpr CodePoint delete_ = 0x7F;

/// The text with every character that keep refuses written as replacement, or as the escapes of
/// its UTF-8 bytes where replacement is the null string; then without trailing blanks and dots and
/// without leading blanks, which Windows drops or refuses.
template <class Keep>
String cleanText(const String& text, const String& replacement, Keep keep) {
    std::u32string cleaned;
    const auto append = [&cleaned](const String& part) {
        StringPosition at = startPosition;
        for (int i = 0; i < part->getLength(); ++i) cleaned.push_back(part->nextChar(at));
    };
    StringPosition at = startPosition;
    for (int index = 0; index < text->getLength(); ++index) {
        const CodePoint c = text->nextChar(at);
        const bool forbidden =
            c < 32 || c == delete_ || forbiddenInNames.find(c) != std::u32string_view::npos;
        if (keep(c, index, forbidden)) {
            cleaned.push_back(c);
        } else {
            append(replacement->isNull() ? CURI::encodeCodePoint(c) : replacement);
        }
    }
    static_assert(sizeof(char32_t) == sizeof(unsigned int));
    const String result(reinterpret_cast<const unsigned int*>(cleaned.c_str()));
    Latin1CharArrayArg trailing{" .", -1};
    return String(result->trimEndAny(trailing))->trimStart(CodePoint(' '));
}

}  // namespace

bool CSystem::fileExists(IURI* uri) {
    if (!uri || uri->isScheme("file")) return pathes_->fileExists(uri);
    // Other schemes are the file-system manager's, which this library does not have yet.
    throw CMethodNotImplementedError("CSystem::fileExists", this, nullptr);
}

bool CSystem::folderExists(IURI* uri) {
    if (!uri || uri->isEmpty()) return false;
    // Other schemes are the file-system manager's, which this library does not have yet.
    if (!uri->isScheme("file")) throw CMethodNotImplementedError("CSystem::folderExists", this, nullptr);
    String path = uriToPath(uri, IPathes::fileSchemeOnly);
    // The empty path would ask for the current drive's root.
    if (path->isEmpty()) return false;
    if (!path->startsWith("\\\\?\\", 0)) {
        // Asked for as "<path>\.", so that the answer is the same with or without a final separator.
        if (!path->endsWith("\\") && !path->endsWith("/")) path += "\\";
        path += ".";
    } else if (path->endsWith("\\") && !path->endsWith(":\\")) {
        // The long-path form takes no dot segment; only a drive's root keeps its separator.
        path = path.slice(0, path->getLength() - 1);
    }
    const DWORD attributes = GetFileAttributesW(wideData(toWCharString(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::int64_t CSystem::getFileSize(IURI* uri) {
    // Other schemes are the file-system manager's, which this library does not have yet.
    if (uri && !uri->isScheme("file"))
        throw CMethodNotImplementedError("CSystem::getFileSize", this, nullptr);
    const String path = uriToPath(uri, IPathes::fileSchemeOnly);
    // Asked of the name itself, not through a search, so that "*" and "?" match nothing; a folder
    // is no file, as for fileExists.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path->isEmpty() ||
        !GetFileAttributesExW(static_cast<const wchar_t*>(toWCharString(path)->getData()),
                              GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw CFileNotFoundError(uri);
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 |
                                     data.nFileSizeLow);
}

bool CSystem::waitForExclusiveAccess(IURI* uri, int timeoutMilliseconds, int pollMilliseconds,
                                     bool mustExist) {
    if (!uri->isScheme("file")) return false;
    const String path = uriToPath(uri, IPathes::fileSchemeOnly);
    const P<IURI> parent = uri->getParentURI();
    if (path->isEmpty() || !parent || uriToPath(parent.get(), IPathes::fileSchemeOnly)->isEmpty()) {
        throw CInvalidArgError(String(nullStringTag), String(nullStringTag), nullptr, nullptr);
    }
    const String widePath = toWCharString(path);
    const auto* name = static_cast<const wchar_t*>(widePath->getData());

    const bool limited = timeoutMilliseconds >= 0;
    int remaining = timeoutMilliseconds;
    int poll = std::max(pollMilliseconds, shortestPoll);
    if (limited) poll = std::min(poll, remaining);
    for (;;) {
        UniqueHandle file(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, noSharing, nullptr,
                                      mustExist ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                      nullptr));
        // Read at once: it tells whether the file was there before this attempt.
        const DWORD opened = GetLastError();
        if (file) {
            file.reset();
            if (!mustExist && opened != ERROR_ALREADY_EXISTS) DeleteFileW(name);
            return true;
        }
        if (limited && (remaining <= 0 || poll <= 0)) return false;
        Sleep(static_cast<DWORD>(poll));
        if (limited) remaining -= std::max(poll, shortestPoll);
    }
}

P<IFileTimes> CSystem::getFileTimes(IURI* uri) {
    return newObject<CFileTimes>(uri);
}

String CSystem::cleanFileName(const String& text, const String& replacement) {
    return cleanText(text, replacement,
                     [](CodePoint c, int, bool forbidden) { return !forbidden && c != slash; });
}

String CSystem::cleanPath(const String& text, const String& replacement, bool allowDriveColon) {
    // The drive's colon follows its letter, also after the "/" that a URI's path starts with.
    const int driveColonIndex = text->startsWith("/", 0) ? 2 : 1;
    return cleanText(text, replacement, [&](CodePoint c, int index, bool forbidden) {
        return !forbidden || (c == colon && index == driveColonIndex && allowDriveColon);
    });
}

}  // namespace vora::win32
