/*
 * Thin wrappers that give the rest of the library a few Windows calls without windows.h.
 */
#include "vora/system/platform.h"

#include <windows.h>

namespace vora::win32 {

void sleepOneMillisecond() {
    Sleep(1);
}

// Only the low 8 bits count. With code page 1252, 0x80 gives U+20AC; a failed conversion gives 0,
// as byte 0 itself does.
int codePageCharToUnicode(int byte) {
    const char in = static_cast<char>(byte);
    wchar_t out = 0;
    return MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, &in, 1, &out, 1) == 1 ? out : 0;
}

void outputDebugString(const wchar_t* text) {
    OutputDebugStringW(text);
}

}  // namespace vora::win32
