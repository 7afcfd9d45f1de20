#pragma once

#include <string>
#include <string_view>

#include "vora/core/P.h"
#include "vora/uri/IURI.h"
#include "vora/values/IVariant.h"

// Fixtures of the JSON tests: a readable form of variant trees, and files in the current folder.
namespace vora::test {

/// A tree as text that tells the kinds apart without the printer: integers as digits, doubles with
/// 17 significant digits and a "d" (2.5d, infd), strings in quotes as UTF-8 with nothing escaped,
/// objects as {key:value,...} and arrays as [...]; "-" for no value at all.
std::string shape(const IVariant* value);
std::string shape(const P<IVariant>& value);

/// The parse of UTF-8 text.
P<IVariant> parseUtf8(std::string_view text);

/// A file name of the current folder that no other test uses; the file is not made, and is
/// deleted by the destructor when it is there.
class JsonFile {
public:
    explicit JsonFile(std::string_view stem, std::string_view extension = ".json");
    ~JsonFile();
    JsonFile(const JsonFile&) = delete;
    JsonFile& operator=(const JsonFile&) = delete;

    /// The "file" URI of the full path.
    P<IURI> uri() const;
    void write(std::string_view bytes) const;
    std::string read() const;
    bool exists() const;
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

}  // namespace vora::test
