#pragma once

#include <concepts>
#include <cstddef>

#include "vora/core/P.h"
#include "vora/text/IString.h"

namespace vora {

/// A pointer to one of the given character types, const or not.
template <class T, class Char>
concept PointerTo = std::same_as<T, const Char*> || std::same_as<T, Char*>;

/// A smart pointer to a string class other than IString itself.
template <class T>
concept StringClassPointer = std::convertible_to<T*, IString*> && !std::same_as<T, IString>;

/// Tag that asks String for the null string.
struct NullStringTag {
    explicit NullStringTag() = default;
};
inline constexpr NullStringTag nullStringTag{};

/// The value class through which all text passes: one reference to an immutable IString, never a
/// null pointer. A missing text is the null string, which differs from the empty string though both
/// have length 0.
///
/// Narrow text given here is in the current code page; narrow text given to IString operations is
/// Latin-1. Arrays of const characters are taken to be literals and borrowed without a copy, so
/// they must outlive the string; pointers are copied.
class String {
public:
    /// The shared empty string.
    String();
    /// The null UTF-8 string.
    String(NullStringTag);
    /// The string itself; a null pointer gives the null UTF-8 string.
    String(const P<IString>& string);
    String(P<IString>&& string);
    String(const IString* string);
    template <StringClassPointer T>
    String(const P<T>& string) : String(P<IString>(string)) {}

    /// A borrowed code-page literal.
    template <std::size_t N>
    String(const char (&literal)[N]) : String(borrowCP(literal)) {}
    /// A borrowed UTF-16 literal.
    template <std::size_t N>
    String(const wchar_t (&literal)[N]) : String(borrowWide(literal)) {}
    /// A copy of zero-terminated code-page text; null gives the null code-page string.
    template <PointerTo<char> T>
    String(T text) : String(copyCP(text)) {}
    /// A copy of zero-terminated UTF-16 text; null gives the null wide string.
    template <PointerTo<wchar_t> T>
    String(T text) : String(copyWide(text)) {}
    /// A copy of zero-terminated UTF-32 text; null gives the null UTF-32 string.
    template <PointerTo<unsigned int> T>
    String(T text) : String(copyUTF32(text)) {}

    /// A non-const array is a buffer, not a literal: it is copied.
    template <std::size_t N>
    String(char (&text)[N]) : String(copyCP(text)) {}
    template <std::size_t N>
    String(wchar_t (&text)[N]) : String(copyWide(text)) {}

    // Copying adds a reference; there is no move, since a moved-from String would hold nothing.
    String(const String&) noexcept = default;
    String& operator=(const String&) noexcept = default;
    ~String() = default;

    const IString* operator->() const noexcept { return string_.get(); }
    const IString& operator*() const noexcept { return *string_; }
    const IString* get() const noexcept { return string_.get(); }
    const P<IString>& getP() const noexcept { return string_; }

    String operator+(const String& other) const;
    String operator+(const wchar_t* other) const;
    /// Latin-1 text.
    String operator+(const char* other) const;
    String& operator+=(const String& other);
    String& operator+=(const wchar_t* other);
    /// Latin-1 text.
    String& operator+=(const char* other);

    String slice(StringPosition from, StringPosition to) const;
    String slice(int fromIndex, int toIndex) const;
    String toNullTerminated() const;
    /// Every occurrence of from replaced by to, case-sensitive; the same string when none occurs.
    String replace(const String& from, const String& to) const;
    /// The same with Latin-1 texts.
    String replace(const char* from, const char* to) const;
    String toLowerCase() const;

private:
    static P<IString> borrowCP(const char* literal);
    static P<IString> borrowWide(const wchar_t* literal);
    static P<IString> copyCP(const char* text);
    static P<IString> copyWide(const wchar_t* text);
    static P<IString> copyUTF32(const unsigned int* text);

    P<IString> string_;
};

/// The wide text followed by the string.
String operator+(const wchar_t* left, const String& right);
/// The Latin-1 text followed by the string.
String operator+(const char* left, const String& right);

}  // namespace vora
