#pragma once

#include <string>
#include <typeinfo>

namespace vora {

/// The name of a type as messages show it: the word "class", a blank and the qualified name, for
/// example "class vora::CObject", whatever the compiler's own spelling of type information is.
std::string typeName(const std::type_info& type);

}  // namespace vora
