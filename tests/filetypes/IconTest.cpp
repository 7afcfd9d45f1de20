/*
 * Tests the icon wrapper and the URI helpers beneath the factory, mainly for who has to destroy a
 * handle. The wrapper cases measure icons made by the fixtures and use isLiveIcon to see which
 * handles outlive it. The URI cases build and read the icon schemes, then load through
 * loadIconHandle, which returns a bare handle or null. A handle URI owns its icon until the first
 * load takes it over; from then on the caller must destroy it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "iconFixtures.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/files/CIcon.h"
#include "vora/win32/files/CWin32IconHandleURI.h"
#include "vora/win32/files/iconURIs.h"

namespace vora::win32 {
namespace {

using vora::test::toUtf8;
using vora::test::utf8;

// GetIconInfo fails for a handle that has been destroyed, which serves as the test of life. On
// success it makes new bitmaps that belong to the caller, so both are deleted here to keep GDI
// objects from piling up.
bool isLiveIcon(HICON handle) {
    ICONINFO info{};
    if (!GetIconInfo(handle, &info)) return false;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return true;
}

P<IURI> uriOf(const char* text) {
    return newObject<CURI>(utf8(text));
}

// The monochrome case guards the halving of the height: its only bitmap, the mask, is 64 rows high
// for a 32-row icon.
TEST(Icon, ReportsTheSizeOfColourAndMonochromeIcons) {
    const struct {
        HICON handle;
        std::int32_t width;
        std::int32_t height;
    } cases[] = {
        {test::makeColourIcon(32, 32, 0xFF112233), 32, 32},
        {test::makeColourIcon(48, 20, 0xFF112233), 48, 20},
        // The mask of a monochrome icon is twice as high: its AND half above its XOR half.
        {test::makeMonochromeIcon(32, 32), 32, 32},
    };
    for (const auto& [handle, width, height] : cases) {
        ASSERT_NE(handle, nullptr);
        // Passing true hands the handle over, so each icon is destroyed at the end of its round.
        const P<CIcon> icon = newObject<CIcon>(handle, true);
        std::int32_t w = -1;
        std::int32_t h = -1;
        icon->getSize(w, h);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
    }
    // Starting at -1 proves that getSize writes both values even for a null handle, where the size
    // is 0 by 0.
    std::int32_t w = -1;
    std::int32_t h = -1;
    newObject<CIcon>(nullptr, true)->getSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

// Three handles cover ownership: taken from the start, never taken, and taken but given up later.
// The inner scope ends all three wrappers before the handles are examined.
TEST(Icon, DestroysOnlyAnOwnedHandle) {
    const HICON owned = test::makeColourIcon(16, 16, 0xFF000000);
    const HICON lent = test::makeColourIcon(16, 16, 0xFF000000);
    const HICON given = test::makeColourIcon(16, 16, 0xFF000000);
    {
        const P<CIcon> a = newObject<CIcon>(owned, true);
        const P<CIcon> b = newObject<CIcon>(lent, false);
        const P<CIcon> c = newObject<CIcon>(given, true);
        EXPECT_TRUE(a->isOwned());
        EXPECT_FALSE(b->isOwned());
        EXPECT_EQ(b->getHandle(), lent);
        // Ownership is judged when the wrapper ends, not when it is made, so this still saves the
        // handle.
        c->setOwned(false);
    }
    EXPECT_FALSE(isLiveIcon(owned));
    EXPECT_TRUE(isLiveIcon(lent));
    EXPECT_TRUE(isLiveIcon(given));
    // The two survivors belong to the test again and have to be destroyed by hand.
    DestroyIcon(lent);
    DestroyIcon(given);
}

// A drive path goes into the URI's path after an empty host, while the server of a network path
// becomes the host. The index is the fragment and is written even when it is 0.
TEST(IconURIs, BuildSystemIconAndIconFileURIs) {
    EXPECT_EQ(toUtf8(makeSystemIconURI(5)->toString()), "winsysicon:5");
    EXPECT_EQ(toUtf8(makeSystemIconURI(-1)->toString()), "winsysicon:-1");

    const struct {
        const wchar_t* path;
        std::int32_t index;
        const char* text;
    } cases[] = {
        {L"C:\\Icons\\app.ico", 3, "iconfile:///C:/Icons/app.ico#3"},
        {L"\\\\server\\share\\a.dll", -1, "iconfile://server/share/a.dll#-1"},
        // Characters that a path may hold and a URI may not come back decoded as they were.
        {L"C:\\a #1 %20 \u00e9.ico", 0, "iconfile:///C:/a%20%231%20%2520%20\xC3\xA9.ico#0"},
    };
    for (const auto& [path, index, text] : cases) {
        const P<IURI> uri = makeIconFileURI(path, index);
        EXPECT_EQ(toUtf8(uri->toString()), text);
        EXPECT_EQ(uri->getFragment()->isNull(), false);
    }
    // The "%" of the file name is itself encoded, so "%20" is written "%2520" and decoding once
    // gives "%20" back, not a space. "#" becomes "%23" and cannot start the fragment too early.
    const P<IURI> odd = makeIconFileURI(L"C:\\a #1 %20 \u00e9.ico", 7);
    EXPECT_EQ(toUtf8(odd->getPath()), "/C:/a #1 %20 \xC3\xA9.ico");
    EXPECT_EQ(toUtf8(odd->getFragment()), "7");
}

// The host holds the module handle as a decimal number, and an empty or absent host means the
// running program. 4096 is only converted to a handle here, never used as a module.
TEST(IconURIs, ReadModuleResourceAndHandleURIs) {
    EXPECT_EQ(getIconModuleHandle(uriOf("winModRes:/*101").get()), GetModuleHandleW(nullptr));
    EXPECT_EQ(getIconModuleHandle(uriOf("winModRes:///*101").get()), GetModuleHandleW(nullptr));
    EXPECT_EQ(getIconModuleHandle(uriOf("winModRes://4096/*101").get()), reinterpret_cast<HMODULE>(4096));
    EXPECT_THROW(getIconModuleHandle(uriOf("winModRes://shell/*1").get()), CParseError);

    const struct {
        const char* uri;
        const char* name;
    } names[] = {
        {"winModRes:/*101", "#101"},
        {"winModRes://1/APP*ICON", "APP#ICON"},
        {"winModRes:APP", "APP"},  // no slash to remove
    };
    for (const auto& [uri, name] : names)
        EXPECT_EQ(toUtf8(getIconResourceName(uriOf(uri).get())), name) << uri;
    const String none{nullStringTag};
    // Built from its parts to get a path that is null, not empty. The name is then null too, and a
    // handle URI made the same way below reads as 0.
    CURI noPath(String("winModRes"), none, none, none, none, none, none);
    EXPECT_TRUE(getIconResourceName(&noPath)->isNull());

    EXPECT_EQ(getIconHandleFromURI(uriOf("winHandle:/123456").get()), 123456u);
    CURI noHandle(String("winHandle"), none, none, none, none, none, none);
    EXPECT_EQ(getIconHandleFromURI(&noHandle), 0u);
    EXPECT_THROW(getIconHandleFromURI(uriOf("winHandle:/12a").get()), CParseError);
}

TEST(IconURIs, AHandleURIOwnsItsIconUntilLoaded) {
    const HICON handle = test::makeColourIcon(16, 16, 0xFF00FF00);
    P<IURI> uri = makeIconHandleURI(handle);
    const std::string text = toUtf8(uri->toString());
    EXPECT_EQ(text, "winHandle:/" + std::to_string(reinterpret_cast<std::uintptr_t>(handle)));
    // A copy owns nothing: loading it hands nothing over.
    EXPECT_EQ(loadIconHandle(uri->clone().get(), 16, 16, 0), handle);
    // The first load from the original takes the icon out of the URI, so releasing the URI
    // afterwards leaves it alive.
    EXPECT_EQ(loadIconHandle(uri.get(), 16, 16, 0), handle);
    EXPECT_EQ(loadIconHandle(uri.get(), 16, 16, 0), handle);  // the same number, owned by the first caller
    uri = nullptr;
    EXPECT_TRUE(isLiveIcon(handle));
    DestroyIcon(handle);

    const HICON dropped = test::makeColourIcon(16, 16, 0xFF00FF00);
    // The returned URI is dropped at once without a load, and destroys the icon it still owns.
    makeIconHandleURI(dropped);
    EXPECT_FALSE(isLiveIcon(dropped));

    // A text that is no number leaves the icon with its URI.
    const HICON kept = test::makeColourIcon(16, 16, 0xFF00FF00);
    {
        const P<CWin32IconHandleURI> owner = newObject<CWin32IconHandleURI>(kept);
        // Taking the handle empties the owner: the second call finds nothing, and the end of the
        // scope destroys nothing.
        EXPECT_EQ(owner->takeHandle(), kept);
        EXPECT_EQ(owner->takeHandle(), nullptr);
    }
    EXPECT_TRUE(isLiveIcon(kept));
    DestroyIcon(kept);
}

// Files and module resources both load to a handle that the caller owns. Whatever cannot be found
// gives null and does not throw.
TEST(IconURIs, LoadsIconFilesAndModuleResources) {
    const test::TestFile file(L"loader a #1 %20 \u00e9.ico", test::iconFileBytes(16, 16, 0xFF4080C0));
    const HICON fromFile = loadIconHandle(file.uri().get(), 16, 16, 0);
    ASSERT_NE(fromFile, nullptr);
    int width = 0;
    int height = 0;
    const auto pixels = test::iconPixels(fromFile, width, height);
    EXPECT_EQ(width, 16);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[0], 0xFF4080C0u);
    DestroyIcon(fromFile);

    EXPECT_EQ(loadIconHandle(uriOf("file:///C:/tests/filetypes/missing.ico").get(), 16, 16, 0), nullptr);
    // The paths service gives no path for other schemes.
    EXPECT_EQ(loadIconHandle(uriOf("registry:/HKCU/Software/x.ico").get(), 16, 16, 0), nullptr);
    // The test program has no icon resource #101.
    EXPECT_EQ(loadIconHandle(uriOf("winModRes:/*101").get(), 16, 16, 0), nullptr);

    // GetModuleHandleW finds only modules already loaded in the process and adds no reference, so
    // there is nothing to free.
    const HMODULE shell32 = GetModuleHandleW(L"shell32.dll");
    ASSERT_NE(shell32, nullptr);
    const std::string module = std::to_string(reinterpret_cast<std::uintptr_t>(shell32));
    const HICON resource = loadIconHandle(uriOf(("winModRes://" + module + "/*3").c_str()).get(), 16, 16, 0);
    EXPECT_NE(resource, nullptr);
    std::int32_t w = 0;
    std::int32_t h = 0;
    // The temporary wrapper measures the icon and, as its owner, destroys it at the end of the
    // statement.
    newObject<CIcon>(resource, true)->getSize(w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
}

}  // namespace
}  // namespace vora::win32
