/*
 * Checks a value store kept in registry keys, and the factory that opens one from a registry URI.
 * Tests work mostly below a ScratchRegistryKey in HKEY_CURRENT_USER: they write through the store
 * and look at the raw registry types, or plant raw values and read them through the store. The
 * tests cover missing keys, damaged or foreign values, enumeration and removal, and copying a
 * whole tree into an XML store. Many lookups pass a default that differs from the stored value, so
 * a fallback cannot pass for a successful read.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "storeFixtures.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/stores/CXmlValueStore.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/machine/CRegistryValueStore.h"
#include "vora/win32/machine/CRegistryValueStoreFactory.h"

namespace vora::win32 {
namespace {

using vora::test::keysOf;
using vora::test::ScratchRegistryKey;
using vora::test::toUtf8;
using vora::test::utf8;

constexpr int readOnly = IValueStore::accessRead;
constexpr int readWrite = IValueStore::accessRead | IValueStore::accessWrite;

// Opens a store on the scratch key or on a key under it. The text in below is appended as it is,
// so it has to begin with a backslash.
P<CRegistryValueStore> open(const ScratchRegistryKey& key, int flags, const std::wstring& below = L"") {
    return newObject<CRegistryValueStore>(HKEY_CURRENT_USER,
                                          stringFromWChar((key.path() + below).c_str(), -1), flags,
                                          CRegistryValueStore::viewOwn);
}

TEST(RegistryValueStore, AReadOnlyStoreOverAMissingKeyIsEmpty) {
    const ScratchRegistryKey key("vora-stores-missing");
    const P<CRegistryValueStore> store = open(key, readOnly);
    // Starts as true, so the checks show that the store itself writes false when it falls back to
    // the default.
    bool found = true;
    EXPECT_EQ(store->getInt32("n", 7, &found), 7);
    EXPECT_FALSE(found);
    EXPECT_EQ(toUtf8(store->getString("s", "d", &found)), "d");
    EXPECT_FALSE(found);
    // The enumerations are still there to be walked when the key is missing, they just hold
    // nothing.
    EXPECT_TRUE(keysOf(store->enumValueKeys().get()).empty());
    EXPECT_TRUE(keysOf(store->enumSubStoreKeys().get()).empty());
    EXPECT_FALSE(store->hasValue("n"));
    EXPECT_FALSE(store->hasSubStore("sub"));
    // Asking for write access does not make a sub-store below a store that has no key. The result
    // is null and nothing is thrown.
    EXPECT_FALSE(store->openSubStore("sub", readWrite));
    // The error is caught by hand because its text is checked as well as its type: it has to be
    // the system's own text for access denied.
    try {
        store->setInt32("n", 1);
        ADD_FAILURE() << "a write without a key";
    } catch (const CError& error) {
        EXPECT_EQ(toUtf8(error.getDescription()), toUtf8(getErrorText(ERROR_ACCESS_DENIED)));
    }
    // Without a key, removal throws. In a store whose key exists, removing an absent value does
    // nothing, as EnumeratesAndRemoves shows.
    EXPECT_THROW(store->removeValue("n"), CFileNotFoundError);
    EXPECT_THROW(store->removeSubStore("sub"), CFileNotFoundError);
    // None of the calls above, not even the attempted write, may have created the key.
    EXPECT_FALSE(key.exists());
}

TEST(RegistryValueStore, WritesTheRegistryTypes) {
    const ScratchRegistryKey key("vora-stores-types");
    {
        // The write bit makes the whole missing path.
        const P<CRegistryValueStore> deep = open(key, readWrite, L"\\One\\Two\\Three");
        deep->setInt32("n", 1);
    }
    const P<CRegistryValueStore> store = open(key, readWrite);
    // One openSubStore call steps through several levels when its name contains backslashes.
    EXPECT_EQ(keysOf(store->openSubStore("One\\Two", readOnly)->enumSubStoreKeys().get()),
              std::vector<std::string>{"Three"});

    store->setString("s", "abc");
    store->setInt32("i", -2);
    // The value needs more than 32 bits, so it would be lost if it were stored as a REG_DWORD.
    store->setInt64("q", 1LL << 40);
    store->setBool("b", true);
    store->setDouble("d", 0.1);
    store->storeBinary("bin", "xyz", 3);
    // Sizes are in bytes. The text abc takes 8: three characters and the terminator, at two bytes
    // each. A bool shares the type of a 32-bit integer, and a double is kept as its 8 raw bytes.
    const struct {
        const wchar_t* name;
        DWORD type;
        DWORD size;
    } written[] = {
        {L"s", REG_SZ, 8},    {L"i", REG_DWORD, 4},  {L"q", REG_QWORD, 8},
        {L"b", REG_DWORD, 4}, {L"d", REG_BINARY, 8}, {L"bin", REG_BINARY, 3},
    };
    for (const auto& [name, type, size] : written) {
        DWORD actual = 0;
        EXPECT_EQ(key.typeOf(name, &actual), type);
        EXPECT_EQ(actual, size);
    }
    // A bool is stored as a REG_DWORD, so it can be read back as the integer 1.
    EXPECT_EQ(store->getInt32("b", 0, nullptr), 1);
    EXPECT_EQ(store->getInt64("d", 9, nullptr), 9) << "REG_BINARY is not REG_QWORD";
    // Exact comparison is right here, since the bytes of the double are stored and not a decimal
    // text.
    EXPECT_EQ(store->getDouble("d", 0.0, nullptr), 0.1);
    // The stored value is a REG_QWORD. A 32-bit read does not narrow it but gives the default.
    EXPECT_EQ(store->getInt32("q", 9, nullptr), 9);
    EXPECT_EQ(toUtf8(store->getString("i", "default", nullptr)), "default");
}

TEST(RegistryValueStore, ReadsOnlyValuesOfItsTypeAndSize) {
    const ScratchRegistryKey key("vora-stores-raw");
    const wchar_t four[] = L"ab";  // 6 bytes with the terminator
    const wchar_t text[] = L"abcdef";
    const wchar_t unterminated[] = {L'x', L'y'};
    const unsigned char eight[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    // Two bytes are fewer than a REG_DWORD needs, and the eight on the next line are more. The
    // store treats the first as absent and the second as damaged.
    key.setRaw(L"short dword", REG_DWORD, eight, 2);
    key.setRaw(L"long dword", REG_DWORD, eight, 8);
    // Only 4 of the 6 bytes are written, so the text has no terminator and is exactly as long as a
    // REG_DWORD. Nothing but the type can tell them apart.
    key.setRaw(L"sz4", REG_SZ, four, 4);
    key.setRaw(L"sz", REG_SZ, text, sizeof text);
    key.setRaw(L"terminator", REG_SZ, L"", 2);
    // A string value with no data at all counts as not found, while the one above, which holds
    // just a terminator, is found.
    key.setRaw(L"no data", REG_SZ, nullptr, 0);
    // Both characters must come back although no terminator follows them.
    key.setRaw(L"unterminated", REG_SZ, unterminated, sizeof unterminated);
    // The 14 bytes are six characters and the terminator. The store does not return a
    // REG_EXPAND_SZ as a string, so the lookup gives the default.
    key.setRaw(L"expand", REG_EXPAND_SZ, L"%TEMP%", 14);
    const P<CRegistryValueStore> store = open(key, readOnly);

    const struct {
        const char* name;
        bool found;
    } dwords[] = {
        {"short dword", false},  // shorter than the type: absent
        {"sz4", false},          // of another type, whatever its length
        {"sz", false},
        {"missing", false},
    };
    for (const auto& [name, expected] : dwords) {
        bool found = true;
        EXPECT_EQ(store->getInt32(name, 7, &found), 7) << name;
        EXPECT_EQ(found, expected) << name;
    }
    // A value that is too long throws, unlike one that is too short, so damaged data is not
    // mistaken for a missing setting.
    EXPECT_THROW(store->getInt32("long dword", 7, nullptr), CError) << "damaged: longer than its type";

    const struct {
        const char* name;
        const char* text;
        bool found;
    } strings[] = {
        {"sz", "abcdef", true},       {"terminator", "", true},     {"no data", "default", false},
        {"unterminated", "xy", true}, {"expand", "default", false}, {"short dword", "default", false},
    };
    for (const auto& [name, text, expected] : strings) {
        // Starts as the opposite of what is expected, so a store that forgets to set it fails in
        // every row.
        bool found = !expected;
        EXPECT_EQ(toUtf8(store->getString(name, "default", &found)), text) << name;
        EXPECT_EQ(found, expected) << name;
    }
}

TEST(RegistryValueStore, EnumeratesAndRemoves) {
    const ScratchRegistryKey key("vora-stores-enum");
    const P<CRegistryValueStore> store = open(key, readWrite);
    // A value name may be far longer than the 255 characters allowed for a key name, so an
    // enumeration buffer sized for keys would not hold this one.
    const std::string longName(3000, 'n');
    store->setInt32(utf8(longName.c_str()), 1);
    store->setInt32("short", 2);
    // Opening with write access creates both levels of the path at once.
    store->openSubStore("sub\\deeper", readWrite)->setInt32("x", 1);
    // The returned store is dropped at once. The key was created by the opening and is listed
    // below although it has no values.
    store->openSubStore("other", readWrite);

    std::vector<std::string> values = keysOf(store->enumValueKeys().get());
    // The registry promises no order of enumeration, so the names are sorted before they are
    // compared.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<std::string>{longName, "short"}));
    std::vector<std::string> subs = keysOf(store->enumSubStoreKeys().get());
    std::sort(subs.begin(), subs.end());
    EXPECT_EQ(subs, (std::vector<std::string>{"other", "sub"}));

    store->removeSubStore("sub");  // with everything below it
    EXPECT_FALSE(store->hasSubStore("sub"));
    EXPECT_TRUE(store->hasSubStore("other"));
    store->removeValue("short");
    EXPECT_FALSE(store->hasValue("short"));
    EXPECT_NO_THROW(store->removeValue("short")) << "removing what is not there does nothing";
    EXPECT_NO_THROW(store->removeSubStore("sub"));
    EXPECT_THROW(store->removeSubStore(""), CInvalidArgError);
    // Removing values and sub-stores leaves the store's own key in place.
    EXPECT_TRUE(key.exists());
}

TEST(RegistryValueStore, CopiesAKeyTreeIntoAnotherStore) {
    const ScratchRegistryKey key("vora-stores-assign");
    const test::ScratchStoreFile file("assign", ".xml");
    {
        const P<CRegistryValueStore> source = open(key, readWrite);
        source->setString("s", utf8("gr\xC3\xBC\xC3\x9F"));
        source->setInt32("i", 5);
        source->setInt64("q", -(1LL << 40));
        source->storeBinary("bin", "\x00\x01", 2);
        source->openSubStore("sub", readWrite)->openSubStore("leaf", readWrite)->setBool("b", true);
    }
    // Read in the stored order these bytes are 0x01020304. Taken as a little-endian number they
    // would be 0x04030201, so the check below shows that the copy converts the order.
    const unsigned char bigEndian[4] = {0x01, 0x02, 0x03, 0x04};
    key.setRaw(L"big", REG_DWORD_BIG_ENDIAN, bigEndian, 4);
    key.setRaw(L"expand", REG_EXPAND_SZ, L"%TEMP%", 14);
    // The 10 bytes are five wide characters: a, b, the terminator after each and the final one
    // that the literal adds itself.
    key.setRaw(L"multi", REG_MULTI_SZ, L"a\0b\0", 10);

    const P<IValueStore> target = newObject<CXmlValueStore>(file.uri().get(), readWrite);
    open(key, readOnly)->assignTo(target.get());

    // A second store over the same file is opened while the target is still alive, so the copied
    // values must be visible without destroying the target first.
    const P<IValueStore> copy = newObject<CXmlValueStore>(file.uri().get(), readOnly);
    EXPECT_EQ(toUtf8(copy->getString("s", "", nullptr)), "gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(copy->getInt32("i", 0, nullptr), 5);
    EXPECT_EQ(copy->getInt64("q", 0, nullptr), -(1LL << 40));
    EXPECT_EQ(copy->getInt32("big", 0, nullptr), 0x01020304);
    // The copy carries the text with its variable unexpanded, although getString on the registry
    // store does not return such a value.
    EXPECT_EQ(toUtf8(copy->getString("expand", "", nullptr)), "%TEMP%");
    // The copy leaves out a REG_MULTI_SZ without failing, and the other values still arrive.
    EXPECT_FALSE(copy->hasValue("multi"));
    const P<IMemoryBlock> bin = copy->loadBinary("bin", nullptr, nullptr);
    ASSERT_TRUE(bin);
    // The length is given explicitly because the data begins with a zero byte, which would end a C
    // string at once.
    EXPECT_EQ(std::string(static_cast<const char*>(bin->getData()), 2), std::string("\x00\x01", 2));
    const P<IValueStore> sub = copy->openSubStore("sub", readOnly);
    ASSERT_TRUE(sub);
    const P<IValueStore> leaf = sub->openSubStore("leaf", readOnly);
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->getInt32("b", 0, nullptr), 1);
}

TEST(RegistryValueStoreFactory, OpensTheKeyOfARegistryUri) {
    const ScratchRegistryKey key("vora-stores-factory");
    // Write access creates the keys below the scratch key, and the store is released at the end of
    // the statement.
    open(key, readWrite, L"\\Some\\Key")->setInt32("n", 42);
    const P<CRegistryValueStoreFactory> factory = newObject<CRegistryValueStoreFactory>();

    // The URI separates keys with forward slashes, while the registry path above uses backslashes.
    const P<IValueStore> store = factory->createValueStore(key.uri("Some/Key").get(), readOnly);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt32("n", 0, nullptr), 42);
    EXPECT_EQ(store->getAccessFlags(), readOnly);
    // The same key is named with a slash before the root and another at the end. Neither may
    // change which key is opened.
    const P<IValueStore> slashed = factory->createValueStore(
        CURI(String("registry:/HKEY_CURRENT_USER/") +
             stringFromWChar(key.path().c_str(), -1).replace("\\", "/") + "/Some/Key/")
            .clone()
            .get(),
        readOnly);
    EXPECT_EQ(slashed->getInt32("n", 0, nullptr), 42);

    // A URI may name just a root, with no key below it. Read access is enough to look into this
    // root.
    const P<IValueStore> root =
        factory->createValueStore(CURI("registry:HKEY_LOCAL_MACHINE").clone().get(), readOnly);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->hasSubStore("Software"));

    // The factory compares root names case by case, although the registry ignores case in key
    // names. A registry URI with an unknown root throws, and the message repeats the name as it
    // was given.
    try {
        factory->createValueStore(CURI("registry:hkey_current_user/Software").clone().get(), readOnly);
        ADD_FAILURE() << "a root name in lower case";
    } catch (const CError& error) {
        EXPECT_EQ(toUtf8(error.getDescription()), "Unknown registry base key: hkey_current_user");
    }
    // A URI of another scheme, or one with no scheme, is not an error. The factory returns null,
    // which sets it apart from a registry URI that is wrong.
    EXPECT_FALSE(factory->createValueStore(CURI("file:///C:/settings.xml").clone().get(), readOnly));
    EXPECT_FALSE(factory->createValueStore(CURI("HKEY_CURRENT_USER/Software").clone().get(), readOnly));
}

}  // namespace
}  // namespace vora::win32
