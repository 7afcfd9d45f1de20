#include "vora/core/errors.h"

#include "vora/core/typeName.h"

namespace vora {

namespace {

/// The text, or the fallback when it is empty (a null string counts as empty).
String orWhenEmpty(const String& text, const String& fallback) { return text->isEmpty() ? fallback : text; }

String orWhenNull(const String& text, const String& fallback) { return text->isNull() ? fallback : text; }

String nameOf(const std::type_info& type) { return String(typeName(type).c_str()); }

}  // namespace

CError::CError(const String& message, const String& title)
    : CException(orWhenNull(message, "Unspecified error"), orWhenNull(title, "Error")) {}

CURIError::CURIError(const String& message) : CError(String(nullStringTag), String(nullStringTag)) {
    if (!message->isNull()) setDescription(message.replace("%URI%", "<uri unknown>"));
}

CFileError::CFileError(const String& message) : CURIError(message) { setTitle("FileError"); }

CStreamError::CStreamError(const String& message) : CURIError(message) {}

CStreamClosedError::CStreamClosedError() : CStreamError("The stream has been closed.") {}

CEndOfStreamError::CEndOfStreamError() : CStreamError("Unexpected end of data stream.") {}

CObjectError::CObjectError(const IBase* object, const std::type_info* type, const String& messageTemplate)
    : CError(String(nullStringTag), "Object error") {
    if (!type && object) type = &typeid(*object);
    const String description = describeObject("unknown object", object, type);
    setDescription(messageTemplate->isNull() ? description : messageTemplate.replace("%OBJECTDESC%", description));
}

String CObjectError::describeObject(const String& defaultText, const IBase* object, const std::type_info* type) {
    if (object) {
        objectDescription_ = String("object: ") + object->toString();
    } else if (type) {
        objectDescription_ = String("object class: ") + nameOf(*type);
    } else {
        objectDescription_ = defaultText;
    }
    return objectDescription_;
}

CCastError::CCastError(const IBase* object, const std::type_info& target)
    : CObjectError(object, nullptr,
                   String("Error casting a '") + (object ? nameOf(typeid(*object)) : String("null")) +
                       "' object to '" + nameOf(target) + "'.") {
    setTitle("Cast error");
}

CInvalidArgError::CInvalidArgError(const String& argument, const String& method, const IBase* object,
                                   const std::type_info* type)
    : CObjectError(object, type, String(nullStringTag)), method_(method), argument_(argument) {
    setDescription(String("An invalid argument was passed to method '") +
                   orWhenEmpty(method, "unspecified method") + "' of '" + getObjectDescription() +
                   "': " + orWhenEmpty(argument, "unspecified argument"));
}

CMethodNotImplementedError::CMethodNotImplementedError(const String& method, const IBase* object,
                                                       const std::type_info* type)
    : CObjectError(object, type, String(nullStringTag)), method_(method) {
    setDescription(String("Method not implemented (") + getObjectDescription() + "): " +
                   (method->isEmpty() ? String("unspecified method.") : method + "."));
}

CInvalidObjectStateError::CInvalidObjectStateError(const String& reason, const IBase* object,
                                                   const std::type_info* type)
    : CObjectError(object, type, String(nullStringTag)), reason_(reason) {
    setDescription(String("The object is in an invalid state (") + getObjectDescription() + "): " + reason + ".");
}

CEndOfEnumError::CEndOfEnumError(const IBase* object, const std::type_info* type)
    : CInvalidObjectStateError("end of enumeration already reached", object, type) {}

CInvalidVolumeIDError::CInvalidVolumeIDError(const String& id)
    : CError(String("Invalid volume id: ") + id, "Invalid Volume ID Error") {}

CParseError::CParseError(const String& message) : CError(message, "Parse error") {}

CJsonParserError::CJsonParserError(const String& message) : CError(message, "JSONParser Error") {}

CReadOnlyError::CReadOnlyError(const String& objectText)
    : CError(String("The object ") + objectText + " is read-only and cannot be changed.", String(nullStringTag)) {}

CNoSuchObjectError::CNoSuchObjectError(const String& message) : CError(String(nullStringTag), String(nullStringTag)) {
    setDescription(orWhenNull(message, "No such object."));
}

COutOfmemoryException::COutOfmemoryException(const String& message)
    : CException(orWhenNull(message, "Unspecified error"), "OutOfMemory") {}

}  // namespace vora
