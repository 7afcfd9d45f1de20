#pragma once

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"
#include "vora/core/P.h"
#include "vora/stores/IValueStoreFactory.h"
#include "vora/values/TSimpleArray.h"

namespace vora {

/// The library's value-store manager. A request goes to the factories in the order of registration
/// and takes the first store one makes; null when none serves the URI. What a factory or a store's
/// constructor throws ends the request without asking the rest.
///
/// Any thread may call it. Requests are served one at a time under a re-entrant mutex that is held
/// while the factories run, so a store being made may itself open stores through the manager. A
/// request asks the factories registered when it began.
class CValueStoreManager final : public CObject, public virtual IValueStoreManager {
public:
    CValueStoreManager();
    CValueStoreManager(const CValueStoreManager&) = delete;
    CValueStoreManager& operator=(const CValueStoreManager&) = delete;

    P<IValueStore> createValueStore(IURI* uri, int accessFlags) override;
    void registerFactory(IValueStoreFactory* factory) override;
    void unregisterFactory(IValueStoreFactory* factory) override;

private:
    static constexpr int growBy = 10;

    P<IMutex> mutex_;
    P<TCleaningSimpleArray<P<IValueStoreFactory>>> factories_;
};

}  // namespace vora
