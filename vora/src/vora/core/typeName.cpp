// The one place that knows how this compiler spells type information.

#include "vora/core/typeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace vora {

std::string typeName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return std::string("class ") + (status == 0 && demangled ? demangled.get() : type.name());
}

}  // namespace vora
