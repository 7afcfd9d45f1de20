#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/IString.h"

namespace zel2::common {

/// The file extensions a plug-in serves, as it hands them to the host: lower-case, without the
/// dot, in the order they were added.
class IPluginExtensions : public virtual vora::IBase {
public:
    virtual int getCount() = 0;
    /// A new reference to the entry; an index outside 0 to count - 1 is a vora::CInvalidArgError.
    virtual vora::P<vora::IString> getExtension(int index) = 0;
};

}  // namespace zel2::common
