#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/values/IArray.h"
#include "vora/values/IEnum.h"

namespace vora {

class IURI;

/// The library's dictionary: names to any library objects, shared rather than copied, with typed
/// getters that convert between the boxed number types and fall back to a default, and setters
/// that box plain numbers. A list is case-sensitive or not for its whole life (assign copies the
/// rule). Absent names are never an error. No lock: users guard a shared list.
class IValueList : public virtual IBase {
public:
    virtual bool isCaseSensitive() = 0;
    virtual bool contains(String name) = 0;
    /// Null when there is no entry or the entry holds null.
    virtual P<IBase> get(String name) = 0;
    virtual bool getBool(String name, bool defaultValue) = 0;
    virtual int getInt(String name, int defaultValue) = 0;
    virtual std::int64_t getInt64(String name, std::int64_t defaultValue) = 0;
    virtual float getFloat(String name, float defaultValue) = 0;
    virtual double getDouble(String name, double defaultValue) = 0;
    /// The default when the value is absent, not a string, or the null string.
    virtual String getString(String name, const String& defaultValue) = 0;
    virtual P<IURI> getURI(String name, IURI* defaultValue) = 0;
    virtual P<IValueList> getValueList(String name, IValueList* defaultValue) = 0;
    /// A new array of the value lists held in an array value; empty, never null, when there is none.
    virtual P<IArray> getValueLists(String name) = 0;
    /// True when the name's key was new.
    virtual bool set(String name, IBase* value) = 0;
    virtual bool setInt(String name, int value) = 0;
    virtual bool setInt64(String name, std::int64_t value) = 0;
    virtual bool setBool(String name, bool value) = 0;
    virtual bool setDouble(String name, double value) = 0;
    virtual bool setFloat(String name, float value) = 0;
    /// Stores the string object itself.
    virtual bool set(String name, const String& value) {
        return set(name, const_cast<IString*>(value.get()));
    }
    /// Stores any library object.
    template <class T>
    requires(std::is_base_of_v<IBase, T> && !std::is_same_v<T, IBase>) bool set(String name, T* value) {
        return set(name, static_cast<IBase*>(value));
    }
    virtual bool setValueLists(String name, const P<IArray>& lists) = 0;
    virtual bool remove(String name) = 0;
    virtual void clear() = 0;
    /// The names as first given, not their keys.
    virtual P<IConstEnum> getNames() = 0;
    virtual P<IValueList> clone() = 0;
    /// Everything replaced by the other list's case rule and entries; returns this list.
    virtual IValueList* assign(IValueList* other) = 0;
};

}  // namespace vora
