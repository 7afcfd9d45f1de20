/*
 * Copies the current locale's name before switching, because a later setlocale call may overwrite
 * the string it points to.
 */
#include "support/localeSupport.h"

#include <clocale>

namespace vora::test {

ScopedLocale::ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
    active_ = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedLocale::~ScopedLocale() {
    if (active_) std::setlocale(LC_ALL, previous_.c_str());
}

}  // namespace vora::test
