/*
 * Every piece of text goes out through write, which picks UTF-16 or UTF-8 by the kind of handle.
 * The progress line lives in progressWidth: progress sets it, while error, and so fail, wipes the
 * line before printing. out leaves it alone, so a caller that shows progress calls endProgress
 * before writing its result.
 */
#include "console.h"

#include <windows.h>

#include <string>

#include "zel2/host/wideText.h"

namespace zel2::host::console {

namespace {

// Characters in the progress line now showing; 0 means there is nothing to wipe or end.
std::size_t progressWidth = 0;
std::wstring programName = L"zel2_host";

void write(DWORD which, std::wstring_view text) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
    DWORD mode = 0;
    DWORD written = 0;
    // This succeeds only for a console; a file or pipe falls through to the UTF-8 bytes.
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string bytes = toUtf8(text);
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void clearProgress() {
    if (progressWidth == 0) return;
    write(STD_ERROR_HANDLE, L"\r" + std::wstring(progressWidth, L' ') + L"\r");
    progressWidth = 0;
}

}  // namespace

void setProgramName(std::wstring_view name) {
    programName = name;
}

void fail(std::wstring_view line, std::wstring_view detail) {
    std::wstring text = programName + L": " + std::wstring(line) + L"\n";
    if (!detail.empty()) text += std::wstring(detail) + (detail.back() == L'\n' ? L"" : L"\n");
    error(text);
}

void out(std::wstring_view text) {
    write(STD_OUTPUT_HANDLE, text);
}

void error(std::wstring_view text) {
    clearProgress();
    write(STD_ERROR_HANDLE, text);
}

void progress(std::wstring_view text) {
    std::wstring line = L"\r" + std::wstring(text);
    // Blanks cover the rest of a longer old line: 15 characters after 20 get 5 spaces.
    if (text.size() < progressWidth) line.append(progressWidth - text.size(), L' ');
    write(STD_ERROR_HANDLE, line);
    progressWidth = text.size();
}

void endProgress() {
    if (progressWidth == 0) return;
    write(STD_ERROR_HANDLE, L"\n");
    progressWidth = 0;
}

}  // namespace zel2::host::console
