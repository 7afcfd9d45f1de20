/*
 * Tests the translation between item-ID lists and "shellid" URIs, in which an item becomes one
 * path segment of hex digits. Writing and reading are tested apart with fixed texts, then together
 * as round trips, first with made-up items and then with lists from the shell for real files.
 * Limits and malformed texts have tests of their own, since an item's size has to fit in 16 bits.
 * The local listOf and itemsOf use the list object's own methods.
 */
#include "vora/win32/shell/shellIdURI.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "scratchFolder.h"
#include "vora/core/errors.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/shell/CItemIDList.h"

namespace vora::win32 {
namespace {

using Item = std::vector<std::uint8_t>;
using Items = std::vector<Item>;

P<CItemIDList> listOf(const Items& items) {
    // Starts as the null list and stays so when there are no items, because nothing is appended.
    const P<CItemIDList> list = newObject<CItemIDList>();
    std::vector<std::uint8_t> bytes;
    for (const Item& data : items) {
        // Clears the previous item and reserves the two size bytes, which are filled in before the
        // data follows.
        bytes.assign(2, 0);
        const auto size = static_cast<USHORT>(data.size() + 2);
        std::memcpy(bytes.data(), &size, sizeof size);
        bytes.insert(bytes.end(), data.begin(), data.end());
        // The buffer is reused for the next item, so this relies on appendItem putting the bytes
        // into the list's own memory.
        list->appendItem(reinterpret_cast<const SHITEMID*>(bytes.data()));
    }
    return list;
}

Items itemsOf(const CItemIDList& list) {
    Items items;
    // An item of size 2 has no data and gives an empty entry.
    for (const SHITEMID* item = list.getFirstItem(); item; item = CItemIDList::getNextItem(item))
        items.emplace_back(item->abID, item->abID + item->cb - 2);
    return items;
}

std::string textOf(const P<IURI>& uri) {
    const String text = toUTF8String(uri->toString());
    return std::string(static_cast<const char*>(text->getData()),
                       static_cast<std::size_t>(text->getByteLength()));
}

P<IURI> uriOf(const std::string& text) {
    return newObject<CURI>(String(text.c_str()));
}

TEST(ShellIdURI, WritesOneHexSegmentAnItem) {
    // Bytes are written as two lower-case digits with their leading zero. The flag adds a slash
    // after the last segment, but the root already ends with one and gets no second.
    const struct {
        const char* what;
        P<CItemIDList> list;
        const char* text;
        const char* withSlash;
    } cases[] = {
        {"the null list", newObject<CItemIDList>(), "shellid:/", "shellid:/"},
        {"the empty list", listOf({}), "shellid:/", "shellid:/"},
        {"one item", listOf({{0x0A}}), "shellid:/0a", "shellid:/0a/"},
        {"two items", listOf({{0x1F, 0x50}, {0x0A}}), "shellid:/1f50/0a", "shellid:/1f50/0a/"},
        {"every byte value", listOf({{0x00, 0x7F, 0x80, 0xFF}}), "shellid:/007f80ff", "shellid:/007f80ff/"},
    };
    for (const auto& [what, list, text, withSlash] : cases) {
        EXPECT_EQ(textOf(itemIDListToURI(list.get(), false)), text) << what;
        EXPECT_EQ(textOf(itemIDListToURI(list.get(), true)), withSlash) << what;
    }
    // A null pointer is written like a null list.
    EXPECT_EQ(textOf(itemIDListToURI(nullptr, true)), "shellid:/");
}

TEST(ShellIdURI, ReadsItemsFromTheSegments) {
    // The root reads as the null list. Case does not matter in the scheme or the digits, and a
    // slash at the end adds no item, but an empty segment between two others is an item without
    // data.
    const struct {
        const char* text;
        bool null;
        Items items;
    } cases[] = {
        {"shellid:/", true, {}},
        {"shellid:/0a", false, {{0x0A}}},
        {"shellid:/0a/", false, {{0x0A}}},
        {"shellid:/0A", false, {{0x0A}}},
        {"SHELLID:/0a", false, {{0x0A}}},
        {"shellid:/1f50/0a", false, {{0x1F, 0x50}, {0x0A}}},
        {"shellid:/abc", false, {{0xAB}}},  // the odd last digit counts for nothing
        {"shellid:/0a//0b", false, {{0x0A}, {}, {0x0B}}},
    };
    for (const auto& [text, null, items] : cases) {
        const P<CItemIDList> list = uriToItemIDList(uriOf(text).get());
        ASSERT_TRUE(list) << text;
        EXPECT_EQ(list->isNull(), null) << text;
        EXPECT_EQ(itemsOf(*list), items) << text;
    }
}

TEST(ShellIdURI, RefusesWhatNamesNoList) {
    // Three kinds of failure are kept apart: a wrong or absent scheme or a null URI, a path that
    // does not start with a slash, and a segment with characters that are not hex digits.
    EXPECT_THROW(uriToItemIDList(uriOf("file:///C:/tests/x").get()), CURITypeNotSupportedError);
    EXPECT_THROW(uriToItemIDList(uriOf("/1f50").get()), CURITypeNotSupportedError);
    EXPECT_THROW(uriToItemIDList(nullptr), CURITypeNotSupportedError);
    EXPECT_THROW(uriToItemIDList(uriOf("shellid:").get()), CURIFormatError);
    EXPECT_THROW(uriToItemIDList(uriOf("shellid:0a").get()), CURIFormatError);
    EXPECT_THROW(uriToItemIDList(uriOf("shellid:/zz").get()), CParseError);
    EXPECT_THROW(uriToItemIDList(uriOf("shellid:/0a/0g").get()), CParseError);
}

TEST(ShellIdURI, KeepsEachItemWithinItsSixteenBitSize) {
    // An item counts its two size bytes, so 65533 bytes of data is the most a segment can carry.
    const struct {
        std::size_t digits;
        bool fits;
    } cases[] = {
        {2 * 65533, true},
        {2 * 65533 + 1, true},  // the odd digit is dropped
        {2 * 65534, false},
        {2 * 65536, false},  // would wrap round to a size of 2
    };
    for (const auto& [digits, fits] : cases) {
        // A small item comes first, so that the long one is appended to a list that already has
        // content.
        const std::string text = "shellid:/0a/" + std::string(digits, 'f');
        if (!fits) {
            EXPECT_THROW(uriToItemIDList(uriOf(text).get()), CURIFormatError) << digits;
            continue;
        }
        const P<CItemIDList> list = uriToItemIDList(uriOf(text).get());
        const SHITEMID* last = list->getLastItem();
        ASSERT_NE(last, nullptr) << digits;
        const USHORT size = last->cb;  // a packed field, which a reference must not bind
        // The largest value of the 16-bit field: 65,533 bytes of data and 2 for the size. One more
        // data byte would need 65,536.
        EXPECT_EQ(size, 65535) << digits;
        // Skips the two size bytes and looks at the last data byte, at index 65,532, to show that
        // the end was filled too.
        EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(last)[2 + 65532], 0xFF) << digits;
        // The whole list takes 65,540 bytes: the 16-bit limit holds for a single item, not for the
        // list.
        EXPECT_EQ(list->getSize(), 3 + 65535 + 2) << digits;
    }
}

TEST(ShellIdURI, RoundTripsEveryList) {
    // The 300-byte item has a size of 302, or 0x012E, so both bytes of the size field matter.
    const std::vector<Items> cases = {
        {{0x00}},
        {{0x14, 0x1F, 0x50, 0xE0}, {0x01, 0x02}, {0xFF}},
        {Item(300, 0xA5)},
    };
    for (const Items& items : cases) {
        for (const bool slash : {false, true}) {
            const P<CItemIDList> back = uriToItemIDList(itemIDListToURI(listOf(items).get(), slash).get());
            EXPECT_EQ(itemsOf(*back), items);
        }
    }
    // The bare root cannot record whether the list was empty or null, and reading settles on null.
    EXPECT_TRUE(uriToItemIDList(itemIDListToURI(listOf({}).get(), true).get())->isNull());
    EXPECT_TRUE(uriToItemIDList(itemIDListToURI(nullptr, false).get())->isNull());
}

/// The shell's own item-ID list of a path, adopted.
P<CItemIDList> shellListOf(const std::wstring& path) {
    PIDLIST_ABSOLUTE list = nullptr;
    const HRESULT result = SHParseDisplayName(path.c_str(), nullptr, &list, 0, nullptr);
    // Takes ownership before the result is checked. After a failure the object holds null, and the
    // caller's assertion on isNull ends the test there.
    const P<CItemIDList> owner = newObject<CItemIDList>(list, false);
    // EXPECT, because ASSERT returns without a value and cannot be used in a function that returns
    // one.
    EXPECT_TRUE(SUCCEEDED(result)) << std::hex << result;
    return owner;
}

std::wstring shellPathOf(const CItemIDList& list) {
    wchar_t path[MAX_PATH] = L"";
    if (!SHGetPathFromIDListW(static_cast<PCIDLIST_ABSOLUTE>(list.getIDList()), path)) return L"<no path>";
    return path;
}

TEST(ShellIdURI, CarriesTheShellsOwnListsThroughAURI) {
    const test::ScratchFolder folder("shellid");
    const std::wstring inner = folder.makeFolder(test::awkwardName);
    // The file lies inside the folder made above, so the folder has to exist first.
    const std::wstring file = folder.write(test::awkwardName + L"\\" + test::awkwardName + L".txt", "x");
    for (const std::wstring& path : {inner, file}) {
        const P<CItemIDList> list = shellListOf(path);
        ASSERT_FALSE(list->isNull());
        // Makes sure that the shell's own list leads back to the path before anything is concluded
        // from the converted one.
        ASSERT_EQ(shellPathOf(*list), path);

        const P<IURI> uri = itemIDListToURI(list.get(), false);
        const P<CItemIDList> back = uriToItemIDList(uri.get());
        EXPECT_EQ(back->getSize(), list->getSize());
        // Compares the full size with the terminator, so the shell's private item data must
        // survive byte for byte.
        EXPECT_EQ(
            std::memcmp(back->getIDList(), list->getIDList(), static_cast<std::size_t>(list->getSize())), 0);
        EXPECT_EQ(shellPathOf(*back), path);

        P<CItemIDList> parent;
        P<CItemIDList> last;
        back->split(parent, last);
        ASSERT_TRUE(parent);
        // Dropping the last item has to match cutting the path at its last backslash, and
        // appending that item again has to restore the path.
        EXPECT_EQ(shellPathOf(*parent), path.substr(0, path.rfind(L'\\')));
        parent->appendList(*last);
        EXPECT_EQ(shellPathOf(*parent), path);
    }
}

TEST(ShellIdURI, NamesTheDesktopByTheRootAlone) {
    PIDLIST_ABSOLUTE desktop = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop), S_OK);
    const CItemIDList list(desktop, false);
    // The shell gives the desktop as a list with the terminator alone, so this is the empty list
    // and not the null one.
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(textOf(itemIDListToURI(&list, true)), "shellid:/");
}

}  // namespace
}  // namespace vora::win32
