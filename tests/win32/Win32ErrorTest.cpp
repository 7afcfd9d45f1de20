/*
 * Tests which error throwWin32Error throws for a Windows error code, and how its description is
 * put together from the code's system text, a context string and an object that may be a URI.
 * thrownBy makes the call and copies what was thrown into a Thrown, which the tables of cases are
 * compared with. The system's texts are fetched through textOf and not written out, so the
 * expectations hold in whatever language Windows reports them.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Error.h"
#include "vora/win32/base/win32Support.h"

namespace vora::win32 {
namespace {

using test::toUtf8;
using test::utf8;

/// What a throwWin32Error call threw.
struct Thrown {
    // True when the error thrown was a CFileNotFoundError, not just a CError.
    bool notFound = false;
    std::string title;
    std::string description;
    bool keepsURI = false;
};

Thrown thrownBy(std::uint32_t code, const String& context, const IBase* object) {
    // Catching by reference keeps the thrown object's real type, which the cast below needs. The
    // texts are copied into strings because the error is gone once the handler ends.
    try {
        throwWin32Error(code, context, object);
    } catch (const CError& error) {
        const auto* notFound = dynamic_cast<const CFileNotFoundError*>(&error);
        return {notFound != nullptr, toUtf8(error.getTitle()), toUtf8(error.getDescription()),
                notFound && notFound->getURI()};
    }
    ADD_FAILURE() << "nothing thrown";  // unreachable while the function keeps its promise
    return {};
}

std::string textOf(std::uint32_t code) {
    return toUtf8(getErrorText(code));
}

TEST(Win32Error, MissingFilesAndFoldersNameThePathOfTheURI) {
    // The description names the path in Windows form: %20 becomes a space and the slashes become
    // backslashes.
    CURI file(utf8("file:///C:/data/a%20b.txt"));
    CObject notAURI;
    // A null string is not the same as the empty String() used in one case, yet both have to count
    // as no context.
    const String null(nullStringTag);
    const std::string named = "The file 'C:\\data\\a b.txt' was not found.";
    const struct {
        const char* what;
        std::uint32_t code;
        String context;
        const IBase* object;
        std::string description;
    } cases[] = {
        {"file of a URI", ERROR_FILE_NOT_FOUND, null, &file, named},
        {"folder of a URI", ERROR_PATH_NOT_FOUND, null, &file, named},
        {"empty context counts as none", ERROR_FILE_NOT_FOUND, String(), &file, named},
        {"no object", ERROR_PATH_NOT_FOUND, null, nullptr, "The file could not be found."},
        {"an object that is no URI", ERROR_FILE_NOT_FOUND, null, &notAURI, "The file could not be found."},
        {"context after the path, its placeholder filled", ERROR_FILE_NOT_FOUND, utf8("(%ERRORDESC%)"), &file,
         named + " (" + textOf(ERROR_FILE_NOT_FOUND) + ")"},
        {"context alone without a URI", ERROR_PATH_NOT_FOUND, utf8("Opening failed: %ERRORDESC%"), nullptr,
         "Opening failed: " + textOf(ERROR_PATH_NOT_FOUND)},
    };
    // With an empty system text, the placeholder cases could not tell a filled placeholder from a
    // removed one.
    ASSERT_FALSE(textOf(ERROR_FILE_NOT_FOUND).empty());
    for (const auto& c : cases) {
        const Thrown thrown = thrownBy(c.code, c.context, c.object);
        EXPECT_TRUE(thrown.notFound) << c.what;
        EXPECT_EQ(thrown.title, "FileNotFoundError") << c.what;
        EXPECT_EQ(thrown.description, c.description) << c.what;
        // False also for the cases that pass a URI: its path goes into the description, but the
        // error does not hold the URI itself.
        EXPECT_FALSE(thrown.keepsURI) << c.what;
    }
}

TEST(Win32Error, OtherCodesThrowTheSystemTextOrTheContextAroundIt) {
    // Passed with each case although no expected text names it: for a code other than the two
    // not-found ones, the object adds nothing.
    CURI file(utf8("file:///C:/a.txt"));
    const std::string denied = textOf(ERROR_ACCESS_DENIED);
    ASSERT_FALSE(denied.empty());
    const struct {
        const char* what;
        // The context replaces the system text, which then appears only where a placeholder asks
        // for it, once for each occurrence. A null context leaves the system text alone.
        String context;
        std::string description;
    } cases[] = {
        {"no context", String(nullStringTag), denied},
        {"placeholder", utf8("Error creating thread (%ERRORDESC%)."),
         "Error creating thread (" + denied + ")."},
        {"placeholder twice", utf8("%ERRORDESC%/%ERRORDESC%"), denied + "/" + denied},
        {"no placeholder", utf8("Error creating thread."), "Error creating thread."},
    };
    for (const auto& c : cases) {
        const Thrown thrown = thrownBy(ERROR_ACCESS_DENIED, c.context, &file);
        EXPECT_FALSE(thrown.notFound) << c.what;
        EXPECT_EQ(thrown.title, "Error") << c.what;
        EXPECT_EQ(thrown.description, c.description) << c.what;
    }
}

}  // namespace
}  // namespace vora::win32
