#include "vora/win32/base/win32Error.h"

#include <windows.h>

#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/IURI.h"

namespace vora::win32 {

namespace {

/// The system's text for the code without its final line break; empty when it has none.
String systemText(std::uint32_t code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                                        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0) return String();
    String text = stringFromWChar(buffer, -1);
    LocalFree(buffer);
    if (text->endsWith("\r\n")) return text.slice(0, text->getLength() - 2);
    if (text->endsWith("\n")) return text.slice(0, text->getLength() - 1);
    return text;
}

}  // namespace

void throwWin32Error(std::uint32_t code, const String& context, const IBase* object) {
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
        // Only the URI's const operations are used.
        IURI* uri = queryInterface<IURI>(const_cast<IBase*>(object));
        if (context->isEmpty()) {
            if (uri) throw CFileNotFoundError(uri);
            throw CFileNotFoundError();
        }
        if (uri) throw CFileNotFoundError(uri, context.replace("%ERRORDESC%", systemText(code)));
        throw CFileNotFoundError(context.replace("%ERRORDESC%", systemText(code)));
    }
    const String text = systemText(code);
    throw CError(context->isNull() ? text : context.replace("%ERRORDESC%", text), String(nullStringTag));
}

}  // namespace vora::win32
