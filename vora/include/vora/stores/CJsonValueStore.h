#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/stores/IValueStore.h"
#include "vora/text/String.h"
#include "vora/uri/IURI.h"
#include "vora/values/CVariantMap.h"

namespace vora {

/// A value store kept in a JSON file: the file is one JSON object, held in memory as a CVariantMap
/// and written back whole, as compact UTF-8 without a byte-order mark, by flush. A sub-store is a
/// nested object; values and sub-stores share one name space, so hasValue and enumValueKeys count
/// sub-stores too.
///
/// Values are kept as variants: strings as CVariantString, both integer widths as CVariantInt64,
/// booleans as CVariantBoolean, doubles as CVariantDouble. A double that is whole is written like an
/// integer (2.0 as 2), so getDouble takes a stored integer as well. Byte blocks are not supported.
///
/// The access flags are enforced: getters need the read flag, setters, removals and flush the write
/// flag, else CFileAccessDeniedError "No read access" or "No write access". The getters never fail
/// for a missing key or another kind of value; they give the default, and found tells whether the
/// key exists at all.
///
/// A file store reads its file when it is made (a missing file gives an empty store; a file
/// without a mark is read as UTF-8 when it is valid UTF-8, else in the code page) and keeps its
/// previous content when a reload or load fails. A sub-store shares its part of the tree with the
/// store it came from, has no file, and has the flags it was opened with, whatever its parent's.
/// No lock: a store and its sub-stores are used by one thread at a time.
class CJsonValueStore final : public CObject, public virtual IValueStore {
public:
    /// A store for the file of the URI, which is copied; reads the file at once when the flags
    /// allow reading, and passes its parse errors on.
    CJsonValueStore(IURI* uri, int accessFlags);
    /// A sub-store over a nested object, shared with its owner.
    CJsonValueStore(P<CVariantMap> root, int accessFlags);

    /// Replaces the whole content with the JSON object of the stream and forgets the file, so that
    /// flush writes nothing afterwards. Needs no flag.
    void load(IInStream* in) override;
    /// Writes the whole content as JSON text. Needs no flag.
    void store(IOutStream* out) override;
    int getAccessFlags() override { return accessFlags_; }
    void setString(const String& key, const String& value) override;
    void setInt32(const String& key, std::int32_t value) override;
    void setInt64(const String& key, std::int64_t value) override;
    void setBool(const String& key, bool value) override;
    void setDouble(const String& key, double value) override;
    /// Not supported: CException "Not implemented" once the write flag is checked.
    void storeBinary(const String& key, IMemoryBlock* block) override;
    void storeBinary(const String& key, const void* data, int length) override;
    String getString(const String& key, const String& defaultValue, bool* found) override;
    /// The default for a value outside the 32-bit range.
    std::int32_t getInt32(const String& key, std::int32_t defaultValue, bool* found) override;
    std::int64_t getInt64(const String& key, std::int64_t defaultValue, bool* found) override;
    /// A stored boolean, or a stored string: true only for exactly "true".
    bool getBool(const String& key, bool defaultValue, bool* found) override;
    /// A stored double or integer.
    double getDouble(const String& key, double defaultValue, bool* found) override;
    /// Not supported: CMethodNotImplementedError once the read flag is checked.
    P<IMemoryBlock> loadBinary(const String& key, IMemoryBlock* defaultValue,
                               IMemoryManager* memoryManager) override;
    /// An existing object needs the read bit in accessFlags; making a missing one needs the write
    /// bit there and the write flag of this store, and replaces a value of that key.
    P<IValueStore> openSubStore(const String& key, int accessFlags) override;
    bool hasValue(const String& key) override;
    bool hasSubStore(const String& key) override;
    /// Every key, sub-stores included, in key order.
    P<IConstEnum> enumValueKeys() override;
    P<IConstEnum> enumSubStoreKeys() override;
    // Either removes the entry of the key, whatever its kind.
    void removeValue(const String& key) override;
    void removeSubStore(const String& key) override;
    /// Rewrites the whole file; nothing for a store without a file. The text is complete before the
    /// file is opened, so a failure on the way leaves the file as it was.
    void flush() override;
    /// Reads the file again when the store has one and the read flag; a missing file gives an
    /// empty store.
    void reload() override;
    /// Copies strings, numbers, booleans and sub-stores, recursively, into the target, merging with
    /// what it holds; lists and nulls are skipped. The target is not flushed.
    void assignTo(IValueStore* target) override;

private:
    void needRead() const;
    void needWrite() const;
    /// The root of a parsed text, or a new empty map when the text held no object.
    static P<CVariantMap> rootOf(const P<IVariant>& parsed);

    /// The printer mode of store and flush.
    bool pretty_ = false;
    int accessFlags_;
    P<IURI> uri_;
    P<CVariantMap> root_;
};

}  // namespace vora
