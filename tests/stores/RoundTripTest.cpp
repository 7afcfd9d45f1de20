// One table of values run against every kind of store through the value-store manager: what was
// set comes back the same after a flush and a fresh open, whatever the locale while writing and
// while reading.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "storeFixtures.h"
#include "support/localeSupport.h"
#include "support/textSupport.h"
#include "vora/stores/IValueStoreFactory.h"

namespace vora {
namespace {

using test::toUtf8;
using test::utf8;

constexpr int readWrite = IValueStore::accessRead | IValueStore::accessWrite;

/// Bytes for storeBinary, told apart from text.
struct Bytes {
    std::string bytes;
};

using Value = std::variant<std::string, std::int32_t, std::int64_t, bool, double, Bytes>;

// The alternative held by the value decides which setter and getter are used, so a number's C++
// type matters: int32_t{1} and int64_t{1} test different methods. The key is UTF-8.
struct Entry {
    const char* key;
    Value value;
};

std::string allBytes() {
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

const std::vector<Entry>& rootEntries() {
    // Values picked for where a format may lose something: line breaks and tabs, which an XML
    // parser turns into spaces in an attribute unless they are escaped, the ends of the integer
    // ranges, and doubles that need all their digits. Texts are wrapped in std::string so that a
    // literal cannot select the bool alternative. Some literals are split because a hex escape
    // would otherwise swallow a following letter such as "e".
    static const std::vector<Entry> entries = {
        {"plain", std::string("Alpha")},
        {"empty text", std::string()},
        {"non-ASCII",
         std::string("Gr\xC3\xBC\xC3\x9F"
                     "e aus K\xC3\xB6ln \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9D\x84\x9E")},
        {"markup", std::string("<a href=\"x\">&amp; 'y'</a>")},
        {"lines", std::string("one\ntwo\r\n\tthree")},
        {"padded", std::string("  two spaces  ")},
        {"schl\xC3\xBCssel", std::string("a key outside ASCII")},
        {"1st", std::int32_t{1}},
        {"int32 min", std::numeric_limits<std::int32_t>::min()},
        {"int32 max", std::numeric_limits<std::int32_t>::max()},
        {"minus one", std::int32_t{-1}},
        {"int64 min", std::numeric_limits<std::int64_t>::min()},
        {"int64 max", std::numeric_limits<std::int64_t>::max()},
        {"int64 big", std::int64_t{1} << 40},
        {"yes", true},
        {"no", false},
        {"tenth", 0.1},
        {"third", 1.0 / 3.0},
        {"negative", -2.5},
        {"seven digits", 0.1234567},
        {"fraction", 123456.789},
        {"huge", 1e300},
        {"largest", std::numeric_limits<double>::max()},
        {"smallest", std::numeric_limits<double>::denorm_min()},
        {"negative zero", -0.0},
        {"no bytes", Bytes{}},
        {"one byte", Bytes{std::string(1, '\0')}},
        {"two bytes", Bytes{"\xFF\xFE"}},
        {"every byte", Bytes{allBytes()}},
    };
    return entries;
}

bool holdsBytes(const Entry& entry) {
    return std::holds_alternative<Bytes>(entry.value);
}

/// The entries a kind of store can carry: JSON keeps no byte blocks, and its numbers have no
/// negative zero (-0 and -0.0 are the whole number 0).
std::vector<Entry> rootEntriesFor(const std::string& kind) {
    std::vector<Entry> entries;
    for (const Entry& entry : rootEntries())
        if (kind != "json" || (!holdsBytes(entry) && std::string(entry.key) != "negative zero"))
            entries.push_back(entry);
    // For "json" the four byte entries and "negative zero" drop out, which leaves 24 of the 29;
    // the other kinds get the full table. Writing and reading both call this function, so they
    // agree on the list.
    return entries;
}

// Holds no byte block and no negative zero, so the list suits each kind of store without a filter.
const std::vector<Entry>& subEntries() {
    static const std::vector<Entry> entries = {
        {"x", std::int32_t{10}},
        {"title", std::string("Fen\xC3\xAAtre")},
        {"ratio", 0.75},
    };
    return entries;
}

void set(IValueStore& store, const Entry& entry) {
    const String key = utf8(entry.key);
    // The branch is chosen at compile time for each alternative. The last one takes whatever is
    // not named before it, so a type added to Value needs a branch of its own here and in
    // expectBack.
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                // The text passes as a C string and would end at a zero byte, so the text entries
                // must not contain one.
                store.setString(key, utf8(value.c_str()));
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                store.setInt32(key, value);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                store.setInt64(key, value);
            } else if constexpr (std::is_same_v<T, bool>) {
                store.setBool(key, value);
            } else if constexpr (std::is_same_v<T, double>) {
                store.setDouble(key, value);
            } else {
                // The size goes along explicitly, because the blocks contain zero bytes; "no
                // bytes" passes a size of 0.
                store.storeBinary(key, value.bytes.data(), static_cast<int>(value.bytes.size()));
            }
        },
        entry.value);
}

/// Reads the entry back with the getter of its type and a default that differs from the value.
void expectBack(IValueStore& store, const Entry& entry) {
    const String key = utf8(entry.key);
    bool found = false;
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                // A store that missed the key would return this default, which no text entry
                // equals.
                EXPECT_EQ(toUtf8(store.getString(key, "<default>", &found)), value);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                EXPECT_EQ(store.getInt32(key, 77, &found), value);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                EXPECT_EQ(store.getInt64(key, 77, &found), value);
            } else if constexpr (std::is_same_v<T, bool>) {
                // The default is the opposite of the expected value, so falling back to it fails
                // for true and false alike.
                EXPECT_EQ(store.getBool(key, !value, &found), value);
            } else if constexpr (std::is_same_v<T, double>) {
                const double back = store.getDouble(key, 77.0, &found);
                // Bit for bit, so that -0.0 is not taken for 0.0.
                EXPECT_EQ(std::memcmp(&back, &value, sizeof back), 0) << back << " for " << value;
            } else {
                const P<IMemoryBlock> block = store.loadBinary(key, nullptr, nullptr);
                // For blocks, found comes from the result itself. The entry "no bytes" must
                // therefore come back as a block of size 0 and not as null, or the check at the
                // end fails.
                found = block != nullptr;
                // Guards the reads below: a null block is reported once by the final check instead
                // of crashing the test.
                if (block) {
                    // Built from pointer and size, since a zero byte would otherwise cut the
                    // comparison short.
                    EXPECT_EQ(std::string(static_cast<const char*>(block->getData()),
                                          static_cast<std::size_t>(block->getSize())),
                              value.bytes);
                }
            }
        },
        entry.value);
    EXPECT_TRUE(found);
}

// Sorted because the test does not demand the same key order from each kind of store.
std::vector<std::string> sortedKeys(const std::vector<Entry>& entries) {
    std::vector<std::string> keys;
    for (const Entry& entry : entries) keys.emplace_back(entry.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Takes the list by value, so the caller's own list keeps its order.
std::vector<std::string> sorted(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
}

/// Where one kind of store keeps its data for one run, removed again afterwards.
struct Location {
    // One of the two fixtures is set and the other stays null. It has to live as long as the
    // location is in use, because the data goes away with it.
    std::unique_ptr<test::ScratchStoreFile> file;
    std::unique_ptr<test::ScratchRegistryKey> key;
    P<IURI> uri;
};

Location makeLocation(const std::string& kind) {
    Location location;
    if (kind == "registry") {
        location.key = std::make_unique<test::ScratchRegistryKey>("vora-stores-roundtrip");
        location.uri = location.key->uri();
    } else {
        // The kind doubles as the file extension: "json" gives ".json", by which the manager picks
        // the store. A new file-based kind needs just an entry in storeKinds, provided its name is
        // that extension.
        location.file = std::make_unique<test::ScratchStoreFile>("roundtrip", "." + kind);
        location.uri = location.file->uri();
    }
    return location;
}

const char* const storeKinds[] = {"xml", "json", "registry"};

TEST(StoresRoundTrip, WhatWasSetComesBackAfterAFreshOpen) {
    // The mixed rows matter most: a number written as "0,1" under a comma locale might read back
    // under the same locale, but not under "C".
    const struct {
        const char* writing;
        const char* reading;
    } locales[] = {
        {"C", "C"},
        {test::decimalCommaLocale, test::decimalCommaLocale},
        {test::decimalCommaLocale, "C"},
        {"C", test::decimalCommaLocale},
    };
    const P<IValueStoreManager>& manager = IValueStoreManager::get();
    for (const char* kind : storeKinds) {
        for (const auto& [writing, reading] : locales) {
            SCOPED_TRACE(std::string(kind) + ", written in " + writing + ", read in " + reading);
            // Created anew for each combination, so nothing is left over from the previous one,
            // and outside the writing block, so the data is still there for reading.
            const Location location = makeLocation(kind);
            {
                // The end of this block releases the stores and the writing locale together. The
                // second half then starts with the reading locale and a store that has to load its
                // data again.
                const test::ScopedLocale locale(writing);
                ASSERT_TRUE(locale.isActive());
                const P<IValueStore> store = manager->createValueStore(location.uri.get(), readWrite);
                ASSERT_TRUE(store);
                for (const Entry& entry : rootEntriesFor(kind)) set(*store, entry);
                const P<IValueStore> window = store->openSubStore("window", readWrite);
                ASSERT_TRUE(window);
                for (const Entry& entry : subEntries()) set(*window, entry);
                // This sub-store never gets a value, so it checks that an empty one is kept as
                // well.
                ASSERT_TRUE(window->openSubStore("inner pane", readWrite));
                store->flush();
            }
            const test::ScopedLocale locale(reading);
            ASSERT_TRUE(locale.isActive());
            // Opened with read access alone, so a sub-store that was lost is not created again by
            // the lookups below.
            const P<IValueStore> store =
                manager->createValueStore(location.uri.get(), IValueStore::accessRead);
            ASSERT_TRUE(store);
            for (const Entry& entry : rootEntriesFor(kind)) {
                SCOPED_TRACE(entry.key);
                expectBack(*store, entry);
            }
            std::vector<std::string> valueKeys = sortedKeys(rootEntriesFor(kind));
            if (std::string(kind) == "json") {
                valueKeys.emplace_back("window");  // a JSON object has one name space for both
                // "window" was added at the end, so the list has to be sorted again before the
                // comparison.
                valueKeys = sorted(valueKeys);
            }
            EXPECT_EQ(sorted(test::keysOf(store->enumValueKeys().get())), valueKeys);
            // Only direct children are listed; "inner pane" lies one level deeper and must not
            // appear.
            EXPECT_EQ(test::keysOf(store->enumSubStoreKeys().get()), std::vector<std::string>{"window"});

            const P<IValueStore> window = store->openSubStore("window", IValueStore::accessRead);
            ASSERT_TRUE(window);
            for (const Entry& entry : subEntries()) {
                SCOPED_TRACE(entry.key);
                expectBack(*window, entry);
            }
            EXPECT_TRUE(window->hasSubStore("inner pane"));
            // A sub-store looks among its own children and finds neither itself nor its siblings
            // in the parent.
            EXPECT_FALSE(window->hasSubStore("window"));
        }
    }
}

TEST(StoresRoundTrip, AnAbsentKeyGivesTheDefaultExactly) {
    const P<IValueStoreManager>& manager = IValueStoreManager::get();
    for (const char* kind : storeKinds) {
        SCOPED_TRACE(kind);
        const Location location = makeLocation(kind);
        const P<IValueStore> store = manager->createValueStore(location.uri.get(), readWrite);
        ASSERT_TRUE(store);
        // Gives the store some content, so "absent" is a missing key in a store that holds data
        // and not just a lookup in an empty one.
        store->setInt32("present", 1);
        // Defaults that would change if they were passed through text of few digits or compared
        // loosely: one needs seven digits, one sixteen, one differs from zero by its sign alone,
        // and 1e-310 is below the normal range of a double.
        for (const double fallback : {0.1234567, 1.0 / 3.0, -0.0, 1e-310}) {
            // Starts as true, so the check below passes only if the store clears it.
            bool found = true;
            const double back = store->getDouble("absent", fallback, &found);
            EXPECT_EQ(std::memcmp(&back, &fallback, sizeof back), 0) << back << " for " << fallback;
            EXPECT_FALSE(found);
        }
        bool found = true;
        EXPECT_EQ(store->getInt64("absent", std::numeric_limits<std::int64_t>::min(), &found),
                  std::numeric_limits<std::int64_t>::min());
        EXPECT_FALSE(found);
        EXPECT_EQ(toUtf8(store->getString("absent",
                                          utf8("d\xC3\xA9"
                                               "faut"),
                                          nullptr)),
                  "d\xC3\xA9"
                  "faut");
        EXPECT_TRUE(store->getBool("absent", true, nullptr));
        if (std::string(kind) != "json") {  // JSON keeps no byte blocks
            EXPECT_EQ(store->loadBinary("absent", nullptr, nullptr), nullptr);
        }
        EXPECT_FALSE(store->hasValue("absent"));
        // The earlier lookups must not have created anything under the name, and read access does
        // not create it now.
        EXPECT_FALSE(store->openSubStore("absent", IValueStore::accessRead));
    }
}

}  // namespace
}  // namespace vora
