/*
 * Turns a Windows error code into one of the library's exceptions and never returns. A missing
 * file or path becomes CFileNotFoundError, with the URI if the object has one; other codes become
 * CError.
 */
#include "vora/win32/base/win32Error.h"

#include <windows.h>

#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/text/IString.h"
#include "vora/uri/IURI.h"
#include "vora/win32/base/win32Support.h"

namespace vora::win32 {

void throwWin32Error(std::uint32_t code, const String& context, const IBase* object) {
    const String text = getErrorText(code);
    // On an English system, code 5 turns "Error creating event (%ERRORDESC%)." into "Error
    // creating event (Access is denied.)."
    const String message = context->isNull() ? text : context.replace("%ERRORDESC%", text);
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND)
        throw CError(message, String(nullStringTag));

    // Only the URI's const operations are used.
    IURI* uri = queryInterface<IURI>(const_cast<IBase*>(object));
    if (!context->isEmpty()) {
        if (uri) throw CFileNotFoundError(uri, message);
        throw CFileNotFoundError(message);
    }
    if (uri) throw CFileNotFoundError(uri);
    throw CFileNotFoundError();
}

}  // namespace vora::win32
