#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/streams/IInStream.h"
#include "vora/streams/IMemoryBlock.h"
#include "vora/streams/IMemoryManager.h"
#include "vora/streams/IOutStream.h"
#include "vora/text/String.h"
#include "vora/values/IEnum.h"

namespace vora {

/// A hierarchical settings container: named typed values and named sub-stores, in separate name
/// spaces, kept in an XML file, a JSON file or a registry key. Opened by URI through
/// IValueStoreManager. A store is used by one thread at a time. An operation a store does not
/// implement throws CMethodNotImplementedError naming it.
class IValueStore : public virtual IBase {
public:
    /// Access flags: what a store was opened for. Whether a store enforces them is its own rule.
    static constexpr int accessRead = 1;
    /// Also asks for a sub-store to be created when it does not exist.
    static constexpr int accessWrite = 2;

    /// Reads the whole store from a stream.
    virtual void load(IInStream* in) = 0;
    /// Writes the whole store to a stream.
    virtual void store(IOutStream* out) = 0;
    virtual int getAccessFlags() = 0;
    virtual void setString(const String& key, const String& value) = 0;
    virtual void setInt32(const String& key, std::int32_t value) = 0;
    virtual void setInt64(const String& key, std::int64_t value) = 0;
    virtual void setBool(const String& key, bool value) = 0;
    virtual void setDouble(const String& key, double value) = 0;
    virtual void storeBinary(const String& key, IMemoryBlock* block) = 0;
    virtual void storeBinary(const String& key, const void* data, int length) = 0;
    // The getters give the default when the key does not exist; found, when not null, says
    // whether it does.
    virtual String getString(const String& key, const String& defaultValue, bool* found) = 0;
    virtual std::int32_t getInt32(const String& key, std::int32_t defaultValue, bool* found) = 0;
    virtual std::int64_t getInt64(const String& key, std::int64_t defaultValue, bool* found) = 0;
    virtual bool getBool(const String& key, bool defaultValue, bool* found) = 0;
    virtual double getDouble(const String& key, double defaultValue, bool* found) = 0;
    /// The stored bytes in a new block, from the memory manager when one is given; the default
    /// (which may be null) when the key does not exist.
    virtual P<IMemoryBlock> loadBinary(const String& key, IMemoryBlock* defaultValue,
                                       IMemoryManager* memoryManager) = 0;
    /// The sub-store with its own access flags; null when it is missing and the write bit does not
    /// ask for it to be made.
    virtual P<IValueStore> openSubStore(const String& key, int accessFlags) = 0;
    virtual bool hasValue(const String& key) = 0;
    virtual bool hasSubStore(const String& key) = 0;
    /// The value keys, as strings.
    virtual P<IConstEnum> enumValueKeys() = 0;
    /// The sub-store keys, as strings.
    virtual P<IConstEnum> enumSubStoreKeys() = 0;
    virtual void removeValue(const String& key) = 0;
    virtual void removeSubStore(const String& key) = 0;
    /// Writes pending changes to the store's own location.
    virtual void flush() = 0;
    /// Reads the store again from its own location.
    virtual void reload() = 0;
    /// Copies everything into another store.
    virtual void assignTo(IValueStore* target) = 0;
};

}  // namespace vora
