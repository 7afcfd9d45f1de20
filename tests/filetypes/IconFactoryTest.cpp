/*
 * Checks how the icon factory turns URIs into icons: standard, module, system, embedded and file
 * icons each have their own scheme or parser, and a case for input that must be refused. Most
 * cases parse a text with uriOf, pass the URI to the shared factory and look at the icon's size,
 * or at its pixels through handleOf and the fixtures. createIcon answers a missing icon with a
 * null pointer, while loadIcon throws, which loadError turns into comparable text. Expected sizes
 * come from the system's metrics where the factory chooses the size itself.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "iconFixtures.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/files/IIconFactory.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/files/CIcon.h"
#include "vora/win32/system/CIconFactory.h"

namespace vora::win32 {
namespace {

using vora::test::toUtf8;
using vora::test::utf8;

// The cases share the one factory that get() returns, so none of them may rely on being the first
// to use it.
IIconFactory& factory() {
    return *IIconFactory::get();
}

P<IURI> uriOf(const std::string& text) {
    return newObject<CURI>(utf8(text.c_str()));
}

// Reaches through the interface to the concrete CIcon. The handle is only borrowed: when the icon
// owns it, it dies with the last reference to that icon, so keep the icon alive while using the
// result.
HICON handleOf(const P<IIcon>& icon) {
    return queryInterface<CIcon>(icon.get())->getHandle();
}

// Gives the description of the CError that loadIcon throws, or an empty string if the load
// succeeds. A comparison with a message therefore also fails when nothing is thrown. An icon that
// does load is dropped at once.
std::string loadError(const std::string& uri) {
    try {
        factory().loadIcon(uriOf(uri).get(), 16, 16);
    } catch (const CError& error) {
        return toUtf8(error.getDescription());
    }
    return {};
}

// Lays out each word as four bytes, lowest byte first, then adds zero bytes. bytesOf({2, 3}, 24)
// gives 02 00 00 00 03 00 00 00 and 24 zeros, 32 bytes in all. The cast to unsigned keeps the
// shifts well defined for negative words.
std::vector<std::byte> bytesOf(std::initializer_list<std::int32_t> words, std::size_t extraBytes = 0) {
    std::vector<std::byte> out;
    for (const std::int32_t word : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::byte>((static_cast<std::uint32_t>(word) >> (8 * i)) & 0xFF));
    out.resize(out.size() + extraBytes);
    return out;
}

// standardIconURIText is a function of id and flag, so both columns are tested on whatever system
// runs the test. Only the factory's own answer depends on the running Windows.
TEST(IconFactory, NamesTheStandardIconsOfEachWindowsVersion) {
    const struct {
        std::int32_t id;
        const char* before;
        const char* vista;
    } cases[] = {
        {0, "winresicon:shell32.dll,-1", "winresicon:shell32.dll,-1"},
        {1, "winresicon:shell32.dll,-2", "winresicon:imageres.dll,-2"},
        {2, "winresicon:shell32.dll,-3", "winresicon:imageres.dll,-15"},
        {7, "winresicon:shell32.dll,-44", "winresicon:imageres.dll,-1024"},
        {10, "winresicon:shell32.dll,-302", "winresicon:imageres.dll,-61"},
        {12, "winresicon:explorer.exe,-101", "winresicon:explorer.exe,-101"},
        // Outside the table: the module without its ".dll".
        {13, "winresicon:shell32,-1", "winresicon:shell32,-1"},
        {-1, "winresicon:shell32,-1", "winresicon:shell32,-1"},
    };
    // Version 6.0 is Vista; from there on the factory must answer with the second column.
    const bool vista = isOSVersionAtLeast(6, 0, -1, -1);
    for (const auto& [id, before, vistaText] : cases) {
        EXPECT_STREQ(standardIconURIText(id, false), before) << id;
        EXPECT_STREQ(standardIconURIText(id, true), vistaText) << id;
        EXPECT_EQ(toUtf8(factory().getStandardIconURI(id)->toString()), vista ? vistaText : before) << id;
    }
}

// The text after the scheme is split at its last comma. Without a comma, or with an index that
// cannot be read, the index is 0 and the module is still returned.
TEST(IconFactory, ReadsModuleAndIndexOfAResourceIcon) {
    const struct {
        const char* text;
        const char* module;
        std::int32_t index;
    } cases[] = {
        {"shell32.dll,-3", "shell32.dll", -3},
        {"/D:/Tools/app.exe,0", "/D:/Tools/app.exe", 0},
        {"shell32.dll", "shell32.dll", 0},
        {"shell32.dll,x", "shell32.dll", 0},          // an index that is no number
        {"/D:/a,b/app.dll,2", "/D:/a,b/app.dll", 2},  // the last comma divides
    };
    for (const auto& [text, module, index] : cases) {
        const ResourceIconLocation location = parseResourceIconLocation(utf8(text));
        EXPECT_EQ(toUtf8(location.module), module) << text;
        EXPECT_EQ(location.index, index) << text;
    }
}

// The data start with width and height as two 32-bit words, then four bytes for each pixel: 2 by 3
// needs 2 * 3 * 4 = 24 bytes after the 8 of the header. Spare bytes are accepted, missing ones are
// not. The limit case 0x8000 * 0x4000 * 4 is exactly 2^31, one more than a signed 32-bit size can
// hold.
TEST(IconFactory, RefusesEmbeddedIconsWhoseSizeTheDataDoesNotBear) {
    const struct {
        const char* what;
        std::vector<std::byte> data;
        bool valid;
    } cases[] = {
        {"2 by 3 with its 24 bytes", bytesOf({2, 3}, 24), true},
        {"and more bytes after them", bytesOf({2, 3}, 30), true},
        {"one byte short", bytesOf({2, 3}, 23), false},
        {"no pixels", bytesOf({1, 1}), false},
        {"no height", bytesOf({2}), false},
        {"width 0", bytesOf({0, 3}, 24), false},
        {"negative height", bytesOf({2, -3}, 24), false},
        {"negative width", bytesOf({-2, -3}, 24), false},
        // 0x10000 * 0x4000 * 4 is 2^32, which wraps to 0 in 32 bits.
        {"a size that wraps around", bytesOf({0x10000, 0x4000}, 64), false},
        {"more than 2^31 - 1 bytes", bytesOf({0x8000, 0x4000}, 64), false},
    };
    for (const auto& [what, data, valid] : cases) {
        const auto size = embeddedIconSize(data);
        EXPECT_EQ(size.has_value(), valid) << what;
        // The valid rows are all 2 by 3. Testing size as well keeps a failed expectation above
        // from reading an empty optional.
        if (size && valid) {
            EXPECT_EQ(size->width, 2) << what;
            EXPECT_EQ(size->height, 3) << what;
        }
    }
}

TEST(IconFactory, AnEmbeddedIconReadsBackWithItsPixels) {
    // 16 rows of 64 bytes: 16 pixels each, every pixel different.
    std::array<std::uint32_t, 16 * 16> pixels{};
    // The largest product, 255 * 977 = 249135, stays below 2^24, so the alpha byte remains 0xFF
    // and no two pixels are equal. A swapped row or column would show.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 977);
    // The call takes a stride in bytes and a height but no width: 64 bytes at 4 a pixel make the
    // 16 columns expected below.
    const P<IURI> uri = factory().createEmbeddedIconURI(pixels.data(), 64, 16);
    EXPECT_TRUE(uri->isScheme("embeddedresourceicon"));
    // The width and pixel bytes contain zeros, yet the path must hold no NUL character; find
    // reports that with index -1.
    EXPECT_EQ(uri->getPath()->find(CodePoint(0), 0).charIndex, -1);
    // What the text form says, a parsed URI says again.
    const P<IURI> reparsed = newObject<CURI>(uri->toString());

    for (const P<IURI>& candidate : {uri, reparsed}) {
        // Asks for 32 by 32 on purpose: an embedded icon keeps its stored 16 by 16 and is not
        // scaled to the request.
        const P<IIcon> icon = factory().createIcon(candidate.get(), 32, 32);
        ASSERT_TRUE(icon);
        std::int32_t width = 0;
        std::int32_t height = 0;
        icon->getSize(width, height);
        EXPECT_EQ(width, 16);
        EXPECT_EQ(height, 16);
        int w = 0;
        int h = 0;
        const auto back = test::iconPixels(handleOf(icon), w, h);
        ASSERT_EQ(back.size(), pixels.size());
        EXPECT_TRUE(std::equal(back.begin(), back.end(), pixels.begin()));
    }

    // A negative stride walks up from the top row of a bottom-up picture: the same icon.
    std::array<std::uint32_t, 16 * 16> bottomUp{};
    // Row 0 goes to row 15, row 1 to row 14 and so on, which stores the same picture upside down.
    for (int row = 0; row < 16; ++row)
        std::copy_n(pixels.begin() + row * 16, 16, bottomUp.begin() + (15 - row) * 16);
    // The pointer is the start of the last row in memory, pixel 240, which is the picture's top.
    // Each step of -64 bytes moves to the row before it, ending at pixel 0.
    const P<IURI> upwards = factory().createEmbeddedIconURI(bottomUp.data() + 15 * 16, -64, 16);
    EXPECT_TRUE(upwards->equals(uri.get()));
}

TEST(IconFactory, AnEmbeddedIconWithoutItsPixelsIsNoIcon) {
    std::array<std::uint32_t, 4 * 4> pixels{};
    pixels.fill(0xFF808080);
    const std::string whole = toUtf8(factory().createEmbeddedIconURI(pixels.data(), 16, 4)->toString());
    // The undamaged text must load first; otherwise the refusals below could have some other cause
    // than the damage.
    ASSERT_TRUE(factory().createIcon(uriOf(whole).get(), 16, 16));
    const std::string cases[] = {
        whole.substr(0, whole.size() - 4),              // the last pixel short
        "embeddedresourceicon:",                        // nothing at all
        "embeddedresourceicon:AAAAAAAAAAA",             // 0 by 0
        "embeddedresourceicon:/v///wEAAAAAAAAAAAAAAA",  // width -2
        "embeddedresourceicon:AAABAABAAAAAAAAAAAAAAA",  // 0x10000 by 0x4000: 2^32 bytes, 0 in 32 bits
    };
    for (const std::string& text : cases)
        EXPECT_FALSE(factory().createIcon(uriOf(text).get(), 16, 16)) << text;
}

TEST(IconFactory, LoadsIconFilesByPathAndByIndex) {
    // The name mixes a space, "#", a literal "%20" and a letter outside ASCII, so a path that is
    // decoded twice or cut at "#" would miss the file.
    const test::TestFile file(L"factory a #1 %20 \u00e9.ico", test::iconFileBytes(32, 32, 0xFF20A040));
    // The raw path: the name holds "#" and "%".
    const std::string path = toUtf8(file.uri()->getRawPath());
    // No fragment, an empty one, -1 and 0 all have to lead to the file's first icon.
    for (const char* fragment : {"", "#", "#-1", "#0"}) {
        const P<IURI> withFragment = uriOf("iconfile:" + path + fragment);
        const P<IIcon> icon = factory().createIcon(withFragment.get(), 32, 32);
        ASSERT_TRUE(icon) << fragment;
        // Always at the system's small-icon size, whatever the call asks.
        std::int32_t width = 0;
        std::int32_t height = 0;
        icon->getSize(width, height);
        EXPECT_EQ(width, GetSystemMetrics(SM_CXSMICON)) << fragment;
        EXPECT_EQ(height, GetSystemMetrics(SM_CYSMICON)) << fragment;
        int w = 0;
        int h = 0;
        const auto pixels = test::iconPixels(handleOf(icon), w, h);
        ASSERT_FALSE(pixels.empty()) << fragment;
        EXPECT_EQ(pixels[0], 0xFF20A040u) << fragment;
    }
    // The file holds one icon only.
    EXPECT_FALSE(factory().createIcon(uriOf("iconfile:" + path + "#1").get(), 16, 16));

    // An index names that icon of a program or library.
    std::array<wchar_t, MAX_PATH> system{};
    // Asks the system for its directory, as its place differs between installations.
    GetSystemDirectoryW(system.data(), MAX_PATH);
    const std::wstring shell32 = std::wstring(system.data()) + L"\\shell32.dll";
    std::string shellPath = "/" + toUtf8(stringFromWChar(shell32.c_str(), -1));
    // A URI path divides with forward slashes: C:\Windows becomes /C:/Windows, with the slash put
    // in front above.
    for (char& c : shellPath)
        if (c == '\\') c = '/';
    EXPECT_TRUE(factory().createIcon(uriOf("iconfile:" + shellPath + "#3").get(), 16, 16));
    // Unlike the index of a module icon, which falls back to 0, a fragment that is no number gives
    // no icon. Neither does an index far past the last icon.
    EXPECT_FALSE(factory().createIcon(uriOf("iconfile:" + shellPath + "#x").get(), 16, 16));
    EXPECT_FALSE(factory().createIcon(uriOf("iconfile:" + shellPath + "#100000").get(), 16, 16));
}

// Loading the same URI twice must give two handles. With a shared one, releasing the first icon
// could destroy what the second still uses.
TEST(IconFactory, IconsOfOneFileAreEachTheirOwn) {
    const test::TestFile file(L"factory shared.ico", test::iconFileBytes(16, 16, 0xFF102030));
    P<IIcon> first = factory().createIcon(file.uri().get(), 16, 16);
    const P<IIcon> second = factory().createIcon(file.uri().get(), 16, 16);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Compared while both icons live, because Windows may give a destroyed handle's value to a new
    // icon.
    EXPECT_NE(handleOf(first), handleOf(second));
    first = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    second->getSize(width, height);
    EXPECT_EQ(width, 16);
}

// Two sizes exist here, the system's small and large icon, and the request only selects one. 16 by
// 48 still gives the small one, so a large height alone does not select the large icon; 48 by 48
// gives the large size, not 48 as such.
TEST(IconFactory, LoadsModuleIconsSmallOrLarge) {
    const struct {
        std::int32_t width;
        std::int32_t height;
        int size;
    } cases[] = {
        {16, 16, GetSystemMetrics(SM_CXSMICON)},
        {16, 48, GetSystemMetrics(SM_CXSMICON)},
        {32, 32, GetSystemMetrics(SM_CXICON)},
        {48, 48, GetSystemMetrics(SM_CXICON)},
    };
    for (const auto& [width, height, size] : cases) {
        const P<IIcon> icon = factory().createIcon(uriOf("winresicon:shell32.dll,-3").get(), width, height);
        ASSERT_TRUE(icon) << width;
        std::int32_t w = 0;
        std::int32_t h = 0;
        icon->getSize(w, h);
        EXPECT_EQ(w, size) << width;
    }
    // Without an index the module's icon 0 is meant. The next two lines cover a resource the
    // module lacks and a module that cannot be found; both give null without an exception.
    EXPECT_TRUE(factory().createIcon(uriOf("winresicon:shell32.dll").get(), 16, 16));
    EXPECT_FALSE(factory().createIcon(uriOf("winresicon:shell32.dll,-999999").get(), 16, 16));
    EXPECT_FALSE(factory().createIcon(uriOf("winresicon:no-such-module.dll,0").get(), 16, 16));
}

TEST(IconFactory, LoadsSystemIconsAndNamesWhatItCannotLoad) {
    // The request is for 32 by 32, but system icons come at the small-icon size.
    const P<IIcon> icon = factory().loadIcon(uriOf("winsysicon:0").get(), 32, 32);
    std::int32_t width = 0;
    std::int32_t height = 0;
    icon->getSize(width, height);
    EXPECT_EQ(width, GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(height, GetSystemMetrics(SM_CYSMICON));
    // The wrapper has to own this handle, so that it is destroyed together with the icon.
    EXPECT_TRUE(queryInterface<CIcon>(icon.get())->isOwned());

    // The message repeats the URI as written, whichever scheme failed.
    EXPECT_EQ(loadError("winsysicon:100000"), "Error loading icon winsysicon:100000");
    EXPECT_EQ(loadError("file:///C:/tests/filetypes/missing.ico"),
              "Error loading icon file:///C:/tests/filetypes/missing.ico");
    // A system icon index that is no number is an error in the URI itself, so even createIcon
    // throws for it.
    EXPECT_THROW(factory().createIcon(uriOf("winsysicon:x").get(), 16, 16), CParseError);
}

}  // namespace
}  // namespace vora::win32
