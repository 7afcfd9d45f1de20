/*
 * Converts between the toolkit's strings, UTF-16 and UTF-8, and turns Windows error codes into
 * text. The functions share no state.
 */
#include "zel2/host/wideText.h"

#include <windows.h>

#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Toolkit.h"

namespace zel2::host {

std::wstring toWide(const vora::String& text) {
    return vora::win32::WideText(text).str();
}

vora::String fromWide(std::wstring_view text) {
    return vora::stringFromWChar(text.data(), static_cast<int>(text.size()));
}

std::string toUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    // The first call only measures. Because the length is explicit, the count has no terminating
    // zero: one L'é' gives 2 bytes.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::wstring systemMessage(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // On failure buffer stays null and length is 0, so the text ends up as the generic wording
    // below, still with the code.
    std::wstring text(buffer ? buffer : L"", length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    if (text.empty()) text = L"Windows error";
    return text + L" (error " + std::to_wstring(code) + L")";
}

}  // namespace zel2::host
