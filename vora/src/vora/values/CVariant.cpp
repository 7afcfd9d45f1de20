#include "vora/values/CVariant.h"

#include <charconv>
#include <optional>
#include <string>

#include "vora/core/queryInterface.h"
#include "vora/text/CCharCursor.h"
#include "vora/text/ICharEncoding.h"
#include "vora/text/stringConv.h"
#include "vora/values/CArray.h"
#include "vora/values/CVariantArray.h"
#include "vora/values/CVariantMap.h"

namespace vora {
namespace {

/// Gathers the text of a list or a dictionary in one buffer, so that a large tree is shown in
/// linear time rather than by one new string per piece.
class TextBuilder {
public:
    TextBuilder& operator<<(const String& piece) {
        const String wide = toWCharString(piece);
        text_.append(static_cast<const wchar_t*>(wide->getData()),
                     static_cast<std::size_t>(wide->getByteLength()) / sizeof(wchar_t));
        return *this;
    }
    TextBuilder& operator<<(const wchar_t* piece) {
        text_.append(piece);
        return *this;
    }
    String str() const { return stringFromWChar(text_.c_str(), static_cast<int>(text_.size())); }

private:
    std::wstring text_;
};

String textOf(const IVariant* value) {
    return value ? value->toValueString() : String("null");
}

P<IVariant> cloneOf(const IVariant* value) {
    return value ? value->clone() : P<IVariant>();
}

}  // namespace

String CVariantBoolean::toValueString() const {
    return get() ? String("true") : String("false");
}

String CVariantDouble::toValueString() const {
    return doubleToString(get());
}

String CVariantInt64::toValueString() const {
    return int64ToString(get());
}

String CVariantInt32::toValueString() const {
    return int64ToString(get());
}

String CVariantUInt64::toValueString() const {
    char digits[24] = {};
    std::to_chars(digits, digits + sizeof digits - 1, get());
    return String(static_cast<const char*>(digits));
}

String CVariantNull::toValueString() const {
    return String("null");
}

String CVariantArray::toValueString() const {
    TextBuilder text;
    for (int k = 0; k < getCount(); ++k) {
        if (k > 0) text << L", ";
        text << textOf(values_[static_cast<std::size_t>(k)].get());
    }
    return text.str();
}

P<IVariant> CVariantArray::clone() const {
    const P<CVariantArray> copy = newObject<CVariantArray>();
    for (const P<IVariant>& item : values_) copy->add(cloneOf(item.get()).get());
    return copy;
}

namespace {

bool isSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xE000;
}
bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

/// A key's code points as the map orders them: as the string decodes them, except that in UTF-16
/// text a surrogate unit outside a pair is read as the code point of its value instead of being
/// passed over. So two UTF-16 keys are the same key exactly when their units are the same, and a
/// key with such a unit, as JSON text may write it, stays apart from the key without it.
class KeyReader {
public:
    explicit KeyReader(const IString& key) {
        if (key.hasEncoding(utf16EncodingId)) {
            units_ = static_cast<const char16_t*>(key.getData());
            count_ = static_cast<std::size_t>(key.getByteLength()) / 2;
        } else {
            cursor_.emplace(key);
        }
    }

    /// The next code point; false at the end of the key.
    bool next(CodePoint& codePoint) {
        if (cursor_) {
            if (!cursor_->next()) return false;
            codePoint = cursor_->current();
            return true;
        }
        if (at_ >= count_) return false;
        const char16_t unit = units_[at_++];
        codePoint = unit;
        if (isHighSurrogate(unit) && at_ < count_ && isLowSurrogate(units_[at_]))
            codePoint = 0x10000 + ((unit & 0x3FFu) << 10) + (units_[at_++] & 0x3FFu);
        return true;
    }

private:
    const char16_t* units_ = nullptr;
    std::size_t count_ = 0;
    std::size_t at_ = 0;
    std::optional<CCharCursor> cursor_;
};

bool keyBefore(const IString& a, const IString& b) {
    KeyReader x(a);
    KeyReader y(b);
    for (;;) {
        CodePoint p = 0;
        CodePoint q = 0;
        const bool more = x.next(p);
        if (!y.next(q)) return false;
        if (!more) return true;
        if (p != q) return p < q;
    }
}

/// keyBefore for two UTF-16 keys, on their units in place while those order as their code points
/// do: up to a first difference that no surrogate takes part in.
bool utf16KeyBefore(const IString& a, const IString& b) {
    const auto* x = static_cast<const char16_t*>(a.getData());
    const auto* y = static_cast<const char16_t*>(b.getData());
    const auto m = static_cast<std::size_t>(a.getByteLength()) / 2;
    const auto n = static_cast<std::size_t>(b.getByteLength()) / 2;
    const std::size_t common = m < n ? m : n;
    for (std::size_t k = 0; k < common; ++k) {
        if (x[k] == y[k]) continue;
        if (isSurrogate(x[k]) || isSurrogate(y[k]) || (k > 0 && isHighSurrogate(x[k - 1])))
            return keyBefore(a, b);
        return x[k] < y[k];
    }
    // A key's units that begin another's are its first code points but perhaps the last, which
    // is then a lone high surrogate, below the pair that the longer key has there.
    return m < n;
}

}  // namespace

bool CVariantMap::KeyOrder::operator()(const P<IString>& a, const P<IString>& b) const {
    // Keys are mostly UTF-16 (the JSON parser makes them so): their units are compared in place.
    if (a->hasEncoding(utf16EncodingId) && b->hasEncoding(utf16EncodingId)) return utf16KeyBefore(*a, *b);
    return keyBefore(*a, *b);
}

CVariantMap::CVariantMap(const CVariantMap& other) {
    for (const auto& [key, value] : other.entries_)
        entries_.emplace_hint(entries_.end(), key, cloneOf(value.get()));
}

P<IVariant> CVariantMap::get(const String& key) const {
    const auto entry = entries_.find(key.getP());
    return entry == entries_.end() ? P<IVariant>() : entry->second;
}

bool CVariantMap::contains(const String& key) const {
    return entries_.find(key.getP()) != entries_.end();
}

bool CVariantMap::getBool(const String& key, bool defaultValue) const {
    const auto* value = queryInterface<CVariantBoolean>(get(key).get());
    return value ? value->get() : defaultValue;
}

double CVariantMap::getDouble(const String& key, double defaultValue) const {
    const auto* value = queryInterface<CVariantDouble>(get(key).get());
    return value ? value->get() : defaultValue;
}

std::int64_t CVariantMap::getInt64(const String& key, std::int64_t defaultValue) const {
    const auto* value = queryInterface<CVariantInt64>(get(key).get());
    return value ? value->get() : defaultValue;
}

String CVariantMap::getString(const String& key, const String& defaultValue) const {
    const auto* value = queryInterface<CVariantString>(get(key).get());
    return value ? value->get() : defaultValue;
}

P<CVariantMap> CVariantMap::getMap(const String& key, const P<CVariantMap>& defaultValue) const {
    CVariantMap* value = queryInterface<CVariantMap>(get(key).get());
    return value ? P<CVariantMap>(value) : defaultValue;
}

void CVariantMap::set(const String& key, IVariant* value) {
    // P's assignment takes the new reference before it drops the old one, so storing a value
    // again under its own key is safe.
    const auto [entry, isNew] = entries_.try_emplace(key.getP(), value);
    if (!isNew) entry->second = value;
}

void CVariantMap::setString(const String& key, const String& value) {
    set(key, newObject<CVariantString>(value).get());
}

void CVariantMap::setBool(const String& key, bool value) {
    set(key, newObject<CVariantBoolean>(value).get());
}

void CVariantMap::setDouble(const String& key, double value) {
    set(key, newObject<CVariantDouble>(value).get());
}

void CVariantMap::setInt64(const String& key, std::int64_t value) {
    set(key, newObject<CVariantInt64>(value).get());
}

int CVariantMap::remove(const String& key) {
    return static_cast<int>(entries_.erase(key.getP()));
}

P<IArray> CVariantMap::getKeys() const {
    const P<IArray> keys = newObject<CArray>(10);
    for (const auto& entry : entries_) keys->add(entry.first.get());
    return keys;
}

String CVariantMap::toValueString() const {
    TextBuilder text;
    for (const auto& [key, value] : entries_)
        text << L"Key: " << String(key) << L"\nValue: " << textOf(value.get()) << L"\n";
    return text.str();
}

P<IVariant> CVariantMap::clone() const {
    return newObject<CVariantMap>(*this);
}

}  // namespace vora
