// Every accessor of the library's services, asked once: each answers the Windows class that its
// creator makes, and the same object on every later request.

#include <gtest/gtest.h>

#include <functional>
#include <typeindex>
#include <typeinfo>

#include "vora/core/IMutex.h"
#include "vora/files/CFileSystemManager.h"
#include "vora/log/CLogManager.h"
#include "vora/stores/CValueStoreManager.h"
#include "vora/streams/CStreamManager.h"
#include "vora/system/ISignal.h"
#include "vora/system/ISimpleThreadLocalStorage.h"
#include "vora/system/ITimeManager.h"
#include "vora/text/CStringLocalizer.h"
#include "vora/values/CMersenneTwisterRandomNumberGenerator.h"
#include "vora/win32/base/CMutexFactory.h"
#include "vora/win32/base/CSignalFactory.h"
#include "vora/win32/base/CSimpleThreadLocalStorage.h"
#include "vora/win32/system/CFileTypesManager.h"
#include "vora/win32/system/CIconFactory.h"
#include "vora/win32/system/CPathes.h"
#include "vora/win32/system/CSystem.h"
#include "vora/win32/system/CTimeManager.h"
#include "vora/win32/threading/CThreadManager.h"

namespace vora::win32 {
namespace {

struct Binding {
    const char* accessor;
    std::function<const IBase*()> get;
    std::type_index made;
};

/// The object an accessor answers, seen as the IBase it is, so that typeid finds its class.
template <class T>
std::function<const IBase*()> objectOf(const P<T>& (*accessor)()) {
    return [accessor]() -> const IBase* { return accessor().get(); };
}

TEST(ServiceBindings, EveryAccessorAnswersTheObjectItsCreatorMakesAndKeepsIt) {
    const Binding bindings[] = {
        {"ISystem", objectOf(&ISystem::get), typeid(CSystem)},
        {"IFileSystemManager", objectOf(&IFileSystemManager::get), typeid(CFileSystemManager)},
        {"IStreamManager", objectOf(&IStreamManager::get), typeid(CStreamManager)},
        {"IValueStoreManager", objectOf(&IValueStoreManager::get), typeid(CValueStoreManager)},
        {"ILogManager", objectOf(&ILogManager::get), typeid(CLogManager)},
        {"IStringLocalizer", objectOf(&IStringLocalizer::get), typeid(CStringLocalizer)},
        {"IPathes", objectOf(&IPathes::get), typeid(CPathes)},
        {"ITimeManager", objectOf(&ITimeManager::get), typeid(CTimeManager)},
        {"IThreadManager", objectOf(&IThreadManager::get), typeid(CThreadManager)},
        {"ISignalFactory", objectOf(&ISignalFactory::get), typeid(CSignalFactory)},
        {"ISimpleThreadLocalStorageFactory", objectOf(&ISimpleThreadLocalStorageFactory::get),
         typeid(CSimpleThreadLocalStorageFactory)},
        {"IFileTypesManager", objectOf(&IFileTypesManager::get), typeid(CFileTypesManager)},
        {"IIconFactory", objectOf(&IIconFactory::get), typeid(CIconFactory)},
        {"CMersenneTwisterRandomNumberGenerator",
         [] { return static_cast<const IBase*>(CMersenneTwisterRandomNumberGenerator::get()); },
         typeid(CMersenneTwisterRandomNumberGenerator)},
        {"IMutexFactory", [] { return static_cast<const IBase*>(&IMutexFactory::get()); },
         typeid(CMutexFactory)},
    };
    for (const Binding& binding : bindings) {
        const IBase* first = binding.get();
        ASSERT_NE(first, nullptr) << binding.accessor;
        EXPECT_EQ(std::type_index(typeid(*first)), binding.made) << binding.accessor;
        EXPECT_EQ(binding.get(), first) << binding.accessor << ": made once, then kept";
    }
}

}  // namespace
}  // namespace vora::win32
