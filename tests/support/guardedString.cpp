#include "support/guardedString.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>

#include "vora/text/CString.h"

namespace vora::test {

namespace {

/// Three pages: no access, the text's page, no access.
constexpr SIZE_T pageCount = 3;

SIZE_T pageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

}  // namespace

GuardedString::GuardedString(const String& source, Guard guard) {
    const SIZE_T page = pageSize();
    const auto size = static_cast<SIZE_T>(source->getByteLength());
    if (size > page) throw std::length_error("a guarded text must fit in one page");
    region_ = VirtualAlloc(nullptr, pageCount * page, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
    if (!region_) throw std::bad_alloc();
    unsigned char* textPage = static_cast<unsigned char*>(region_) + page;
    DWORD previous = 0;
    if (!VirtualProtect(textPage, page, PAGE_READWRITE, &previous)) {
        VirtualFree(region_, 0, MEM_RELEASE);
        throw std::bad_alloc();
    }
    unsigned char* text = guard == guardAfter ? textPage + page - size : textPage;
    std::memcpy(text, source->getData(), size);
    string_ = newCString(text, static_cast<int>(size), -1, false, source->getEncoding().get(),
                         CString::borrowStorage);
}

GuardedString::~GuardedString() {
    string_ = String();  // the string goes before the bytes it borrows
    VirtualFree(region_, 0, MEM_RELEASE);
}

std::vector<StringPosition> wrongPositionsOfThree(int byteLength) {
    return {{1, byteLength + 5},
            {1, -9},
            {2, byteLength},
            {3, 0},
            {4, 1},
            {-5, -5},
            {-1, 2},
            {1000, 1000},
            {2, 1},
            {1, 3},
            {0, 1},
            {3, byteLength - 1}};
}

}  // namespace vora::test
