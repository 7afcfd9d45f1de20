#include "vora/win32/shell/shellIdURI.h"

#include <windows.h>

#include <shtypes.h>

#include <cstring>
#include <limits>

#include "vora/core/errors.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/text/IString.h"
#include "vora/text/hexCodec.h"
#include "vora/uri/CURI.h"
#include "vora/win32/shell/CItemIDList.h"

namespace vora::win32 {

namespace {

/// The bytes of an item's size field, which its size counts.
constexpr int sizeFieldBytes = sizeof(USHORT);
/// The most data bytes that an item's 16-bit size can count besides its own field.
constexpr int longestItemData = std::numeric_limits<USHORT>::max() - sizeFieldBytes;

}  // namespace

P<IURI> itemIDListToURI(const CItemIDList* list, bool trailingSlash) {
    String path;
    for (const SHITEMID* item = list ? list->getFirstItem() : nullptr; item;
         item = CItemIDList::getNextItem(item)) {
        path += "/" + bytesToHex(item->abID, item->cb - sizeFieldBytes);
    }
    if (path->isEmpty()) path = "/";
    if (trailingSlash && !path->endsWith("/")) path += "/";
    return newObject<CURI>("shellid:" + path);
}

P<CItemIDList> uriToItemIDList(IURI* uri) {
    if (!uri || !uri->isScheme("shellid")) throw CURITypeNotSupportedError(uri);
    String path = uri->hasPath() ? uri->getPath() : String();
    if (path->getLength() >= 2 && path->endsWith("/")) path = path.slice(0, path->getLength() - 1);
    if (!path->startsWith("/", 0)) throw CURIFormatError(uri);

    const P<CItemIDList> list = newObject<CItemIDList>();
    const P<CMemoryBlock> item = newObject<CMemoryBlock>(0, nullptr);
    for (int start = 1; start < path->getLength();) {
        int end = path->find(CodePoint('/'), start).charIndex;
        if (end < 0) end = path->getLength();
        const String digits = path.slice(start, end);
        start = end + 1;
        // An odd last digit counts for nothing, as in the decoder.
        if (digits->getLength() / 2 > longestItemData) throw CURIFormatError(uri);
        hexToBytes(digits, item.get(), sizeFieldBytes);
        const auto size = static_cast<USHORT>(item->getSize());
        std::memcpy(item->getData(), &size, sizeof size);
        list->appendItem(static_cast<const SHITEMID*>(item->getData()));
    }
    return list;
}

}  // namespace vora::win32
