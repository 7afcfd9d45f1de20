#pragma once

#include <cstdint>
#include <map>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/values/IArray.h"
#include "vora/values/IVariant.h"

namespace vora {

/// A dictionary from strings to variants, kept in key order: unsigned code-point order over the
/// whole key, a key before every longer key it begins, so letter case counts and the locale does
/// not. The order is one for every pair of keys, whatever their encodings; it reads a key's code
/// points as the string decodes them, except that a UTF-16 surrogate unit outside a pair counts as
/// the code point of its value, so that UTF-16 keys (those of JSON text) are the same key exactly
/// when their units are. The map holds one reference to each key string, shared with getKeys, and one
/// reference per stored value; a value may be null. Lookups, stores and removals take logarithmic time.
///
/// The typed getters never convert between kinds and never throw: an absent key, a null value and
/// a value of another kind all give the caller's default. One thread at a time.
class CVariantMap final : public CObject, public virtual IVariant {
public:
    CVariantMap() = default;
    /// A deep copy: the same key strings, each value cloned.
    CVariantMap(const CVariantMap& other);
    CVariantMap& operator=(const CVariantMap&) = delete;

    /// Null when the key is absent.
    P<IVariant> get(const String& key) const;
    bool contains(const String& key) const;
    bool getBool(const String& key, bool defaultValue) const;
    double getDouble(const String& key, double defaultValue) const;
    std::int64_t getInt64(const String& key, std::int64_t defaultValue) const;
    String getString(const String& key, const String& defaultValue) const;
    P<CVariantMap> getMap(const String& key, const P<CVariantMap>& defaultValue) const;

    /// Stores the value under the key, releasing the value it replaces. A new key's string is kept;
    /// an existing key keeps the string it was first stored with.
    void set(const String& key, IVariant* value);
    void setString(const String& key, const String& value);
    void setBool(const String& key, bool value);
    void setDouble(const String& key, double value);
    void setInt64(const String& key, std::int64_t value);
    /// The number of entries removed, 0 or 1.
    int remove(const String& key);
    /// A new array of the key strings themselves, in key order.
    P<IArray> getKeys() const;
    /// Calls f(key, value) for every entry in key order, the value null where one is stored so,
    /// without the array of getKeys or a lookup per key. f must not change the map.
    template <class F>
    void forEach(F&& f) const {
        for (const auto& [key, value] : entries_) f(key.get(), value.get());
    }
    int getCount() const { return static_cast<int>(entries_.size()); }

    /// "Key: <key>\nValue: <text>\n" for every entry in key order.
    String toValueString() const override;
    P<IVariant> clone() const override;

private:
    struct KeyOrder {
        bool operator()(const P<IString>& a, const P<IString>& b) const;
    };

    std::map<P<IString>, P<IVariant>, KeyOrder> entries_;
};

}  // namespace vora
