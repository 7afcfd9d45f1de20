// The system service's rebasing of URIs from one folder tree to another.

#include "vora/text/IString.h"
#include "vora/uri/CURI.h"
#include "vora/win32/system/CSystem.h"
#include "vora/win32/system/reservedNames.h"

namespace vora::win32 {

namespace {

const String nullString{nullStringTag};

bool isAbsoluteFolder(const IURI* uri) {
    return uri && !uri->isEmpty() && uri->isDirectory() && !uri->isRelative();
}

/// The decoded path of a relative URI without its leading "/".
String relativePath(const IURI& uri) {
    const String path = uri.hasPath() ? uri.getPath() : String();
    return path->startsWith("/", 0) ? path.slice(1, -1) : path;
}

P<IURI> relativeURI(const String& path, const String& fragment) {
    return newObject<CURI>(nullString, path, nullString, nullString, nullString, nullString, fragment);
}

/// Whether a relative path leaves the folder it is taken in: it starts at a root, or one of its
/// ".." segments climbs above its first level. "\" separates as "/" does, as Windows reads it.
bool leavesItsFolder(const String& path) {
    if (path->startsWith("/", 0) || path->startsWith("\\", 0)) return true;
    int depth = 0;
    const String segments = path.replace("\\", "/");
    for (int start = 0; start <= segments->getLength();) {
        int end = segments->find(CodePoint('/'), start).charIndex;
        if (end < 0) end = segments->getLength();
        const String segment = segments.slice(start, end);
        start = end + 1;
        if (segment->equals("..", 0, -1)) {
            if (--depth < 0) return true;
        } else if (!segment->isEmpty() && !segment->equals(".", 0, -1)) {
            ++depth;
        }
    }
    return false;
}

}  // namespace

P<IURI> CSystem::rebaseURI(IURI* source, IURI* sourceBase, IURI* targetBase) {
    if (!source || source->isEmpty()) return nullptr;
    if (!source->isRelative() && !isAbsoluteFolder(sourceBase)) return nullptr;
    if (!isAbsoluteFolder(targetBase)) return nullptr;

    P<IURI> rebased = source->clone();
    if (!rebased->isRelative()) rebased->relativize(sourceBase);
    if (!rebased->isRelative()) return nullptr;

    const String sourceScheme = sourceBase ? sourceBase->getScheme() : nullString;
    if (targetBase->isScheme("file") && !sourceScheme->equals(targetBase->getScheme().get(), 0, -1)) {
        // A name of another file system may hold what Windows refuses; each escape that cleaning
        // writes, and each "%" of the source, becomes "_" so that no escape reaches the path.
        const String cleaned = cleanPath(relativePath(*rebased), nullString, false).replace("%", "_");
        rebased = relativeURI(cleaned, nullString);
    }
    if (targetBase->isScheme("file")) {
        // A device's name names no file, whichever tree it comes from; cleaning has already written
        // a foreign one's first character as "_" and its hex digits.
        const String path = rebased->hasPath() ? rebased->getPath() : String();
        const String safe = cleanReservedDeviceNames(path, nullString);
        if (!safe->equals(path.get(), 0, -1)) rebased = relativeURI(safe, nullString);
    }
    if ((targetBase->isScheme("wpd") || targetBase->isScheme("wmd")) && targetBase->hasFragment())
        rebased = relativeURI(relativePath(*rebased), targetBase->getFragment());

    // relativize answers "../x" for a source beside sourceBase, and a relative source may climb on
    // its own: neither may reach outside targetBase.
    if (leavesItsFolder(rebased->hasPath() ? rebased->getPath() : String())) return nullptr;
    rebased->resolve(targetBase);
    return pathes_->isSubPath(rebased.get(), targetBase) ? rebased : nullptr;
}

}  // namespace vora::win32
