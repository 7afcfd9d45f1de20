// The one place that knows how this compiler spells type information.

#include "vora/core/typeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace vora {

namespace {

/// Marks the qualified names among template arguments as classes too, as the messages spell them:
/// "vora::TNullString<unsigned char, class vora::CUTF8String>".
std::string markClassArguments(const std::string& name) {
    std::string out;
    out.reserve(name.size() + 16);
    for (std::size_t k = 0; k < name.size(); ++k) {
        out += name[k];
        const bool argumentStarts = name[k] == '<' || (name[k] == ' ' && k > 0 && name[k - 1] == ',');
        if (!argumentStarts) continue;
        const std::size_t end = name.find_first_of(",<>", k + 1);
        const std::string argument =
            name.substr(k + 1, end == std::string::npos ? std::string::npos : end - k - 1);
        if (argument.find("::") != std::string::npos && argument.find(' ') == std::string::npos)
            out += "class ";
    }
    return out;
}

}  // namespace

std::string typeName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return "class " +
           (status == 0 && demangled ? markClassArguments(demangled.get()) : std::string(type.name()));
}

}  // namespace vora
