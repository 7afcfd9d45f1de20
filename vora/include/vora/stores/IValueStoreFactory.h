#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/stores/IValueStore.h"
#include "vora/uri/IURI.h"

namespace vora {

/// Makes value stores for the URIs it serves.
class IValueStoreFactory : public virtual IBase {
public:
    /// A new store for the URI, which is borrowed, or null when this factory does not serve it. A
    /// store that cannot read its location throws from here.
    virtual P<IValueStore> createValueStore(IURI* uri, int accessFlags) = 0;
};

/// The process-wide way to a value store by URI: it asks the factories registered with it, in
/// registration order, until one serves the URI; null when none does. Any thread; stores are made
/// one at a time.
class IValueStoreManager : public virtual IValueStoreFactory {
public:
    /// Appends the factory; the same factory may be registered twice and is then asked twice.
    virtual void registerFactory(IValueStoreFactory* factory) = 0;
    /// Removes the first registration of that very object; nothing when there is none.
    virtual void unregisterFactory(IValueStoreFactory* factory) = 0;

    /// The process-wide manager, made on the first request with the registry, XML and JSON
    /// factories in this order.
    static const P<IValueStoreManager>& get();
};

}  // namespace vora
