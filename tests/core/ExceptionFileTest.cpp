#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/text/IStringLocalizer.h"
#include "vora/uri/CURI.h"

namespace vora {
namespace {

using test::toUtf8;
using test::utf8;

TEST(ExceptionFile, NamesTheFilesPathNotTheURI) {
    CURI file(utf8("file:///C:/data/a%20b.txt"));
    CURI registry(utf8("registry:/HKCU/x"));
    CURI withZero(utf8("file:///C:/a%00b"));
    const std::string path = "C:\\data\\a b.txt";
    const struct {
        const char* what;
        std::function<CFileError()> make;
        const char* title;
        std::string description;
    } cases[] = {
        {"not found", [&] { return CFileNotFoundError(&file); }, "FileNotFoundError",
         "The file '" + path + "' was not found."},
        {"not found, with detail", [&] { return CFileNotFoundError(&file, utf8("(locked)")); },
         "FileNotFoundError", "The file '" + path + "' was not found. (locked)"},
        {"not found, another scheme", [&] { return CFileNotFoundError(&registry); }, "FileNotFoundError",
         "The file 'registry:/HKCU/x' was not found."},
        // A URI that makes no path is named by its text rather than the error being lost.
        {"not found, no path", [&] { return CFileNotFoundError(&withZero); }, "FileNotFoundError",
         "The file 'file:///C:/a%00b' was not found."},
        {"not found, message", [] { return CFileNotFoundError(utf8("lost at %URI%")); }, "FileNotFoundError",
         "lost at <uri unknown>"},
        {"not found, in general", [] { return CFileNotFoundError(); }, "FileNotFoundError",
         "The file could not be found."},
        {"access denied", [&] { return CFileAccessDeniedError(&file); }, "FileAccessDeniedError",
         "Access to the file '" + path + "' was denied."},
    };
    for (const auto& c : cases) {
        const CFileError error = c.make();
        EXPECT_EQ(toUtf8(error.getTitle()), c.title) << c.what;
        EXPECT_EQ(toUtf8(error.getDescription()), c.description) << c.what;
        EXPECT_EQ(error.getURI(), nullptr) << c.what;
    }
    EXPECT_EQ(toUtf8(uriToFilePath(&file)), path);
    EXPECT_EQ(toUtf8(uriToFilePath(&registry)), "registry:/HKCU/x");
}

TEST(ExceptionFile, TakesItsTextsFromTheLocalizer) {
    IStringLocalizer& localizer = *IStringLocalizer::get();
    const struct {
        const char* key;
        std::function<CFileError()> make;
        std::string description;
    } cases[] = {
        {"vora.CFileNotFoundError.Desc",
         [] {
             CURI uri(utf8("file:///C:/x"));
             return CFileNotFoundError(&uri);
         },
         "Localised: C:\\x"},
        {"vora.CFileNotFoundError.GeneralDesc", [] { return CFileNotFoundError(); }, "Localised: %FILE%"},
        {"vora.CFileAccessDeniedError.Desc",
         [] {
             CURI uri(utf8("file:///C:/x"));
             return CFileAccessDeniedError(&uri);
         },
         "Localised: C:\\x"},
    };
    for (const auto& c : cases) {
        localizer.setText(c.key, utf8("Localised: %FILE%").getP());
        const std::string description = toUtf8(c.make().getDescription());
        localizer.setText(c.key, nullptr);  // no text: the default again
        EXPECT_EQ(description, c.description) << c.key;
    }
}

}  // namespace
}  // namespace vora
