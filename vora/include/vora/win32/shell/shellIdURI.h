#pragma once

#include "vora/core/P.h"

// The "shellid" URI scheme: the text form of an item-ID list, so that shell items travel where the
// library passes URIs. The path holds one segment a level, the item's bytes after its size in
// lower-case hexadecimal: shellid:/1f50/0a is two items of the bytes 1F 50 and 0A. The desktop, as
// the empty or the null list, is shellid:/. Any thread may call these; they keep no state.
namespace vora {
class IURI;
}  // namespace vora

namespace vora::win32 {

class CItemIDList;

/// A new URI of the list; trailingSlash ends its text with "/". A null pointer is the null list.
P<IURI> itemIDListToURI(const CItemIDList* list, bool trailingSlash);

/// A new list of the URI's items; shellid:/ gives the null list. The scheme is compared ignoring
/// case and one final "/" is dropped; hex digits may be of either case, and an odd last digit is
/// ignored.
///
/// Throws CURITypeNotSupportedError for another scheme, CURIFormatError for a path that does not
/// start with "/" or for a segment of more bytes than an item's 16-bit size can count, and
/// CParseError "Error parsing hex data." for a segment with a character that is no hex digit.
P<CItemIDList> uriToItemIDList(IURI* uri);

}  // namespace vora::win32
