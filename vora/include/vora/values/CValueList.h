#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/values/IValueList.h"
#include "vora/values/TSimpleHashTable.h"

namespace vora {

/// The value list: a hash table from names to shared objects. A list that is not case-sensitive
/// keys its entries by the lower-case name but keeps and enumerates each name as it was first set.
/// No lock: users guard a shared list.
class CValueList : public CObject, public virtual IValueList {
public:
    struct Entry {
        /// The name as the caller gave it when the entry was made.
        String name;
        /// May be null.
        P<IBase> value;
    };

    using Table = TSimpleHashTable<String, Entry>;

    /// The names of one list, as first given, bucket by bucket. It holds a reference to the list.
    /// A change that may free or move the list's nodes (a new name, a remove, a clear, an assign)
    /// ends the enumeration: hasMoreElements turns false and nextElement raises CEndOfEnumError
    /// until reset, which starts over on the names the list holds then. Replacing the value of an
    /// existing name is no such change. getCount is -1.
    class CNameEnum final : public CObject, public virtual IConstEnum {
    public:
        explicit CNameEnum(P<CValueList> list);

        bool hasMoreElements() override;
        int getCount() override { return -1; }
        PC<IBase> nextElement() override;
        void reset() override;

    private:
        void advance();

        P<CValueList> list_;
        std::uint64_t generation_ = 0;
        int bucketIndex_ = -1;
        Table::Node* node_ = nullptr;
    };

    explicit CValueList(bool caseSensitive);

    using IValueList::set;

    bool isCaseSensitive() override { return caseSensitive_; }
    bool contains(String name) override;
    P<IBase> get(String name) override;
    bool getBool(String name, bool defaultValue) override;
    int getInt(String name, int defaultValue) override;
    std::int64_t getInt64(String name, std::int64_t defaultValue) override;
    float getFloat(String name, float defaultValue) override;
    double getDouble(String name, double defaultValue) override;
    String getString(String name, const String& defaultValue) override;
    P<IURI> getURI(String name, IURI* defaultValue) override;
    P<IValueList> getValueList(String name, IValueList* defaultValue) override;
    /// Raises CCastError for an item that is neither null nor a value list.
    P<IArray> getValueLists(String name) override;
    bool set(String name, IBase* value) override;
    bool setInt(String name, int value) override;
    bool setInt64(String name, std::int64_t value) override;
    bool setBool(String name, bool value) override;
    bool setDouble(String name, double value) override;
    bool setFloat(String name, float value) override;
    /// Items that are no value lists become null items.
    bool setValueLists(String name, const P<IArray>& lists) override;
    bool remove(String name) override;
    void clear() override;
    P<IConstEnum> getNames() override;
    P<IValueList> clone() override;
    /// Reads the other list whole before clearing this one, so assigning a list to itself keeps it.
    IValueList* assign(IValueList* other) override;

    /// The value as a string, or the null string when it is absent or no string.
    String getStringValue(const String& name);

private:
    String makeKey(const String& name) const;
    /// The entry of the name, or null.
    Entry* find(const String& name) const;

    bool caseSensitive_;
    Table table_;
    /// Counts the changes that may free or move nodes, so that name enumerators notice them.
    std::uint64_t generation_ = 0;
};

}  // namespace vora
