#pragma once

#include <windows.h>

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/stores/IValueStore.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

/// A value store over one registry key: the key's values are the store's values, its sub-keys the
/// sub-stores. Nothing is cached, so every operation goes to the registry and a failed one leaves
/// the store as it was; flush and reload have nothing to do.
///
/// Types: strings are REG_SZ, 32-bit numbers and bools REG_DWORD, 64-bit numbers REG_QWORD, doubles
/// their 8 bytes and binary data as REG_BINARY. A value of another type than the getter reads counts
/// as absent; one of the right type but of a wrong length is an error when longer, absent when
/// shorter.
///
/// A read-only store over a missing key stays empty for its whole life: the getters give their
/// defaults and writes fail with the access-denied error. Removing a value or sub-key that is not
/// there does nothing. The registry's failures become the library's exceptions through
/// throwWin32Error. The store owns its key handle; any thread may call it, and the registry
/// serialises the calls.
class CRegistryValueStore : public CObject, public virtual IValueStore {
public:
    // The registry's view of a store: the process's own, or the 64-bit or 32-bit view of a 64-bit
    // system. Sub-stores share their store's view.
    static constexpr std::uint8_t viewOwn = 0;
    static constexpr std::uint8_t view64 = 1;
    static constexpr std::uint8_t view32 = 2;

    /// The key below root: with the write bit made with all missing parents, else opened for
    /// reading, a missing key giving an empty store.
    CRegistryValueStore(HKEY root, const String& keyPath, int accessFlags, std::uint8_t view);
    ~CRegistryValueStore() override;
    CRegistryValueStore(const CRegistryValueStore&) = delete;
    CRegistryValueStore& operator=(const CRegistryValueStore&) = delete;

    /// The root key of one of the names "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
    /// "HKEY_CLASSES_ROOT" and "HKEY_USERS", spelt exactly so; CError for any other.
    static HKEY getRootKey(const String& name);

    /// Sets one value; the access-denied error for a store without a key.
    virtual void writeValue(const String& name, DWORD type, const void* data, DWORD byteCount);
    /// Makes or opens the key, with every missing parent, outermost first; the caller closes it.
    virtual HKEY createKey(HKEY root, const String& path, REGSAM access);

    /// CMethodNotImplementedError.
    void load(IInStream* in) override;
    /// CMethodNotImplementedError.
    void store(IOutStream* out) override;
    int getAccessFlags() override { return accessFlags_; }
    void setString(const String& key, const String& value) override;
    void setInt32(const String& key, std::int32_t value) override;
    void setInt64(const String& key, std::int64_t value) override;
    void setBool(const String& key, bool value) override;
    void setDouble(const String& key, double value) override;
    void storeBinary(const String& key, IMemoryBlock* block) override;
    void storeBinary(const String& key, const void* data, int length) override;
    /// A REG_SZ value without its terminating zero; one shorter than a terminator counts as absent.
    String getString(const String& key, const String& defaultValue, bool* found) override;
    std::int32_t getInt32(const String& key, std::int32_t defaultValue, bool* found) override;
    std::int64_t getInt64(const String& key, std::int64_t defaultValue, bool* found) override;
    /// Any REG_DWORD other than 0 is true.
    bool getBool(const String& key, bool defaultValue, bool* found) override;
    double getDouble(const String& key, double defaultValue, bool* found) override;
    P<IMemoryBlock> loadBinary(const String& key, IMemoryBlock* defaultValue,
                               IMemoryManager* memoryManager) override;
    /// Null without a key; with the write bit the sub-key is made, with all missing parts of its
    /// path ("a\b" names a key two levels down).
    P<IValueStore> openSubStore(const String& key, int accessFlags) override;
    bool hasValue(const String& key) override;
    bool hasSubStore(const String& key) override;
    /// The names in the registry's order.
    P<IConstEnum> enumValueKeys() override;
    P<IConstEnum> enumSubStoreKeys() override;
    /// CFileNotFoundError for a store without a key.
    void removeValue(const String& key) override;
    /// The sub-key with everything below it. CFileNotFoundError for a store without a key,
    /// CInvalidArgError for an empty key, which would name this store's own key.
    void removeSubStore(const String& key) override;
    void flush() override {}
    void reload() override {}
    /// Copies every value of a string, expandable string (unexpanded), binary, 32-bit (big-endian
    /// ones as their number) or 64-bit type into the target, then every sub-key, made with the write
    /// bit, recursively; values of other types are skipped.
    void assignTo(IValueStore* target) override;

private:
    /// Whether a value of exactly that type and size was read into the buffer.
    bool readFixedValue(const String& name, DWORD expectedType, void* buffer, DWORD expectedSize,
                        bool* found);
    /// The value's bytes when it has the type, else null.
    P<IMemoryBlock> readValueData(const String& name, DWORD expectedType, bool* found,
                                  IMemoryManager* memoryManager);
    /// The text of a REG_SZ or REG_EXPAND_SZ value.
    String readText(const String& name, DWORD type, const String& defaultValue, bool* found);
    P<IConstEnum> enumNames(bool subKeys);

    UniqueKey key_;  // none when a read-only opening found no key
    int accessFlags_;
    std::uint8_t view_;
};

}  // namespace vora::win32
