#pragma once

#include <cstdint>

namespace vora {

class IString;

/// A set of code points given as 8-bit (Latin-1), 16-bit (UTF-16) or 32-bit (UTF-32) units. A
/// length of -1 means up to the first 0 unit; the first operation that reads the record counts the
/// units and writes the count back, so such a record belongs to one call at a time.
template <class Unit>
struct CharArrayArg {
    const Unit* units = nullptr;
    int length = -1;
};

using WCharArrayArg = CharArrayArg<wchar_t>;
using Latin1CharArrayArg = CharArrayArg<char>;
using UTF32CharArrayArg = CharArrayArg<std::uint32_t>;

/// A list of alternative texts: wide (UTF-16), narrow (Latin-1) or strings. A count of -1 means up
/// to the first null item, counted and written back on first use like CharArrayArg's length.
template <class Item>
struct StringListArg {
    const Item* items = nullptr;
    int count = -1;
};

using WCharStringListArg = StringListArg<const wchar_t*>;
using Latin1StringListArg = StringListArg<const char*>;
using IStringListArg = StringListArg<IString*>;

}  // namespace vora
