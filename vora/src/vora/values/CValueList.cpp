/*
 * Maps names to reference-counted objects in a hash table, with typed getters and setters built on
 * get and set. Lookups use the key from makeKey, while the entry keeps the name as it was first
 * written. generation_ changes whenever the set of names may have changed, and a name enumeration
 * compares it with the value it started from before it trusts its place in the table.
 */
#include "vora/values/CValueList.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/uri/IURI.h"
#include "vora/values/CArray.h"
#include "vora/values/boxed.h"

namespace vora {

// The reference to the list keeps the table alive for as long as the enumeration exists.
CValueList::CNameEnum::CNameEnum(P<CValueList> list) : list_(std::move(list)) {
    reset();
}

// After a name is added or removed, node_ may no longer be in the table, so the enumeration ends
// early instead of following it. Replacing the value of an existing name does not end it.
bool CValueList::CNameEnum::hasMoreElements() {
    return node_ && generation_ == list_->generation_;
}

PC<IBase> CValueList::CNameEnum::nextElement() {
    if (!hasMoreElements()) throw CEndOfEnumError(this, nullptr);
    PC<IBase> name(node_->value.name.get());
    advance();
    return name;
}

void CValueList::CNameEnum::reset() {
    generation_ = list_->generation_;
    // advance increments the index before it reads, so -1 leads to bucket 0.
    bucketIndex_ = -1;
    node_ = nullptr;
    advance();
}

// Follows the chain of the current bucket, then looks for the next bucket that is not empty. node_
// stays null when none is left.
void CValueList::CNameEnum::advance() {
    if (node_) node_ = node_->next;
    const Table& table = list_->table_;
    while (!node_ && ++bucketIndex_ < table.bucketCount()) node_ = table.bucket(bucketIndex_);
}

CValueList::CValueList(bool caseSensitive) : caseSensitive_(caseSensitive) {}

String CValueList::makeKey(const String& name) const {
    return caseSensitive_ ? name : name.toLowerCase();
}

// The pointer leads into the table and holds only as long as the entry does; null means the name
// is absent.
CValueList::Entry* CValueList::find(const String& name) const {
    Table::Node* node = table_.find(makeKey(name));
    return node ? &node->value : nullptr;
}

bool CValueList::contains(String name) {
    return find(name) != nullptr;
}

P<IBase> CValueList::get(String name) {
    const Entry* entry = find(name);
    return entry ? entry->value : P<IBase>();
}

// Here and in the numeric getters below, an absent name reaches the converter as a null pointer,
// together with the default.
bool CValueList::getBool(String name, bool defaultValue) {
    return toBool(get(name).get(), defaultValue);
}

int CValueList::getInt(String name, int defaultValue) {
    return toInt(get(name).get(), defaultValue);
}

std::int64_t CValueList::getInt64(String name, std::int64_t defaultValue) {
    return toInt64(get(name).get(), defaultValue);
}

float CValueList::getFloat(String name, float defaultValue) {
    return toFloat(get(name).get(), defaultValue);
}

double CValueList::getDouble(String name, double defaultValue) {
    return toDouble(get(name).get(), defaultValue);
}

// A stored string that is null counts as absent, so it too gives the default.
String CValueList::getString(String name, const String& defaultValue) {
    const String value = getStringValue(name);
    return value->isNull() ? defaultValue : value;
}

P<IURI> CValueList::getURI(String name, IURI* defaultValue) {
    if (IURI* uri = queryInterface<IURI>(get(name).get())) return uri;
    return defaultValue;
}

P<IValueList> CValueList::getValueList(String name, IValueList* defaultValue) {
    if (IValueList* list = queryInterface<IValueList>(get(name).get())) return list;
    return defaultValue;
}

// Returns a new array, left empty when the name is absent or its value is not an array. Null items
// stay null in their places; an item of another kind throws CCastError.
P<IArray> CValueList::getValueLists(String name) {
    P<IArray> lists = newObject<CArray>(TSimpleArray<P<IBase>>::defaultGrowBy);
    const P<IBase> value = get(name);
    IArray* array = queryInterface<IArray>(value.get());
    if (!array) return lists;
    for (int k = 0; k < array->getCount(); ++k) {
        IBase* item = array->get(k);
        IValueList* list = queryInterface<IValueList>(item);
        if (item && !list) throw CCastError(item, typeid(IValueList));
        lists->add(list);
    }
    return lists;
}

// Returns true when the name is new. In a list that ignores case, setting "Host" and then "HOST"
// returns true, then false, and leaves one entry, named "Host", with the second value.
bool CValueList::set(String name, IBase* value) {
    const String key = makeKey(name);
    if (Table::Node* node = table_.find(key)) {
        node->value.value = value;  // the entry keeps the name it was made with
        return false;
    }
    table_.put(key, Entry{name, P<IBase>(value)});
    // Raised for new names only, so values can be replaced while the names are being enumerated.
    ++generation_;
    return true;
}

// The typed setters box the value in a new object and return what set returns: whether the name
// was new.
bool CValueList::setInt(String name, int value) {
    return set(name, newObject<CInt>(value).get());
}

bool CValueList::setInt64(String name, std::int64_t value) {
    return set(name, newObject<CInt64>(value).get());
}

bool CValueList::setBool(String name, bool value) {
    return set(name, newObject<CBool>(value).get());
}

bool CValueList::setDouble(String name, double value) {
    return set(name, newObject<CDouble>(value).get());
}

bool CValueList::setFloat(String name, float value) {
    return set(name, newObject<CFloat>(value).get());
}

// Stores a copy of the array, so later additions to the caller's array do not show here. The value
// lists inside are shared, and an item that is not one is stored as null.
bool CValueList::setValueLists(String name, const P<IArray>& lists) {
    const P<IArray> copy = newObject<CArray>(TSimpleArray<P<IBase>>::defaultGrowBy);
    // A plain cast: the items are taken as they are, without following redirects.
    for (int k = 0; k < lists->getCount(); ++k) copy->add(dynamic_cast<IValueList*>(lists->get(k)));
    return set(name, copy.get());
}

// Removing an absent name leaves the generation alone, so running enumerations go on.
bool CValueList::remove(String name) {
    if (!table_.remove(makeKey(name))) return false;
    ++generation_;
    return true;
}

void CValueList::clear() {
    table_.clear();
    ++generation_;
}

P<IConstEnum> CValueList::getNames() {
    return newObject<CNameEnum>(P<CValueList>(this));
}

// A shallow copy: the new list has its own table but shares the value objects.
P<IValueList> CValueList::clone() {
    P<CValueList> copy = newObject<CValueList>(caseSensitive_);
    copy->assign(this);
    return copy;
}

IValueList* CValueList::assign(IValueList* other) {
    // Everything is read from the other list before this one is cleared, so assigning a list to
    // itself keeps its entries.
    std::vector<std::pair<String, P<IBase>>> entries;
    for (const P<IConstEnum> names = other->getNames(); names->hasMoreElements();) {
        const PC<IBase> element = names->nextElement();
        const String name(queryInterface<IString>(const_cast<IBase*>(element.get())));
        entries.emplace_back(name, other->get(name));
    }
    const bool caseSensitive = other->isCaseSensitive();
    clear();
    // Must come between clear and the first set: makeKey depends on this flag, and keys made under
    // the old rule would not be found under the new one.
    caseSensitive_ = caseSensitive;
    for (const auto& [name, value] : entries) set(name, value.get());
    return this;
}

String CValueList::getStringValue(const String& name) {
    return String(queryInterface<IString>(get(name).get()));
}

}  // namespace vora
