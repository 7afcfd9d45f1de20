#pragma once

#include "vora/core/CObject.h"
#include "vora/stores/IValueStoreFactory.h"

namespace vora {

/// The value-store factory of XML files: it serves "file" URIs whose extension is ".xml", letter
/// case aside, with a CXmlValueStore over a copy of the URI. A missing file still gets a store, which
/// writes the file on its first change; a file that does not parse throws from here. No state: any
/// thread may call it.
class CXmlValueStoreFactory final : public CObject, public virtual IValueStoreFactory {
public:
    P<IValueStore> createValueStore(IURI* uri, int accessFlags) override;
};

}  // namespace vora
