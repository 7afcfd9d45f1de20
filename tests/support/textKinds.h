#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/textSupport.h"
#include "vora/text/CCharCursor.h"
#include "vora/text/StringArgs.h"

// Runs a check once for each argument kind of the string operations, so that one table covers the
// wide, Latin-1 and string forms of an operation. The texts are UTF-8 and must fit in Latin-1;
// a generic lambda lets overload resolution pick the operation of each kind.
namespace vora::test {

/// f(const wchar_t*), f(const char*) (Latin-1) and f(const IString*), all over the same text.
template <class F>
void forEachTextKind(const char* utf8Text, F&& f) {
    const String wide = inEncoding(utf16EncodingId, utf8Text);
    const String latin1 = inEncoding(latin1EncodingId, utf8Text);
    const String string = utf8(utf8Text);
    {
        SCOPED_TRACE("argument as wide text");
        f(static_cast<const wchar_t*>(wide->getData()));
    }
    {
        SCOPED_TRACE("argument as Latin-1 text");
        f(static_cast<const char*>(latin1->getData()));
    }
    {
        SCOPED_TRACE("argument as a string");
        f(string.get());
    }
}

/// f with a wide, a Latin-1 and a string list of the items, each with count -1 (null-terminated).
template <class F>
void forEachListKind(const std::vector<const char*>& items, F&& f) {
    std::vector<String> wide, latin1, strings;
    std::vector<const wchar_t*> wideItems;
    std::vector<const char*> latin1Items;
    std::vector<IString*> stringItems;
    for (const char* item : items) {
        wide.push_back(inEncoding(utf16EncodingId, item));
        latin1.push_back(inEncoding(latin1EncodingId, item));
        strings.push_back(utf8(item));
        wideItems.push_back(static_cast<const wchar_t*>(wide.back()->getData()));
        latin1Items.push_back(static_cast<const char*>(latin1.back()->getData()));
        stringItems.push_back(const_cast<IString*>(strings.back().get()));
    }
    wideItems.push_back(nullptr);
    latin1Items.push_back(nullptr);
    stringItems.push_back(nullptr);
    WCharStringListArg wideList{wideItems.data(), -1};
    Latin1StringListArg latin1List{latin1Items.data(), -1};
    IStringListArg stringList{stringItems.data(), -1};
    {
        SCOPED_TRACE("list of wide texts");
        f(wideList);
    }
    {
        SCOPED_TRACE("list of Latin-1 texts");
        f(latin1List);
    }
    {
        SCOPED_TRACE("list of strings");
        f(stringList);
    }
}

/// f with a wide, a Latin-1 and a 32-bit set of the text's code points, each with length -1.
template <class F>
void forEachSetKind(const char* utf8Members, F&& f) {
    const String wide = inEncoding(utf16EncodingId, utf8Members);
    const String latin1 = inEncoding(latin1EncodingId, utf8Members);
    std::vector<std::uint32_t> units;
    const String text = utf8(utf8Members);
    CCharCursor members(*text);
    while (members.next()) units.push_back(members.current());
    units.push_back(0);
    WCharArrayArg wideSet{static_cast<const wchar_t*>(wide->getData()), -1};
    Latin1CharArrayArg latin1Set{static_cast<const char*>(latin1->getData()), -1};
    UTF32CharArrayArg utf32Set{units.data(), -1};
    {
        SCOPED_TRACE("set of wide characters");
        f(wideSet);
    }
    {
        SCOPED_TRACE("set of Latin-1 characters");
        f(latin1Set);
    }
    {
        SCOPED_TRACE("set of 32-bit code points");
        f(utf32Set);
    }
}

}  // namespace vora::test
