/*
 * Checks the title, description and kept URI of CURIError and the errors derived from it. A table
 * of small factories makes the errors, with and without a URI, and one loop compares them as UTF-8
 * text. A second test throws an error after the URI it was made from has changed, to show that the
 * error does not depend on the caller's object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/uri/CURI.h"

namespace vora {
namespace {

using test::toUtf8;
using test::utf8;

TEST(ExceptionUri, NamesTheUriInTheMessage) {
    CURI uri(utf8("f:///a%20b/%URI%"));
    const struct {
        const char* what;
        // The factories return a plain CURIError, so a CFileError is cut down to its base part
        // here. Title and description must therefore be stored in the base; an override in a
        // subclass would be lost.
        std::function<CURIError()> make;
        const char* title;
        const char* description;
        // False also for some errors that were given a URI: the format and unsupported-type errors
        // put it in their text but keep no clone.
        bool keepsURI;
    } cases[] = {
        {"uri error", [&] { return CURIError(utf8("at %URI% and %URI%"), &uri); }, "Error",
         "at f:///a%20b/%URI% and f:///a%20b/%URI%", true},
        {"uri error without uri", [] { return CURIError(utf8("at %URI%"), nullptr); }, "Error",
         "at <uri unknown>", false},
        {"null message", [&] { return CURIError(String(nullStringTag), &uri); }, "Error", "Unspecified error",
         false},
        {"file error", [&] { return CFileError(utf8("no %URI%"), &uri); }, "FileError", "no f:///a%20b/%URI%",
         true},
        {"access denied", [&] { return CFileAccessDeniedError(utf8("denied: %URI%"), &uri); },
         "FileAccessDeniedError", "denied: f:///a%20b/%URI%", true},
        {"stream error", [&] { return CStreamError(utf8("%URI% broke"), &uri); }, "Error",
         "f:///a%20b/%URI% broke", true},
        {"end of stream", [&] { return CEndOfStreamError(&uri); }, "Error",
         "Unexpected end of data stream (uri: 'f:///a%20b/%URI%').", true},
        {"end of stream without uri", [] { return CEndOfStreamError(nullptr); }, "Error",
         "Unexpected end of data stream.", false},
        {"type not supported", [&] { return CURITypeNotSupportedError(&uri); }, "Error",
         "This type of URI ('f:///a%20b/%URI%') is not supported.", false},
        {"type not supported without uri", [] { return CURITypeNotSupportedError(); }, "Error",
         "This type URI is not supported.", false},
        {"format", [&] { return CURIFormatError(&uri); }, "Error",
         "The URI ('f:///a%20b/%URI%') has an invalid format.", false},
        {"format without uri", [] { return CURIFormatError(nullptr); }, "Error",
         "The URI has an invalid format.", false},
    };
    for (const auto& c : cases) {
        const CURIError error = c.make();
        EXPECT_EQ(toUtf8(error.getTitle()), c.title) << c.what;
        EXPECT_EQ(toUtf8(error.getDescription()), c.description) << c.what;
        const P<IURI> kept = error.getURI();
        EXPECT_EQ(kept != nullptr, c.keepsURI) << c.what;
        if (kept) {
            EXPECT_NE(kept.get(), static_cast<IURI*>(&uri)) << c.what << ": a clone, not the caller's URI";
            EXPECT_TRUE(kept->equals(uri)) << c.what;
        }
    }
}

TEST(ExceptionUri, KeepsItsCloneThroughCopiesAndChanges) {
    CURI uri(utf8("f:///a/b"));
    CFileError error(utf8("%URI%"), &uri);
    const CURI base(utf8("f:///a/"));
    uri.relativize(&base);  // the caller's URI changes; the error's does not
    try {
        // Throwing copies the error, so the handler reads the cloned URI through that copy.
        throw error;
    } catch (const CURIError& caught) {
        EXPECT_EQ(toUtf8(caught.getURI()->toString()), "f:///a/b");
        EXPECT_EQ(toUtf8(caught.getTitle()), "FileError");
    }
}

}  // namespace
}  // namespace vora
