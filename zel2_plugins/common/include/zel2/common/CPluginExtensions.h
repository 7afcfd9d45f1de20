#pragma once

#include <vector>

#include "vora/core/CObject.h"
#include "vora/streams/ISerializable.h"
#include "zel2/common/IPluginExtensions.h"

namespace zel2::common {

/// A growable list of extensions that writes itself to the host's data streams as a count and then
/// each entry, and reads itself back in the same form. One thread at a time.
class CPluginExtensions final : public vora::CObject,
                                public virtual IPluginExtensions,
                                public virtual vora::ISerializable {
public:
    int getCount() override;
    vora::P<vora::IString> getExtension(int index) override;

    /// Appends the lower-case form as a UTF-16 copy of its own; false, with no change, when an
    /// equal entry is already there.
    bool addExtension(const vora::String& extension);

    void serialize(vora::IDataOutStream* out) override;
    /// Appends what it reads after the entries already there, as it comes: neither lower-cased nor
    /// tested for duplicates. A count of 0 or less reads nothing more.
    bool deserialize(vora::IDataInStream* in) override;

private:
    std::vector<vora::P<vora::IString>> entries_;
};

}  // namespace zel2::common
