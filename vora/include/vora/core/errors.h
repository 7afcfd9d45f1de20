#pragma once

#include <typeinfo>

#include "vora/core/CException.h"
#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

// The error classes of the library. Each keeps the title of its base unless it names its own; an
// empty text below is one of length 0, the null string included.
namespace vora {

class IURI;

/// The base of every error; a null title is "Error", a null message "Unspecified error".
class CError : public CException {
public:
    CError(const String& message, const String& title);
};

/// The base of the errors about a URI. Every "%URI%" of the message reads as the URI's text form,
/// or "<uri unknown>" without a URI, and the error keeps a clone of the URI, never the caller's
/// object. A null message is "Unspecified error" and keeps no URI.
///
/// The URI forms take the URI as a PFrail: pass a plain pointer, which keeps its owner's reference.
class CURIError : public CError {
public:
    explicit CURIError(const String& message);
    CURIError(const String& message, PFrail<IURI> uri);
    // Defined where IURI is complete, so that a file that only throws needs no URI header.
    CURIError(const CURIError& other);
    CURIError& operator=(const CURIError& other);
    ~CURIError() override;

    /// The kept clone, or null.
    virtual P<IURI> getURI() const;

private:
    P<IURI> uri_;
};

/// A failed file operation; title "FileError".
class CFileError : public CURIError {
public:
    explicit CFileError(const String& message);
    CFileError(const String& message, PFrail<IURI> uri);
};

/// Access to a file was refused; title "FileAccessDeniedError".
class CFileAccessDeniedError : public CFileError {
public:
    /// "Access to the file '<path>' was denied.", localised; keeps no URI.
    explicit CFileAccessDeniedError(IURI* uri);
    CFileAccessDeniedError(const String& message, IURI* uri);
};

/// A file or a folder on its path is missing; title "FileNotFoundError". The URI forms name the
/// file's path, not the URI, and keep no URI.
class CFileNotFoundError : public CFileError {
public:
    /// "The file could not be found.", localised.
    CFileNotFoundError();
    /// "The file '<path>' was not found.", localised.
    explicit CFileNotFoundError(IURI* uri);
    /// The URI form's text, a blank, then detail.
    CFileNotFoundError(IURI* uri, const String& detail);
    /// The message as it stands, "%URI%" reading "<uri unknown>".
    explicit CFileNotFoundError(const String& message);
};

/// The path that the platform gives the file of a URI, as the file errors name it; a URI of another
/// scheme gives its text form.
String uriToFilePath(IURI* uri);

/// "This type of URI ('<uri>') is not supported."; keeps no URI.
class CURITypeNotSupportedError : public CURIError {
public:
    /// "This type URI is not supported."
    CURITypeNotSupportedError();
    /// A null URI gives the text without one.
    explicit CURITypeNotSupportedError(PFrail<IURI> uri);
};

/// "The URI ('<uri>') has an invalid format."; keeps no URI.
class CURIFormatError : public CURIError {
public:
    /// "The URI has an invalid format."
    CURIFormatError();
    /// A null URI gives the text without one.
    explicit CURIFormatError(PFrail<IURI> uri);
};

/// The base of the stream errors; title "Error".
class CStreamError : public CURIError {
public:
    explicit CStreamError(const String& message);
    CStreamError(const String& message, PFrail<IURI> uri);
};

/// "The stream has been closed."
class CStreamClosedError : public CStreamError {
public:
    CStreamClosedError();
};

/// "Unexpected end of data stream."
class CEndOfStreamError : public CStreamError {
public:
    CEndOfStreamError();
    /// "Unexpected end of data stream (uri: '<uri>')." and a clone of the URI kept; a null URI gives
    /// the text without one.
    explicit CEndOfStreamError(PFrail<IURI> uri);
};

/// The base of the errors about an object, with a text that names the object: "object: " and its
/// text form, or "object class: " and a type name, or a default.
class CObjectError : public CError {
public:
    /// A missing type is taken from the object; a null template gives the description alone, else
    /// every "%OBJECTDESC%" of the template is replaced by it. Title "Object error".
    CObjectError(const IBase* object, const std::type_info* type, const String& messageTemplate);

    String getObjectDescription() const { return objectDescription_; }
    /// Sets the object description and returns it.
    String describeObject(const String& defaultText, const IBase* object, const std::type_info* type);

private:
    String objectDescription_;
};

/// "Error casting a '<class of the object>' object to '<target>'.", title "Cast error".
class CCastError : public CObjectError {
public:
    CCastError(const IBase* object, const std::type_info& target);
};

/// An invalid argument of a method; empty names read "unspecified method" and "unspecified argument".
class CInvalidArgError : public CObjectError {
public:
    CInvalidArgError(const String& argument, const String& method, const IBase* object,
                     const std::type_info* type);

    String getMethod() const { return method_; }
    String getArgument() const { return argument_; }

private:
    String method_;
    String argument_;
};

/// "Method not implemented (<object>): <method>."
class CMethodNotImplementedError : public CObjectError {
public:
    CMethodNotImplementedError(const String& method, const IBase* object, const std::type_info* type);

    String getMethod() const { return method_; }

private:
    String method_;
};

/// "The object is in an invalid state (<object>): <reason>."
class CInvalidObjectStateError : public CObjectError {
public:
    CInvalidObjectStateError(const String& reason, const IBase* object, const std::type_info* type);

    String getReason() const { return reason_; }

private:
    String reason_;
};

/// An enumeration was asked for an element past its end.
class CEndOfEnumError : public CInvalidObjectStateError {
public:
    CEndOfEnumError(const IBase* object, const std::type_info* type);
};

/// "Invalid volume id: <id>".
class CInvalidVolumeIDError : public CError {
public:
    explicit CInvalidVolumeIDError(const String& id);
};

/// Title "Parse error".
class CParseError : public CError {
public:
    explicit CParseError(const String& message);
};

/// Title "JSONParser Error".
class CJsonParserError : public CError {
public:
    explicit CJsonParserError(const String& message);
};

/// "The object <text> is read-only and cannot be changed."
class CReadOnlyError : public CError {
public:
    explicit CReadOnlyError(const String& objectText);
};

/// A null message is "No such object."
class CNoSuchObjectError : public CError {
public:
    explicit CNoSuchObjectError(const String& message);
};

/// Title "OutOfMemory"; derives from CException directly.
class COutOfmemoryException : public CException {
public:
    explicit COutOfmemoryException(const String& message);
};

}  // namespace vora
