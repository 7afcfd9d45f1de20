#pragma once

#include <memory>
#include <string>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/stores/IValueStore.h"
#include "vora/uri/IURI.h"

class TiXmlDocument;
class TiXmlElement;

namespace vora {

/// A value store over an XML file, held in memory as a TinyXML document. Values are attributes of
/// the store's element, sub-stores its child elements. Every change writes the whole file at once;
/// the access flags are reported, not enforced.
///
/// The file is UTF-8 with a byte order mark: the root element as TinyXML prints it, one tab a level
/// and a line feed after each line, named "valuestore" when the store made it. Doubles are written
/// with a period, as the shortest text that reads back as the same double; numbers written with a
/// decimal comma by earlier versions still read.
///
/// A sub-store stands for the first child element of its key below its parent's element, looked up
/// again by every operation: after a reload of the root it sees the reloaded file, and after its
/// element has been removed it reads as empty and refuses changes with CInvalidObjectStateError. A
/// sub-store keeps its parent, and so the root and the document, alive.
///
/// No lock: a root store and its sub-stores are used by one thread at a time.
class CXmlValueStore final : public CObject, public virtual IValueStore {
public:
    /// The root store of the file, read at once when the file exists. CParseError when it does not
    /// parse; the stream manager's errors when it cannot be read.
    CXmlValueStore(const IURI* uri, int accessFlags);
    /// A sub-store for the child element of that encoded name; made by openSubStore.
    CXmlValueStore(CXmlValueStore* parent, std::string elementName, int accessFlags);
    ~CXmlValueStore() override;
    CXmlValueStore(const CXmlValueStore&) = delete;
    CXmlValueStore& operator=(const CXmlValueStore&) = delete;

    /// CMethodNotImplementedError.
    void load(IInStream* in) override;
    /// CMethodNotImplementedError.
    void store(IOutStream* out) override;
    int getAccessFlags() override { return accessFlags_; }
    // The setters write the file before they return; an empty key is a CInvalidArgError.
    void setString(const String& key, const String& value) override;
    void setInt32(const String& key, std::int32_t value) override;
    void setInt64(const String& key, std::int64_t value) override;
    void setBool(const String& key, bool value) override;
    void setDouble(const String& key, double value) override;
    /// Kept as Base64 text, as the bytes form keeps it.
    void storeBinary(const String& key, IMemoryBlock* block) override;
    void storeBinary(const String& key, const void* data, int length) override;
    String getString(const String& key, const String& defaultValue, bool* found) override;
    // The number getters throw CParseError for a value that is no such number; an empty value
    // reads as 0.
    std::int32_t getInt32(const String& key, std::int32_t defaultValue, bool* found) override;
    std::int64_t getInt64(const String& key, std::int64_t defaultValue, bool* found) override;
    /// True only for the value "true", exactly.
    bool getBool(const String& key, bool defaultValue, bool* found) override;
    double getDouble(const String& key, double defaultValue, bool* found) override;
    P<IMemoryBlock> loadBinary(const String& key, IMemoryBlock* defaultValue,
                               IMemoryManager* memoryManager) override;
    /// With the write bit a missing child element is made, and the file written, at once. Every
    /// call makes a new object; two sub-stores of one key see the same data.
    P<IValueStore> openSubStore(const String& key, int accessFlags) override;
    bool hasValue(const String& key) override;
    bool hasSubStore(const String& key) override;
    /// The keys in document order.
    P<IConstEnum> enumValueKeys() override;
    /// The keys in document order; a key that occurs twice is listed twice.
    P<IConstEnum> enumSubStoreKeys() override;
    /// Writes the file, also when the key was absent.
    void removeValue(const String& key) override;
    /// The first child element of the key with all below it; nothing when there is none.
    void removeSubStore(const String& key) override;
    /// The root writes the file when something changed since the last write or read; a sub-store
    /// asks its root. The whole text is made before the file is opened, so a failure to make it
    /// leaves the file as it was; a failed write keeps the changes pending.
    void flush() override;
    /// The root reads the file again when it exists; a file that does not parse leaves the store
    /// as it was. Nothing for a sub-store.
    void reload() override;
    /// CMethodNotImplementedError.
    void assignTo(IValueStore* target) override;

    /// The attribute or element name of a key, as UTF-8. A key that does not begin with a letter,
    /// "_" or a character outside ASCII gets "__L__" in front; every ASCII character that may not
    /// stand in a name becomes "__" and its decimal code, a space "__32__".
    static std::string mangleKey(const String& key);
    /// The key of a name: every "__L__" is removed, then every "__" with a decimal ASCII code and
    /// "__" becomes that character. A key that itself held such texts does not come back the same.
    static String unmangleKey(const std::string& name);

private:
    /// The store's element now, or null once it has been removed.
    TiXmlElement* element() const;
    /// The element, for a change; CInvalidObjectStateError once it has been removed.
    TiXmlElement* elementToChange();
    CXmlValueStore& root();
    /// The encoded key for a change; CInvalidArgError for an empty key.
    std::string nameToChange(const String& key, const char* method) const;
    /// The attribute's text, or null.
    const char* attributeText(const String& key) const;
    void setText(const String& key, const std::string& utf8, const char* method);
    /// The change is marked on the root, then the file is written.
    void markChanged();
    std::unique_ptr<TiXmlDocument> parseDocument(IInStream* in) const;
    std::string printDocument() const;

    P<IURI> uri_;                              // the root's file; null in a sub-store
    std::unique_ptr<TiXmlDocument> document_;  // the root's document; null in a sub-store
    P<CXmlValueStore> parent_;                 // null in the root
    std::string elementName_;                  // a sub-store's encoded key
    int accessFlags_;
    bool dirty_ = false;  // the root's: changed since the last write or read
};

}  // namespace vora
