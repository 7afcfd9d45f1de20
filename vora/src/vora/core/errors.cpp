/*
 * Builds the texts and titles of the library's exceptions. Most constructors hand a null message
 * down to CError, which fills in defaults, and then replace the description and often the title in
 * their own bodies. As bases are built first, the most derived class that sets a text wins: a
 * CFileNotFoundError is titled "Error", then "FileError", then "FileNotFoundError". CURIError adds
 * the URI concerned, and CObjectError a description of the object that its subclasses work into
 * their messages.
 */
#include "vora/core/errors.h"

#include <utility>

#include "vora/core/typeName.h"
#include "vora/system/IPathes.h"
#include "vora/text/IStringLocalizer.h"
#include "vora/uri/IURI.h"

namespace vora {

namespace {

/// The text, or the fallback when it is empty (a null string counts as empty).
String orWhenEmpty(const String& text, const String& fallback) {
    return text->isEmpty() ? fallback : text;
}

// Unlike orWhenEmpty(), this keeps a text that is empty but not null, so a caller can ask for a
// blank message.
String orWhenNull(const String& text, const String& fallback) {
    return text->isNull() ? fallback : text;
}

/// The path that a file error names: the URI's text where the URI makes no path, so that building
/// the error never throws another one in its place.
String pathForMessage(IURI* uri) {
    if (!uri) return String();
    try {
        return uriToFilePath(uri);
    } catch (const CException&) {
        return uri->toString();
    }
}

String nameOf(const std::type_info& type) {
    return String(typeName(type).c_str());
}

}  // namespace

CError::CError(const String& message, const String& title)
    : CException(orWhenNull(message, "Unspecified error"), orWhenNull(title, "Error")) {}

CURIError::CURIError(const String& message) : CURIError(message, nullptr) {}

CURIError::CURIError(const String& message, PFrail<IURI> uri)
    : CError(String(nullStringTag), String(nullStringTag)) {
    // A null message ends the work here, so the default text stands and the URI is not stored even
    // when one was passed. Subclasses that pass null and name the URI in their own description
    // therefore leave getURI() without it.
    if (message->isNull()) return;
    setDescription(message.replace("%URI%", uri ? uri->toString() : String("<uri unknown>")));
    // The error keeps a clone of its own instead of sharing the caller's URI object.
    if (uri) uri_ = uri->clone();
}

CURIError::CURIError(const CURIError& other) = default;
CURIError& CURIError::operator=(const CURIError& other) = default;
CURIError::~CURIError() = default;

P<IURI> CURIError::getURI() const {
    return uri_;
}

CFileError::CFileError(const String& message) : CURIError(message) {
    setTitle("FileError");
}

CFileError::CFileError(const String& message, PFrail<IURI> uri) : CURIError(message, std::move(uri)) {
    setTitle("FileError");
}

// May throw for a URI that makes no path; error constructors go through pathForMessage() for that
// reason.
String uriToFilePath(IURI* uri) {
    return IPathes::get()->uriToPath(uri, IPathes::otherSchemesAsText);
}

CFileAccessDeniedError::CFileAccessDeniedError(IURI* uri) : CFileError(String(nullStringTag)) {
    setTitle("FileAccessDeniedError");
    setDescription(localize("vora.CFileAccessDeniedError.Desc", "Access to the file '%FILE%' was denied.")
                       .replace("%FILE%", pathForMessage(uri)));
}

// Here the message goes down to CURIError, so "%URI%" in it is filled in and the URI is kept,
// unlike in the constructor above.
CFileAccessDeniedError::CFileAccessDeniedError(const String& message, IURI* uri) : CFileError(message, uri) {
    setTitle("FileAccessDeniedError");
}

CFileNotFoundError::CFileNotFoundError() : CFileError(String(nullStringTag)) {
    setTitle("FileNotFoundError");
    setDescription(localize("vora.CFileNotFoundError.GeneralDesc", "The file could not be found."));
}

CFileNotFoundError::CFileNotFoundError(IURI* uri) : CFileError(String(nullStringTag)) {
    setTitle("FileNotFoundError");
    setDescription(localize("vora.CFileNotFoundError.Desc", "The file '%FILE%' was not found.")
                       .replace("%FILE%", pathForMessage(uri)));
}

// The delegated constructor has already set the full sentence, so the detail lands behind it: "The
// file 'a.txt' was not found. " and then the detail.
CFileNotFoundError::CFileNotFoundError(IURI* uri, const String& detail) : CFileNotFoundError(uri) {
    setDescription(getDescription() + " " + detail);
}

CFileNotFoundError::CFileNotFoundError(const String& message) : CFileError(message) {
    setTitle("FileNotFoundError");
}

CURITypeNotSupportedError::CURITypeNotSupportedError() : CURIError(String(nullStringTag)) {
    setDescription("This type URI is not supported.");
}

// The URI appears in the text only; the delegated constructor stores none.
CURITypeNotSupportedError::CURITypeNotSupportedError(PFrail<IURI> uri) : CURITypeNotSupportedError() {
    if (uri) setDescription(String("This type of URI ('") + uri->toString() + "') is not supported.");
}

CURIFormatError::CURIFormatError() : CURIError(String(nullStringTag)) {
    setDescription("The URI has an invalid format.");
}

CURIFormatError::CURIFormatError(PFrail<IURI> uri) : CURIFormatError() {
    if (uri) setDescription(String("The URI ('") + uri->toString() + "') has an invalid format.");
}

CStreamError::CStreamError(const String& message) : CURIError(message) {}

CStreamError::CStreamError(const String& message, PFrail<IURI> uri) : CURIError(message, std::move(uri)) {}

CStreamClosedError::CStreamClosedError() : CStreamError("The stream has been closed.") {}

CEndOfStreamError::CEndOfStreamError() : CStreamError("Unexpected end of data stream.") {}

// Without a URI the template has no placeholder, so the text does not end in "<uri unknown>". The
// URI is passed on without std::move because the arguments may be evaluated in either order and
// the first one reads it too.
CEndOfStreamError::CEndOfStreamError(PFrail<IURI> uri)
    : CStreamError(uri ? String("Unexpected end of data stream (uri: '%URI%').")
                       : String("Unexpected end of data stream."),
                   uri) {}

CObjectError::CObjectError(const IBase* object, const std::type_info* type, const String& messageTemplate)
    : CError(String(nullStringTag), "Object error") {
    if (!type && object) type = &typeid(*object);
    // Called from the body and not from the initialiser list, since it writes the member
    // objectDescription_, which does not exist until the base class is built.
    const String description = describeObject("unknown object", object, type);
    setDescription(messageTemplate->isNull() ? description
                                             : messageTemplate.replace("%OBJECTDESC%", description));
}

// The object takes precedence over the type, and the default serves when both are null. An object
// that keeps CObject's toString() gives "object: class vora::CFoo object"; a type alone gives
// "object class: class vora::CFoo".
String CObjectError::describeObject(const String& defaultText, const IBase* object,
                                    const std::type_info* type) {
    if (object) {
        objectDescription_ = String("object: ") + object->toString();
    } else if (type) {
        objectDescription_ = String("object class: ") + nameOf(*type);
    } else {
        objectDescription_ = defaultText;
    }
    return objectDescription_;
}

// The null test must come before typeid(*object), which throws std::bad_typeid for a null pointer.
// A null object gives "Error casting a 'null' object to 'class vora::IBase'.".
CCastError::CCastError(const IBase* object, const std::type_info& target)
    : CObjectError(object, nullptr,
                   String("Error casting a '") + (object ? nameOf(typeid(*object)) : String("null")) +
                       "' object to '" + nameOf(target) + "'.") {
    setTitle("Cast error");
}

// The fallbacks go into the text only; method_ and argument_ keep what was passed. With both names
// empty and no object or type, the text reads "An invalid argument was passed to method
// 'unspecified method' of 'unknown object': unspecified argument".
CInvalidArgError::CInvalidArgError(const String& argument, const String& method, const IBase* object,
                                   const std::type_info* type)
    : CObjectError(object, type, String(nullStringTag)), method_(method), argument_(argument) {
    setDescription(String("An invalid argument was passed to method '") +
                   orWhenEmpty(method, "unspecified method") + "' of '" + getObjectDescription() +
                   "': " + orWhenEmpty(argument, "unspecified argument"));
}

// This type also steers control: CFileSystemManager::copyFile() catches it as a sign that a file
// system cannot copy, and turns to streams.
CMethodNotImplementedError::CMethodNotImplementedError(const String& method, const IBase* object,
                                                       const std::type_info* type)
    : CObjectError(object, type, String(nullStringTag)), method_(method) {
    setDescription(String("Method not implemented (") + getObjectDescription() +
                   "): " + (method->isEmpty() ? String("unspecified method.") : method + "."));
}

// The full stop is added here, so a reason is passed without one, as CEndOfEnumError does.
CInvalidObjectStateError::CInvalidObjectStateError(const String& reason, const IBase* object,
                                                   const std::type_info* type)
    : CObjectError(object, type, String(nullStringTag)), reason_(reason) {
    setDescription(String("The object is in an invalid state (") + getObjectDescription() + "): " + reason +
                   ".");
}

CEndOfEnumError::CEndOfEnumError(const IBase* object, const std::type_info* type)
    : CInvalidObjectStateError("end of enumeration already reached", object, type) {}

CInvalidVolumeIDError::CInvalidVolumeIDError(const String& id)
    : CError(String("Invalid volume id: ") + id, "Invalid Volume ID Error") {}

CParseError::CParseError(const String& message) : CError(message, "Parse error") {}

CJsonParserError::CJsonParserError(const String& message) : CError(message, "JSONParser Error") {}

CReadOnlyError::CReadOnlyError(const String& objectText)
    : CError(String("The object ") + objectText + " is read-only and cannot be changed.",
             String(nullStringTag)) {}

// The null goes to CError first, and the description is set afterwards, so a missing message reads
// "No such object." and not "Unspecified error".
CNoSuchObjectError::CNoSuchObjectError(const String& message)
    : CError(String(nullStringTag), String(nullStringTag)) {
    setDescription(orWhenNull(message, "No such object."));
}

// Derives from CException directly, so handlers for CError let it through:
// CFileSystemManager::getFileObjectOrNull() does not turn it into null.
COutOfmemoryException::COutOfmemoryException(const String& message)
    : CException(orWhenNull(message, "Unspecified error"), "OutOfMemory") {}

}  // namespace vora
