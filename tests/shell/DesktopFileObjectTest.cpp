/*
 * Checks the file object that stands for the shell's desktop: what it reports as a root folder,
 * that its setters throw, and that it has a system icon. Each test makes its own object, so no
 * state passes from one to the next.
 */
#include "vora/win32/shell/CDesktopFileObject.h"

#include <gtest/gtest.h>

#include "shellFixtures.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/text/IString.h"
#include "vora/uri/IURI.h"

namespace vora::win32 {
namespace {

using vora::test::toUtf8;

TEST(DesktopFileObject, IsTheRootFolderOfTheShell) {
    const P<CDesktopFileObject> desktop = newObject<CDesktopFileObject>();
    EXPECT_EQ(test::textOf(desktop->getURI()), "shellid:/");
    EXPECT_EQ(desktop->getType(), IFileObject::typeFolder);
    EXPECT_TRUE(desktop->isFolder());
    EXPECT_FALSE(desktop->isFile());
    EXPECT_FALSE(desktop->getName()->isEmpty());
    EXPECT_TRUE(desktop->hasSubFolders());  // Computer, at least
    EXPECT_EQ(desktop->getAttributes(), 0);
    // The desktop has no size or times of its own. -1 says so, where 0 could be taken for a real
    // value.
    EXPECT_EQ(desktop->getSize(), -1);
    EXPECT_EQ(desktop->getLastAccessTime(), -1);
    EXPECT_EQ(desktop->getLastWriteTime(), -1);
    EXPECT_EQ(desktop->getCreationTime(), -1);
    EXPECT_TRUE(desktop->getTypeName()->isNull());
}

TEST(DesktopFileObject, CannotBeChanged) {
    const P<CDesktopFileObject> desktop = newObject<CDesktopFileObject>();
    // The text calls the object "desktop" instead of giving its URI.
    const char* const expected = "The object desktop is read-only and cannot be changed.";
    try {
        desktop->setAttributes(IFileObject::attributeHidden);
        // Reached only when the setter returns normally; without it, a setter that throws nothing
        // would pass.
        ADD_FAILURE() << "no error";
    } catch (const CReadOnlyError& error) {
        EXPECT_EQ(toUtf8(error.getDescription()), expected);
        EXPECT_EQ(toUtf8(error.getTitle()), "Error");
    }
    try {
        desktop->setCreationTime(0);
        ADD_FAILURE() << "no error";
    } catch (const CReadOnlyError& error) {
        EXPECT_EQ(toUtf8(error.getDescription()), expected);
    }
}

TEST(DesktopFileObject, HasASystemIcon) {
    const P<CDesktopFileObject> desktop = newObject<CDesktopFileObject>();
    for (const bool open : {false, true}) {
        const P<IURI> icon = desktop->getIcon(open);
        // Stops before a null icon is dereferenced below.
        ASSERT_TRUE(icon) << open;
        EXPECT_TRUE(icon->isScheme("winsysicon")) << test::textOf(icon);
    }
}

}  // namespace
}  // namespace vora::win32
