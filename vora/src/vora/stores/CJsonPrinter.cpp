#include "vora/stores/CJsonPrinter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "jsonEscapes.h"
#include "vora/core/queryInterface.h"
#include "vora/text/CCharCursor.h"
#include "vora/text/ICharEncoding.h"
#include "vora/text/stringConv.h"
#include "vora/values/CVariant.h"
#include "vora/values/CVariantArray.h"
#include "vora/values/CVariantMap.h"

namespace vora {

namespace {

/// Whether the unit at k is a surrogate that is not one half of a pair.
bool isLoneSurrogate(const wchar_t* units, std::size_t count, std::size_t k) {
    const auto isHigh = [](wchar_t u) { return u >= 0xD800 && u < 0xDC00; };
    const auto isLow = [](wchar_t u) { return u >= 0xDC00 && u < 0xE000; };
    if (isHigh(units[k])) return k + 1 >= count || !isLow(units[k + 1]);
    if (isLow(units[k])) return k == 0 || !isHigh(units[k - 1]);
    return false;
}

/// Appends the UTF-16 form of a code point; a surrogate code point is appended as its own unit.
void appendUTF16(std::wstring& out, CodePoint c) {
    if (c < 0x10000) {
        out += static_cast<wchar_t>(c);
    } else if (c <= 0x10FFFF) {
        out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

template <class Number>
void appendNumber(std::wstring& out, Number value) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

/// The class of a variant among those the printer knows, by the first cast that the value takes.
enum class Kind { map, array, string, int32, int64, uint64, boolean, floating, null };

/// A variant with its kind and the object of that class.
struct Typed {
    Kind kind;
    const void* object;

    template <class T>
    const T& as() const {
        return *static_cast<const T*>(object);
    }
};

template <class T>
Typed exactly(Kind kind, const IVariant* value) {
    // The dynamic type is T itself, so the complete object is a T: no search through the bases.
    return {kind, static_cast<const T*>(dynamic_cast<const void*>(value))};
}

template <class T>
Typed cast(Kind kind, const IVariant* value) {
    return {kind, queryInterface<T>(const_cast<IVariant*>(value))};
}

Typed typedOf(const IVariant* value) {
    if (!value) return {Kind::null, nullptr};
    // The variant classes are final, so their type says it at once; anything else is cast.
    const std::type_info& type = typeid(*value);
    // The same type_info object first, which is what a variant of this module has; the comparison
    // by name, which calls out and compares texts, only for variants made elsewhere.
    for (const bool byName : {false, true}) {
        const auto is = [&](const std::type_info& known) { return byName ? type == known : &type == &known; };
        if (is(typeid(CVariantString))) return exactly<CVariantString>(Kind::string, value);
        if (is(typeid(CVariantInt64))) return exactly<CVariantInt64>(Kind::int64, value);
        if (is(typeid(CVariantMap))) return exactly<CVariantMap>(Kind::map, value);
        if (is(typeid(CVariantArray))) return exactly<CVariantArray>(Kind::array, value);
        if (is(typeid(CVariantDouble))) return exactly<CVariantDouble>(Kind::floating, value);
        if (is(typeid(CVariantBoolean))) return exactly<CVariantBoolean>(Kind::boolean, value);
    }
    auto* object = const_cast<IVariant*>(value);
    if (queryInterface<CVariantMap>(object)) return cast<CVariantMap>(Kind::map, value);
    if (queryInterface<CVariantArray>(object)) return cast<CVariantArray>(Kind::array, value);
    if (queryInterface<CVariantString>(object)) return cast<CVariantString>(Kind::string, value);
    if (queryInterface<CVariantInt32>(object)) return cast<CVariantInt32>(Kind::int32, value);
    if (queryInterface<CVariantInt64>(object)) return cast<CVariantInt64>(Kind::int64, value);
    if (queryInterface<CVariantUInt64>(object)) return cast<CVariantUInt64>(Kind::uint64, value);
    if (queryInterface<CVariantBoolean>(object)) return cast<CVariantBoolean>(Kind::boolean, value);
    if (queryInterface<CVariantDouble>(object)) return cast<CVariantDouble>(Kind::floating, value);
    return {Kind::null, nullptr};
}

}  // namespace

String CJsonPrinter::print(const IVariant* value) {
    out_.clear();
    depth_ = 0;
    printValue(value);
    return stringFromWChar(out_.data(), static_cast<int>(out_.size()));
}

void CJsonPrinter::printValue(const IVariant* value) {
    const Typed typed = typedOf(value);
    switch (typed.kind) {
        case Kind::map:
            return printObject(typed.as<CVariantMap>());
        case Kind::array:
            return printArray(typed.as<CVariantArray>());
        case Kind::string:
            out_ += L'"';
            escape(*typed.as<CVariantString>().get().get());
            out_ += L'"';
            return;
        case Kind::int32:
            return appendNumber(out_, typed.as<CVariantInt32>().get());
        case Kind::int64:
            return appendNumber(out_, typed.as<CVariantInt64>().get());
        case Kind::uint64:
            // The same 64 bits read as signed: the parser keeps every 64-bit integer whole, while a
            // number above that range would come back as a double.
            return appendNumber(out_, static_cast<std::int64_t>(typed.as<CVariantUInt64>().get()));
        case Kind::boolean:
            out_ += typed.as<CVariantBoolean>().get() ? L"true" : L"false";
            return;
        case Kind::floating: {
            const double number = typed.as<CVariantDouble>().get();
            if (std::isfinite(number))
                appendNumber(out_, number);
            else
                out_ += L"null";
            return;
        }
        case Kind::null:
            out_ += L"null";
            return;
    }
}

void CJsonPrinter::newLine() {
    out_ += L'\n';
    out_.append(static_cast<std::size_t>(depth_), L'\t');
}

void CJsonPrinter::printObject(const CVariantMap& map) {
    out_ += L'{';
    ++depth_;
    if (pretty_) out_ += L'\n';
    bool first = true;
    map.forEach([&](const IString* key, const IVariant* value) {
        if (!first) out_ += L',';
        if (pretty_) {
            if (!first) out_ += L'\n';
            out_.append(static_cast<std::size_t>(depth_), L'\t');
        }
        first = false;
        out_ += L'"';
        escape(*key);
        out_ += pretty_ ? L"\": " : L"\":";
        printValue(value);
    });
    --depth_;
    if (pretty_) newLine();
    out_ += L'}';
}

void CJsonPrinter::printArray(const CVariantArray& list) {
    out_ += L'[';
    ++depth_;
    if (pretty_) out_ += L'\n';
    const int count = list.getCount();
    for (int k = 0; k < count; ++k) {
        if (k > 0) out_ += L',';
        if (pretty_) {
            if (k > 0) out_ += L'\n';
            out_.append(static_cast<std::size_t>(depth_), L'\t');
        }
        printValue(list.get(k).get());
    }
    --depth_;
    if (pretty_) newLine();
    out_ += L']';
}

void CJsonPrinter::escape(const IString& text) {
    // The units of a UTF-16 string are read where they are; only other strings are converted (a
    // terminator is not needed, and making one would copy the string). A surrogate code point of
    // other text (UTF-8 ED A0 80, a UTF-32 unit) has no UTF-16 form and a conversion would drop it;
    // it becomes the unit of its value, so that it is escaped below like a UTF-16 one.
    std::wstring converted;
    const wchar_t* units = static_cast<const wchar_t*>(text.getData());
    auto count = static_cast<std::size_t>(text.getByteLength()) / sizeof(wchar_t);
    if (!text.hasEncoding(utf16EncodingId)) {
        for (CCharCursor cursor(text); cursor.next();) appendUTF16(converted, cursor.current());
        units = converted.data();
        count = converted.size();
    }
    std::size_t plain = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const wchar_t c = units[k];
        // A surrogate outside a pair is written as its escape: as a unit of the file's text it would
        // not survive the file's encoding, and the key or value would come back without it.
        if (c >= 0x20 && c != L'"' && c != L'\\' && !isLoneSurrogate(units, count, k)) continue;
        out_.append(units + plain, k - plain);
        plain = k + 1;
        out_ += L'\\';
        if (const wchar_t letter = json::escapeLetterOf(c)) {
            out_ += letter;
        } else {
            out_ += L'u';
            for (int shift = 12; shift >= 0; shift -= 4) out_ += L"0123456789abcdef"[(c >> shift) & 0xF];
        }
    }
    out_.append(units + plain, count - plain);
}

}  // namespace vora
