#include "vora/text/String.h"

#include "vora/text/StringClasses.h"

namespace vora {

namespace {

/// A null result of an operation becomes the null UTF-8 string.
P<IString> orNull(P<IString>&& string) {
    return string ? std::move(string) : nullUTF8String();
}

}  // namespace

String::String() : string_(emptyString()) {}
String::String(NullStringTag) : string_(nullUTF8String()) {}
String::String(const P<IString>& string) : string_(string ? string : nullUTF8String()) {}
String::String(P<IString>&& string) : string_(orNull(std::move(string))) {}
String::String(const IString* string)
    : string_(string ? P<IString>(const_cast<IString*>(string)) : nullUTF8String()) {}

P<IString> String::borrowCP(const char* literal) {
    return newObject<CCPString>(literal, -1, -1, CString::borrowStorage);
}

P<IString> String::borrowWide(const wchar_t* literal) {
    return newObject<CWCharString>(literal, -1, -1, CString::borrowStorage);
}

P<IString> String::copyCP(const char* text) {
    return text ? newObject<CCPString>(text, -1, -1, CString::copyStorage) : nullCPString();
}

P<IString> String::copyWide(const wchar_t* text) {
    return text ? newObject<CWCharString>(text, -1, -1, CString::copyStorage) : nullWCharString();
}

P<IString> String::copyUTF32(const unsigned int* text) {
    return text ? newObject<CUTF32String>(reinterpret_cast<const std::uint32_t*>(text), -1,
                                          CString::copyStorage)
                : nullUTF32String();
}

String String::operator+(const String& other) const {
    return string_->append(other.get());
}
String String::operator+(const wchar_t* other) const {
    return string_->append(other);
}
String String::operator+(const char* other) const {
    return string_->append(other);
}

String& String::operator+=(const String& other) {
    return *this = *this + other;
}
String& String::operator+=(const wchar_t* other) {
    return *this = *this + other;
}
String& String::operator+=(const char* other) {
    return *this = *this + other;
}

String String::slice(StringPosition from, StringPosition to) const {
    return string_->slice(from, to);
}
String String::slice(int fromIndex, int toIndex) const {
    return string_->slice(fromIndex, toIndex);
}
String String::toNullTerminated() const {
    return string_->toNullTerminated();
}
String String::replace(const String& from, const String& to) const {
    return string_->replace(from.get(), to.get());
}
String String::replace(const char* from, const char* to) const {
    return string_->replace(from, to);
}
String String::toLowerCase() const {
    return string_->toLowerCase();
}

String operator+(const wchar_t* left, const String& right) {
    return right->prepend(left);
}
String operator+(const char* left, const String& right) {
    return right->prepend(left);
}

}  // namespace vora
