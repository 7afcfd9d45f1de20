#include "vora/win32/system/CPathes.h"

#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "vora/core/errors.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

namespace {

/// Paths of this many UTF-16 units or more take the long-path form. Less than MAX_PATH, so that a
/// caller may still append a file name to a folder path.
constexpr std::size_t longPathLength = 240;
/// The buffer of the environment-string calls at first; a result that needs more gets more.
constexpr DWORD environmentBufferLength = 32000;
/// The characters that no file name may hold.
constexpr std::string_view invalidNameChars = "\"*/:<>?\\|";

const String nullString{nullStringTag};

/// The host of a URI, with no host and the empty host alike.
String hostOf(IURI& uri) {
    return uri.hasHost() ? uri.getHost() : String();
}

/// The decoded path as the system reads it: "\" separates as "/" does, and "." and ".." segments
/// are gone, so that "a%5C..%5Cx" climbs out of "a" as "a/../x" does. A path that ends in a dot
/// segment names a folder and ends with "/".
String comparablePath(IURI& uri) {
    const String path = uri.hasPath() ? uri.getPath().replace("\\", "/") : String();
    // kept[0] is the text before the first "/", empty for an absolute path; ".." never removes it.
    std::vector<String> kept;
    bool endsAsFolder = false;
    for (int start = 0; start <= path->getLength();) {
        int end = path->find(CodePoint('/'), start).charIndex;
        if (end < 0) end = path->getLength();
        const String segment = path.slice(start, end);
        start = end + 1;
        endsAsFolder = segment->equals(".", 0, -1) || segment->equals("..", 0, -1);
        if (!endsAsFolder) {
            kept.push_back(segment);
        } else if (segment->equals("..", 0, -1) && kept.size() > 1) {
            kept.pop_back();
        }
    }
    String result = kept.empty() ? String() : kept.front();
    for (std::size_t i = 1; i < kept.size(); ++i) result += "/" + kept[i];
    return endsAsFolder ? result + "/" : result;
}

}  // namespace

String CPathes::uriToPath(IURI* uri, int otherSchemes) {
    if (!uri || uri->isEmpty()) return String();
    if (uri->hasScheme() && !uri->isScheme("file"))
        return otherSchemes != fileSchemeOnly ? uri->toString() : nullString;

    String path = uri->hasPath() ? uri->getPath() : String();
    if (path->startsWith("/", 0)) path = path.slice(1, -1);
    if (uri->hasHost() && !uri->getHost()->isEmpty()) path = "\\\\" + uri->getHost() + "\\" + path;
    path = toWCharString(path.replace("/", "\\"));
    const WideText units(path);
    if (std::wstring_view(units.get(), units.size()).find(L'\0') != std::wstring_view::npos)
        throw CURIFormatError(uri);

    if (units.size() < longPathLength) return path;
    const bool isServerPath = path->startsWith("\\\\", 0);
    if (isWindowsNT() && isServerPath) return "\\\\?\\UNC\\" + path.slice(2, -1);
    if (isWindowsNT() && path->charAt(1) == ':') return "\\\\?\\" + path;
    throw CError(
        String("Error: Windows path is longer than MAX_PATH and the limit cannot be circumvented (path='") +
            path + "').",
        nullString);
}

P<IURI> CPathes::pathToURI(const String& path) {
    String text = path;
    if (text->startsWith("\\\\?\\", 0)) {
        text = text.slice(4, -1);
        if (text->startsWith("UNC\\", 0)) text = "\\\\" + text.slice(4, -1);
    }
    text = text.replace("\\", "/");
    if (text->startsWith("//", 0)) {
        const int slash = text->find(CodePoint('/'), 2).charIndex;
        if (slash < 0)
            return newObject<CURI>("file", nullString, text.slice(2, -1), nullString, nullString, nullString,
                                   nullString);
        return newObject<CURI>("file", text.slice(slash, -1), text.slice(2, slash), nullString, nullString,
                               nullString, nullString);
    }
    if (text->charAt(1) == ':')
        return newObject<CURI>("file", "/" + text, String(), nullString, nullString, nullString, nullString);
    return newObject<CURI>(nullString, text, nullString, nullString, nullString, nullString, nullString);
}

bool CPathes::isRelativePath(const String& path) {
    return PathIsRelativeW(WideText(path)) == TRUE;
}

bool CPathes::fileExists(IURI* uri) {
    const String path = uriToPath(uri, fileSchemeOnly);
    if (path->isNull()) return false;
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | (isWindowsNT() ? FILE_SHARE_DELETE : 0);
    const UniqueHandle file(
        CreateFileW(WideText(path), 0, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

bool CPathes::isValidFileName(const String& name, String& invalidChars) {
    bool valid = true;
    for (int i = 0; i < name->getLength(); ++i) {
        const CodePoint c = name->charAtUnchecked(i);
        if (c > 0x7F || invalidNameChars.find(static_cast<char>(c)) == std::string_view::npos) continue;
        valid = false;
        if (!invalidChars->isEmpty()) invalidChars += ", ";
        invalidChars += name.slice(i, i + 1);
    }
    return valid;
}

bool CPathes::isSubPath(IURI* candidate, IURI* container) {
    if (!candidate || !container) return false;
    CURI inner(candidate);
    CURI outer(container);
    inner.setQuery(nullString);
    outer.setQuery(nullString);
    if (inner.isRelative() || outer.isRelative()) return false;
    if (!inner.getScheme()->equals(outer.getScheme().get(), 0, -1)) return false;
    if (!hostOf(inner)->equalsIgnoreCase(hostOf(outer).get(), 0, -1)) return false;
    const String innerPath = comparablePath(inner);
    const String outerPath = comparablePath(outer);
    if (outerPath->endsWith("/")) return innerPath->startsWithIgnoreCase(outerPath.get(), 0);
    return innerPath->equalsIgnoreCase(outerPath.get(), 0, -1);
}

String CPathes::expandEnvironmentStrings(const String& text) {
    const WideText source(text);
    std::vector<wchar_t> buffer;
    // The call answers the length it needs, terminator included; a result that did not fit is asked
    // for again in a buffer of that length. The system may still stop at its own limit of 32767
    // units while answering the full length: a result shorter than the answer was cut, and refused.
    for (DWORD length = environmentBufferLength;;) {
        buffer.assign(length, L'\0');
        const DWORD needed = ExpandEnvironmentStringsW(source, buffer.data(), length);
        if (needed > length) {
            length = needed;
            continue;
        }
        const String result = stringFromWChar(buffer.data(), -1);
        if (needed == 0 || WideText(result).size() + 1 != needed)
            throw CError("error expanding environmental string", nullString);
        return result;
    }
}

String CPathes::unexpandEnvironmentStrings(const String& text) {
    const WideText source(text);
    // The call tells only success or failure, not the length it needs. It folds one leading folder
    // into a short "%NAME%", so a buffer longer than the text by a path's length always holds the
    // result, and a failure is then never a buffer too small.
    const DWORD length =
        std::max<DWORD>(environmentBufferLength, static_cast<DWORD>(source.size()) + MAX_PATH);
    std::vector<wchar_t> buffer(length, L'\0');
    if (!PathUnExpandEnvStringsW(source, buffer.data(), length))
        throw CError("error unexpanding environmental string", nullString);
    return stringFromWChar(buffer.data(), -1);
}

}  // namespace vora::win32
