#include "vora/stores/CJsonPrinter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "jsonEscapes.h"
#include "vora/core/queryInterface.h"
#include "vora/text/stringConv.h"
#include "vora/values/CVariant.h"
#include "vora/values/CVariantArray.h"
#include "vora/values/CVariantMap.h"

namespace vora {

namespace {

template <class Number>
void appendNumber(std::wstring& out, Number value) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

/// The class of a variant among those the printer knows, by the first cast that the value takes.
enum class Kind { map, array, string, int32, int64, uint64, boolean, floating, null };

Kind kindOf(const IVariant* value) {
    if (!value) return Kind::null;
    // The variant classes are final, so their type says it at once; anything else is cast.
    const std::type_info& type = typeid(*value);
    if (type == typeid(CVariantString)) return Kind::string;
    if (type == typeid(CVariantInt64)) return Kind::int64;
    if (type == typeid(CVariantMap)) return Kind::map;
    if (type == typeid(CVariantArray)) return Kind::array;
    if (type == typeid(CVariantDouble)) return Kind::floating;
    if (type == typeid(CVariantBoolean)) return Kind::boolean;
    auto* object = const_cast<IVariant*>(value);
    if (queryInterface<CVariantMap>(object)) return Kind::map;
    if (queryInterface<CVariantArray>(object)) return Kind::array;
    if (queryInterface<CVariantString>(object)) return Kind::string;
    if (queryInterface<CVariantInt32>(object)) return Kind::int32;
    if (queryInterface<CVariantInt64>(object)) return Kind::int64;
    if (queryInterface<CVariantUInt64>(object)) return Kind::uint64;
    if (queryInterface<CVariantBoolean>(object)) return Kind::boolean;
    if (queryInterface<CVariantDouble>(object)) return Kind::floating;
    return Kind::null;
}

template <class T>
const T& as(const IVariant* value) {
    return *queryInterface<T>(const_cast<IVariant*>(value));
}

}  // namespace

String CJsonPrinter::print(const IVariant* value) {
    out_.clear();
    depth_ = 0;
    printValue(value);
    return stringFromWChar(out_.data(), static_cast<int>(out_.size()));
}

void CJsonPrinter::printValue(const IVariant* value) {
    switch (kindOf(value)) {
        case Kind::map:
            return printObject(as<CVariantMap>(value));
        case Kind::array:
            return printArray(as<CVariantArray>(value));
        case Kind::string:
            out_ += L'"';
            escape(as<CVariantString>(value).get());
            out_ += L'"';
            return;
        case Kind::int32:
            return appendNumber(out_, as<CVariantInt32>(value).get());
        case Kind::int64:
            return appendNumber(out_, as<CVariantInt64>(value).get());
        case Kind::uint64:
            // The same 64 bits read as signed: the parser keeps every 64-bit integer whole, while a
            // number above that range would come back as a double.
            return appendNumber(out_, static_cast<std::int64_t>(as<CVariantUInt64>(value).get()));
        case Kind::boolean:
            out_ += as<CVariantBoolean>(value).get() ? L"true" : L"false";
            return;
        case Kind::floating: {
            const double number = as<CVariantDouble>(value).get();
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
    const int count = map.getCount();
    // An empty object needs no key array.
    const P<IArray> keys = count ? map.getKeys() : P<IArray>();
    for (int k = 0; k < count; ++k) {
        if (k > 0) out_ += L',';
        if (pretty_) {
            if (k > 0) out_ += L'\n';
            out_.append(static_cast<std::size_t>(depth_), L'\t');
        }
        const String key(queryInterface<IString>(keys->get(k)));
        out_ += L'"';
        escape(key);
        out_ += pretty_ ? L"\": " : L"\":";
        printValue(map.get(key).get());
    }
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

void CJsonPrinter::escape(const String& text) {
    const String wide = toWCharString(text);
    const auto* units = static_cast<const wchar_t*>(wide->getData());
    const auto count = static_cast<std::size_t>(wide->getByteLength()) / sizeof(wchar_t);
    std::size_t plain = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const wchar_t c = units[k];
        if (c >= 0x20 && c != L'"' && c != L'\\') continue;
        out_.append(units + plain, k - plain);
        plain = k + 1;
        out_ += L'\\';
        if (const wchar_t letter = json::escapeLetterOf(c)) {
            out_ += letter;
        } else {
            out_ += L"u00";
            out_ += L"0123456789abcdef"[c >> 4];
            out_ += L"0123456789abcdef"[c & 0xF];
        }
    }
    out_.append(units + plain, count - plain);
}

}  // namespace vora
