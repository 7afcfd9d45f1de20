/*
 * Gives the JSON tests a readable text for variant trees, a parser call for UTF-8 text, and files
 * that clean up after themselves. The tree text is built by recursion over maps and lists. A
 * JsonFile fixes its full path when constructed, and its other methods work on that path until the
 * destructor deletes the file.
 */
#include "jsonSupport.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/textSupport.h"
#include "vora/core/queryInterface.h"
#include "vora/stores/CJsonParser.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/values/CVariant.h"
#include "vora/values/CVariantArray.h"
#include "vora/values/CVariantMap.h"

namespace vora::test {

// The cast is there for queryInterface, which is given a non-const pointer; nothing is changed. A
// null pointer gives "-", which keeps a missing value apart from a JSON null, shown as "null".
std::string shape(const IVariant* value) {
    auto* object = const_cast<IVariant*>(value);
    if (!object) return "-";
    if (const auto* map = queryInterface<CVariantMap>(object)) {
        std::string text = "{";
        const P<IArray> keys = map->getKeys();
        for (int k = 0; k < keys->getCount(); ++k) {
            const String key(queryInterface<IString>(keys->get(k)));
            // Keys have no quotes and strings do, so {"a":[1,"x"]} gives {a:[1,"x"]}.
            text += (k ? "," : "") + toUtf8(key) + ":" + shape(map->get(key).get());
        }
        return text + "}";
    }
    if (const auto* list = queryInterface<CVariantArray>(object)) {
        std::string text = "[";
        for (int k = 0; k < list->getCount(); ++k) text += (k ? "," : "") + shape(list->get(k).get());
        return text + "]";
    }
    if (const auto* text = queryInterface<CVariantString>(object)) return "\"" + toUtf8(text->get()) + "\"";
    if (const auto* number = queryInterface<CVariantInt64>(object)) return std::to_string(number->get());
    if (const auto* number = queryInterface<CVariantDouble>(object)) {
        char digits[40];
        // Seventeen significant digits tell any two doubles apart: 0.1 gives 0.10000000000000001d.
        // The longest result has 24 characters, so the buffer suffices.
        std::snprintf(digits, sizeof digits, "%.17g", number->get());
        return std::string(digits) + "d";
    }
    if (const auto* flag = queryInterface<CVariantBoolean>(object)) return flag->get() ? "true" : "false";
    if (queryInterface<CVariantNull>(object)) return "null";
    return "?";
}

std::string shape(const P<IVariant>& value) {
    return shape(value.get());
}

P<IVariant> parseUtf8(std::string_view text) {
    // The length is passed along because a string_view need not end in a zero.
    return newObject<CJsonParser>()->parse(stringFromUTF8(text.data(), static_cast<int>(text.size())));
}

JsonFile::JsonFile(std::string_view stem, std::string_view extension) {
    static std::atomic<int> counter{0};
    // The counter keeps files with the same stem apart: "a-1.json", then "a-2.json".
    const std::string name = std::string(stem) + "-" + std::to_string(++counter) + std::string(extension);
    path_ = (std::filesystem::current_path() / name).wstring();
}

JsonFile::~JsonFile() {
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal, which matters in a
    // destructor.
    std::filesystem::remove(path_, ignored);
}

P<IURI> JsonFile::uri() const {
    std::wstring text = L"file:///" + path_;
    for (wchar_t& c : text)
        if (c == L'\\') c = L'/';
    return newObject<CURI>(stringFromWChar(text.c_str(), -1));
}

void JsonFile::write(std::string_view bytes) const {
    // Binary mode keeps \n from becoming \r\n, so byte comparisons hold.
    std::ofstream out(std::filesystem::path(path_), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("the test file could not be written");
}

std::string JsonFile::read() const {
    std::ifstream in(std::filesystem::path(path_), std::ios::binary);
    if (!in) throw std::runtime_error("the test file could not be read");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool JsonFile::exists() const {
    return std::filesystem::exists(path_);
}

}  // namespace vora::test
