#pragma once

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/uri/IURI.h"
#include "vora/win32/shell/CItemIDList.h"

// What the shell tests ask of the shell themselves, apart from the code under test.
namespace vora::win32::test {

/// The list that the shell parses from a full path; null when it cannot.
P<CItemIDList> parsedList(const std::wstring& path);
/// The Windows path of an absolute list; empty for an item outside the file system.
std::wstring pathOfList(const CItemIDList& list);
/// The list of a special folder; null when the shell has none.
P<CItemIDList> specialFolderList(int csidl);
/// Whether the shell takes both lists for the same item.
bool sameItem(const CItemIDList& a, const CItemIDList& b);

std::wstring wideOf(const String& text);
String stringOf(const std::wstring& text);
/// The URI's text, or "(null)".
std::string textOf(const P<IURI>& uri);

}  // namespace vora::win32::test
