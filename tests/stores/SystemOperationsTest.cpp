// The two operations of the system service that the stores call.

#include <gtest/gtest.h>

#include "storeFixtures.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/system/IWin32System.h"

namespace vora {
namespace {

TEST(SystemForStores, FileExistsForFileUris) {
    const test::ScratchStoreFile file("exists", ".xml");
    const P<ISystem>& system = ISystem::get();
    EXPECT_FALSE(system->fileExists(file.uri().get()));
    file.write("x");
    EXPECT_TRUE(system->fileExists(file.uri().get()));
    {
        const win32::UniqueHandle held = file.holdExclusively();
        EXPECT_TRUE(system->fileExists(file.uri().get())) << "a held file still exists";
    }
    EXPECT_FALSE(system->fileExists(file.uri()->getParentURI().get())) << "a folder is no file";

    // Other schemes go to the file-system manager, where no file system serves the registry.
    EXPECT_FALSE(system->fileExists(CURI("registry:HKEY_CURRENT_USER/Software").clone().get()));
}

TEST(SystemForStores, IsWindowsNTAsTheVersionTestSays) {
    auto* system = queryInterface<win32::IWin32System>(ISystem::get().get());
    ASSERT_TRUE(system);
    EXPECT_EQ(system->isWindowsNT(), win32::isWindowsNT());
    EXPECT_TRUE(system->isWindowsNT());
}

}  // namespace
}  // namespace vora
