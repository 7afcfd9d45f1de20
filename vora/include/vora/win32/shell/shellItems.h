#pragma once

#include "vora/core/P.h"
#include "vora/text/String.h"

// Translations between the three names the Windows layer has for a local item: a "file" URI, a
// Windows path, and the shell's item-ID list with its "shellid" URI. They keep no state and run on
// the calling thread, which must have initialised COM.
namespace vora {
class IURI;
}  // namespace vora

namespace vora::win32 {

class CItemIDList;

/// The "file" URI of a "shellid" URI (shellid:/ gives the desktop folder's, in folder form); a
/// "file" URI itself. CURITypeNotSupportedError for other schemes, CError "The ITEMIDLIST does not
/// refer to a path." for shell items outside the file system.
P<IURI> resolveShellIdURI(IURI* uri);
/// The shell's icon URI of a local file, folder or drive, as the folder that holds it tells it (the
/// desktop's own for the shell's root); null when the shell gives none and for a URI that names no
/// local path. Never throws a library error.
P<IURI> getShellIconURI(IURI* fileURI, bool open);
/// The list of a special folder (a CSIDL); null when the shell has none.
P<CItemIDList> getSpecialFolderItemIDList(int csidl);
/// The special folder's "shellid" URI in folder form; shellid:/ when the shell has no such folder.
P<IURI> getSpecialFolderShellIdURI(int csidl);
/// The item-ID list of a Windows path, as the desktop parses it; CError when it cannot.
P<CItemIDList> itemIDListFromPath(const String& path);
/// The Windows path of a list, with a final backslash when folder is set; CError "The ITEMIDLIST
/// does not refer to a path." for items outside the file system.
String itemIDListToPath(const CItemIDList& list, bool folder);
/// The "file" URI of that path.
P<IURI> itemIDListToFileURI(const CItemIDList& list, bool folder);

}  // namespace vora::win32
