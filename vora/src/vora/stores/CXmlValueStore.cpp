/*
 * Keeps settings in a TinyXML document, with values as attributes and sub-stores as child
 * elements, both under names mangled from their keys. The root store works on the document, the
 * URI and the dirty flag, while a sub-store knows its parent and its element's name and finds the
 * element anew on each call. Every setter ends in markChanged, which marks the root and flushes at
 * once, so a change is written to the file before the setter returns. Reading a file goes through
 * parseDocument and replaces the document only after the parse has succeeded.
 */
#include "vora/stores/CXmlValueStore.h"

#include <tinyxml.h>

#include <charconv>
#include <limits>
#include <string_view>
#include <utility>

#include "vora/core/errors.h"
#include "vora/streams/IStreamManager.h"
#include "vora/system/IPathes.h"
#include "vora/text/stringConv.h"
#include "vora/values/CConstArray.h"
#include "vora/values/CEmptyEnum.h"

namespace vora {

namespace {

// Used only when an element has to be created; in a file that is read, the first element counts as
// the root whatever its name.
constexpr const char* rootElementName = "valuestore";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// Goes in front of a name whose first byte may not start an XML name, and is taken out again by
// unmangleKey.
constexpr std::string_view leadMark = "__L__";

/// The UTF-8 bytes of a string.
std::string utf8Of(const String& text) {
    const String utf8 = toUTF8String(text);
    return std::string(static_cast<const char*>(utf8->getData()),
                       static_cast<std::size_t>(utf8->getByteLength()));
}

String stringOfUtf8(const char* text) {
    return utf8ToWCharString(text, static_cast<int>(std::char_traits<char>::length(text)));
}

bool isAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// What TinyXML reads as a name: a letter, "_" or any byte outside ASCII first, then also digits,
// "-", "." and ":".
bool startsName(unsigned char c) {
    return c >= 0x80 || isAsciiLetter(c) || c == '_';
}

bool continuesName(unsigned char c) {
    return startsName(c) || isAsciiDigit(c) || c == '-' || c == '.' || c == ':';
}

/// The shortest text that reads back as the same double, with a period in every locale.
std::string doubleText(double value) {
    // The longest shortest form of a double has 24 characters, as in -1.7976931348623157e+308, so
    // the buffer cannot overflow and the error code needs no check.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

/// A stored double. Besides what doubleText writes this reads what earlier versions wrote in the
/// locale of the day ("%g", perhaps with a decimal comma) and anything parseDouble takes.
double readDouble(const String& text) {
    std::string ascii = utf8Of(text);
    // "%g" writes no thousands separator, so a comma can only be a decimal one.
    if (ascii.find('.') == std::string::npos) {
        // So "1,5" is read as 1.5.
        if (const std::size_t comma = ascii.find(','); comma != std::string::npos) ascii[comma] = '.';
    }
    double value = 0.0;
    const char* const end = ascii.data() + ascii.size();
    const auto result = std::from_chars(ascii.data(), end, value);
    // Only a number that uses up the whole text is accepted here; anything else goes to
    // parseDouble with the text as it was stored, comma included.
    if (result.ec == std::errc() && result.ptr == end) return value;
    return parseDouble(text);
}

/// The error of a file that does not parse; the name is the file's, "?" when unknown.
CParseError parseError(const IURI* uri) {
    return CParseError(String("XML Parse Error in file '%FILE%', line %LINE%.")
                           .replace("%FILE%", uri ? uri->getName() : String("?"))
                           .replace("%LINE%", "?"));
}

}  // namespace

CXmlValueStore::CXmlValueStore(const IURI* uri, int accessFlags)
    : uri_(uri->clone()), document_(std::make_unique<TiXmlDocument>()), accessFlags_(accessFlags) {
    TiXmlBase::SetCondenseWhiteSpace(true);
    // reload returns early when there is no file, and element and printDocument both rely on the
    // document having a first element.
    document_->LinkEndChild(new TiXmlElement(rootElementName));
    reload();
}

// The name is expected in its mangled form. No element is looked up here; that happens on each
// use.
CXmlValueStore::CXmlValueStore(CXmlValueStore* parent, std::string elementName, int accessFlags)
    : parent_(parent), elementName_(std::move(elementName)), accessFlags_(accessFlags) {}

CXmlValueStore::~CXmlValueStore() = default;

void CXmlValueStore::load(IInStream*) {
    throw CMethodNotImplementedError("CXmlValueStore::load", this, nullptr);
}

void CXmlValueStore::store(IOutStream*) {
    throw CMethodNotImplementedError("CXmlValueStore::store", this, nullptr);
}

void CXmlValueStore::assignTo(IValueStore*) {
    throw CMethodNotImplementedError("CXmlValueStore::assignTo", this, nullptr);
}

// Bytes that an XML name cannot hold become their decimal code between double underscores: "my
// key" gives my__32__key, and "9 a" gives __L__9__32__a. Bytes outside ASCII pass unchanged, so
// UTF-8 letters stay readable. An empty key gives an empty name, which nameToChange rejects.
std::string CXmlValueStore::mangleKey(const String& key) {
    const std::string bytes = utf8Of(key);
    std::string name;
    if (!bytes.empty() && !startsName(static_cast<unsigned char>(bytes.front()))) name = leadMark;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (continuesName(byte)) {
            name += c;
        } else {
            name += "__" + std::to_string(byte) + "__";
        }
    }
    return name;
}

// Undoes mangleKey in two passes: __L__9__32__a first loses its lead mark and becomes 9__32__a,
// then the code 32 turns into a space, giving "9 a".
String CXmlValueStore::unmangleKey(const std::string& name) {
    std::string text;
    for (std::size_t i = 0; i < name.size();) {
        if (name.compare(i, leadMark.size(), leadMark) == 0) {
            i += leadMark.size();
        } else {
            text += name[i++];
        }
    }
    std::string key;
    for (std::size_t i = 0; i < text.size();) {
        // "__", one to three digits of an ASCII code, "__".
        std::size_t digitsEnd = i + 2;
        // Counting from i + 2 with a limit of 5 allows at most three digits.
        while (digitsEnd < text.size() && digitsEnd - i < 5 &&
               isAsciiDigit(static_cast<unsigned char>(text[digitsEnd])))
            ++digitsEnd;
        int code = 0;
        // The order of the tests matters. On the last character digitsEnd lies one past the end of
        // the text, where compare would throw; the first test already fails there because two
        // underscores no longer fit. Codes from 128 up stay as plain text, since mangleKey never
        // escapes such bytes.
        const bool escaped =
            text.compare(i, 2, "__") == 0 && digitsEnd > i + 2 && text.compare(digitsEnd, 2, "__") == 0 &&
            std::from_chars(text.data() + i + 2, text.data() + digitsEnd, code).ec == std::errc() &&
            code < 0x80;
        if (escaped) {
            key += static_cast<char>(code);
            i = digitsEnd + 2;
        } else {
            key += text[i++];
        }
    }
    return stringFromUTF8(key.data(), static_cast<int>(key.size()));
}

CXmlValueStore& CXmlValueStore::root() {
    return parent_ ? parent_->root() : *this;
}

// Walks down from the root on every call instead of keeping a pointer, because reload and
// removeSubStore destroy elements. The result is null once the element of this store or of one of
// its ancestors is gone, and it must not be kept across such a change.
TiXmlElement* CXmlValueStore::element() const {
    if (!parent_) return document_->FirstChildElement();
    TiXmlElement* parentElement = parent_->element();
    return parentElement ? parentElement->FirstChildElement(elementName_.c_str()) : nullptr;
}

// For changes a missing element is an error, while the getters treat it as a store without values.
TiXmlElement* CXmlValueStore::elementToChange() {
    TiXmlElement* found = element();
    if (!found) throw CInvalidObjectStateError("the sub-store's element has been removed", this, nullptr);
    return found;
}

// Only an empty key gives an empty name, which XML does not allow. The method argument names the
// public caller in the error.
std::string CXmlValueStore::nameToChange(const String& key, const char* method) const {
    std::string name = mangleKey(key);
    if (name.empty()) throw CInvalidArgError("key", method, this, nullptr);
    return name;
}

// Null means the attribute is missing, an empty text that it is there without content. The text
// belongs to the document, so it has to be copied before the attribute or the document changes.
const char* CXmlValueStore::attributeText(const String& key) const {
    const TiXmlElement* found = element();
    return found ? found->Attribute(mangleKey(key).c_str()) : nullptr;
}

// The name is checked before the element is touched, so a rejected key leaves the document as it
// was.
void CXmlValueStore::setText(const String& key, const std::string& utf8, const char* method) {
    const std::string name = nameToChange(key, method);
    elementToChange()->SetAttribute(name.c_str(), utf8.c_str());
    markChanged();
}

// The flag is set on the root because only the root's flush looks at it. If that flush throws, the
// change stays in memory and the flag stays set, so the next flush tries again.
void CXmlValueStore::markChanged() {
    root().dirty_ = true;
    flush();
}

void CXmlValueStore::setString(const String& key, const String& value) {
    setText(key, utf8Of(value), "CXmlValueStore::setString");
}

void CXmlValueStore::setInt32(const String& key, std::int32_t value) {
    setText(key, std::to_string(value), "CXmlValueStore::setInt32");
}

void CXmlValueStore::setInt64(const String& key, std::int64_t value) {
    setText(key, std::to_string(value), "CXmlValueStore::setInt64");
}

void CXmlValueStore::setBool(const String& key, bool value) {
    setText(key, value ? "true" : "false", "CXmlValueStore::setBool");
}

void CXmlValueStore::setDouble(const String& key, double value) {
    setText(key, doubleText(value), "CXmlValueStore::setDouble");
}

void CXmlValueStore::storeBinary(const String& key, IMemoryBlock* block) {
    if (!block) throw CInvalidArgError("block", "CXmlValueStore::storeBinary", this, nullptr);
    storeBinary(key, block->getData(), block->getSize());
}

void CXmlValueStore::storeBinary(const String& key, const void* data, int length) {
    // Null data is accepted with length 0, which stores an empty block.
    if (length < 0 || (length > 0 && !data))
        throw CInvalidArgError("length", "CXmlValueStore::storeBinary", this, nullptr);
    setText(key, utf8Of(base64Encode(static_cast<const unsigned char*>(data), length)),
            "CXmlValueStore::storeBinary");
}

String CXmlValueStore::getString(const String& key, const String& defaultValue, bool* found) {
    const char* text = attributeText(key);
    if (found) *found = text != nullptr;
    return text ? stringOfUtf8(text) : defaultValue;
}

std::int32_t CXmlValueStore::getInt32(const String& key, std::int32_t defaultValue, bool* found) {
    const char* text = attributeText(key);
    if (found) *found = text != nullptr;
    if (!text) return defaultValue;
    // An attribute that is present but empty counts as 0, not as the default, and is never handed
    // to the parser. getInt64 and getDouble follow the same rule.
    return *text ? parseInt(stringOfUtf8(text), 10) : 0;
}

std::int64_t CXmlValueStore::getInt64(const String& key, std::int64_t defaultValue, bool* found) {
    const char* text = attributeText(key);
    if (found) *found = text != nullptr;
    if (!text) return defaultValue;
    return *text ? parseInt64(stringOfUtf8(text), 10) : 0;
}

bool CXmlValueStore::getBool(const String& key, bool defaultValue, bool* found) {
    const char* text = attributeText(key);
    if (found) *found = text != nullptr;
    // Only the exact text "true" is true; "TRUE" or "1" gives false, and the default serves a
    // missing attribute alone.
    return text ? std::string_view(text) == "true" : defaultValue;
}

double CXmlValueStore::getDouble(const String& key, double defaultValue, bool* found) {
    const char* text = attributeText(key);
    if (found) *found = text != nullptr;
    if (!text) return defaultValue;
    return *text ? readDouble(stringOfUtf8(text)) : 0.0;
}

P<IMemoryBlock> CXmlValueStore::loadBinary(const String& key, IMemoryBlock* defaultValue,
                                           IMemoryManager* memoryManager) {
    const char* text = attributeText(key);
    // A missing value hands back the caller's own block, which may be null.
    if (!text) return P<IMemoryBlock>(defaultValue);
    // An empty value is an empty block: zero bytes stored read back as zero bytes.
    return base64Decode(text, -1, memoryManager);
}

// A child that exists is opened whatever the flags say. A missing one is created only if the flags
// ask for writing, and the file is then saved at once; otherwise the answer is null.
P<IValueStore> CXmlValueStore::openSubStore(const String& key, int accessFlags) {
    const std::string name = mangleKey(key);
    TiXmlElement* parentElement = element();
    if (!parentElement || !parentElement->FirstChildElement(name.c_str())) {
        if (!(accessFlags & accessWrite)) return nullptr;
        // Called for its check alone: it throws on an empty key before an element is made.
        nameToChange(key, "CXmlValueStore::openSubStore");
        elementToChange()->LinkEndChild(new TiXmlElement(name.c_str()));
        markChanged();
    }
    // The new store refers to this one as its parent; lookups, the dirty flag and flushes all go
    // through that chain.
    return newObject<CXmlValueStore>(this, name, accessFlags);
}

bool CXmlValueStore::hasValue(const String& key) {
    return attributeText(key) != nullptr;
}

bool CXmlValueStore::hasSubStore(const String& key) {
    const TiXmlElement* found = element();
    return found && found->FirstChildElement(mangleKey(key).c_str());
}

P<IConstEnum> CXmlValueStore::enumValueKeys() {
    const P<CConstArray> keys = newObject<CConstArray>();
    // In a removed sub-store there is no element, and the enumeration is simply empty.
    if (const TiXmlElement* found = element()) {
        for (const TiXmlAttribute* attribute = found->FirstAttribute(); attribute;
             attribute = attribute->Next())
            keys->add(unmangleKey(attribute->Name()).get());
    }
    return keys->enumerateConst();
}

P<IConstEnum> CXmlValueStore::enumSubStoreKeys() {
    const P<CConstArray> keys = newObject<CConstArray>();
    if (const TiXmlElement* found = element()) {
        for (const TiXmlElement* child = found->FirstChildElement(); child;
             child = child->NextSiblingElement())
            keys->add(unmangleKey(child->Value()).get());
    }
    return keys->enumerateConst();
}

void CXmlValueStore::removeValue(const String& key) {
    // A removed sub-store holds nothing to remove.
    TiXmlElement* found = element();
    if (!found) return;
    found->RemoveAttribute(mangleKey(key).c_str());
    // Reached even if no such attribute existed, so the file is written in that case too;
    // removeSubStore returns early instead.
    markChanged();
}

void CXmlValueStore::removeSubStore(const String& key) {
    TiXmlElement* found = element();
    TiXmlElement* child = found ? found->FirstChildElement(mangleKey(key).c_str()) : nullptr;
    if (!child) return;
    // Deletes the child with everything below it, so the pointer is dead from here on. Stores
    // still open on it find no element: their getters give defaults and their setters throw.
    found->RemoveChild(child);
    markChanged();
}

// A sub-store passes the call up until it reaches the root, which writes the whole document and
// does so only if something has changed.
void CXmlValueStore::flush() {
    if (parent_) {
        parent_->flush();
        return;
    }
    if (!dirty_) return;
    const std::string text = printDocument();
    // The old file stays whole until the new text is all on disk: a flush that fails half-way, on a
    // full disk say, loses no setting.
    const P<IOutStream> out = IStreamManager::get()->openOutStream(uri_.get(), IStreamFactory::shareNone,
                                                                   IStreamFactory::replaceOnClose, false);
    out->write(text.data(), static_cast<int>(text.size()));
    out->close();
    // Cleared only after the close, so a write that throws leaves the changes marked as unsaved.
    dirty_ = false;
}

// Does nothing on a sub-store, and a missing file leaves the present document in place. Changes
// not yet saved are lost when the file is read.
void CXmlValueStore::reload() {
    if (parent_ || !IPathes::get()->fileExists(uri_.get())) return;
    std::unique_ptr<TiXmlDocument> document =
        parseDocument(IStreamManager::get()->openInStream(uri_.get(), IStreamFactory::shareRead).get());
    // A file holding only a declaration or a comment parses without error but has no element to
    // work on.
    if (!document->FirstChildElement()) document->LinkEndChild(new TiXmlElement(rootElementName));
    // Frees the old document and with it every element pointer taken from it; open sub-stores look
    // theirs up in the new one.
    document_ = std::move(document);
    dirty_ = false;
}

// Reads the stream as a whole and closes it before parsing. The size has to fit an int because
// readFully is given the length as one.
std::unique_ptr<TiXmlDocument> CXmlValueStore::parseDocument(IInStream* in) const {
    const P<IURI> streamURI = in->getURI();
    const std::int64_t size = in->getSize();
    if (size < 0 || size >= std::numeric_limits<int>::max()) throw parseError(streamURI.get());
    std::string text(static_cast<std::size_t>(size), '\0');
    if (size > 0) in->readFully(text.data(), static_cast<int>(size));
    in->close();

    // The URI merely names the document; this constructor loads nothing.
    auto document = streamURI ? std::make_unique<TiXmlDocument>(utf8Of(streamURI->toASCIIString()).c_str())
                              : std::make_unique<TiXmlDocument>();
    // This switch is global to TinyXML, so other code in the process may have changed it since the
    // constructor ran.
    TiXmlBase::SetCondenseWhiteSpace(true);
    // With the default encoding TinyXML goes by the byte order mark or the declaration; the mark
    // that printDocument puts in front makes it read the text as UTF-8.
    document->Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document->Error()) throw parseError(streamURI.get());
    return document;
}

// Prints the first element alone, so a declaration or comments beside it in a file that was read
// are not written back.
std::string CXmlValueStore::printDocument() const {
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    document_->FirstChildElement()->Accept(&printer);
    return std::string(byteOrderMark) + printer.Str();
}

}  // namespace vora
