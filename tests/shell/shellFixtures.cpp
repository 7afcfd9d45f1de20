/*
 * Asks the Windows shell directly for lists, paths and comparisons, so that the tests have
 * expected values that do not come from the code under test.
 */
#include "shellFixtures.h"

#include <wrl/client.h>

#include <array>

#include "support/textSupport.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32::test {

P<CItemIDList> parsedList(const std::wstring& path) {
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &list, 0, nullptr))) return nullptr;
    // The shell allocated this list for its caller; false makes the object adopt it instead of
    // copying it.
    return newObject<CItemIDList>(list, false);
}

std::wstring pathOfList(const CItemIDList& list) {
    std::array<wchar_t, MAX_PATH> buffer{};
    if (list.isNull() || !SHGetPathFromIDListW(list.getIDList(), buffer.data())) return L"";
    return buffer.data();
}

P<CItemIDList> specialFolderList(int csidl) {
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list))) return nullptr;
    return newObject<CItemIDList>(list, false);
}

bool sameItem(const CItemIDList& a, const CItemIDList& b) {
    Microsoft::WRL::ComPtr<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.GetAddressOf()))) return false;
    const HRESULT order = desktop->CompareIDs(0, a.getIDList(), b.getIDList());
    // CompareIDs returns its ordering in the low 16 bits of a successful result: 0 means equal,
    // while 0xFFFF still succeeds but means that the first sorts before the second.
    return SUCCEEDED(order) && HRESULT_CODE(order) == 0;
}

std::wstring wideOf(const String& text) {
    return WideText(text).str();
}

String stringOf(const std::wstring& text) {
    return stringFromWChar(text.c_str(), static_cast<int>(text.size()));
}

std::string textOf(const P<IURI>& uri) {
    return uri ? vora::test::toUtf8(uri->toString()) : "(null)";
}

}  // namespace vora::win32::test
