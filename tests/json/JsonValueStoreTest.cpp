/*
 * Checks the JSON-backed value store and its factory through IValueStore, mostly by printing a
 * store's whole content as compact JSON and comparing it with a literal. Persistence tests name a
 * file with JsonFile, open a store on it, change it and flush, then compare the raw bytes or open
 * the file again; the others load a literal into a store that has no file. Setters work in memory
 * until flush writes the file. A failed parse or flush must leave the content as it was, a
 * successful load cuts the tie to the file, and sub-stores share their data with the parent.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "jsonSupport.h"
#include "support/localeSupport.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/stores/CJsonValueStore.h"
#include "vora/stores/CJsonValueStoreFactory.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/values/CVariant.h"
#include "vora/values/CVariantArray.h"

namespace vora {
namespace {

using test::JsonFile;
using test::toUtf8;
using test::utf8;

constexpr int readOnly = IValueStore::accessRead;
constexpr int writeOnly = IValueStore::accessWrite;
constexpr int readWrite = IValueStore::accessRead | IValueStore::accessWrite;

// Opens a store on a file that need not exist yet. Both rights are the default, so tests of
// refused access pass narrower flags. A file whose text does not parse makes this throw instead of
// giving null.
P<IValueStore> open(const JsonFile& file, int flags = readWrite) {
    return newObject<CJsonValueStoreFactory>()->createValueStore(file.uri().get(), flags);
}

/// A detached store over the JSON object of the text.
P<IValueStore> storeOf(const char* json, int flags = readWrite) {
    // The store starts with an empty map and gets its content from load, which also works with
    // read-only flags; the assignment test depends on that. The block's size comes from strlen, so
    // the terminating zero is not part of the loaded text.
    const P<CJsonValueStore> store = newObject<CJsonValueStore>(newObject<CVariantMap>(), flags);
    const P<CMemoryBlock> block = newObject<CMemoryBlock>(static_cast<int>(std::strlen(json)), json);
    store->load(newObject<CMemoryIOStream>(block.get(), nullptr).get());
    return store;
}

/// The store's whole content as compact JSON text.
std::string textOf(IValueStore& store) {
    // Printing needs no read right, so this also works on a write-only store, as the access test
    // does. The string is built from the block's size because the data carries no promise of a
    // terminator.
    const P<CMemoryIOStream> out = newObject<CMemoryIOStream>();
    store.store(out.get());
    const P<IMemoryBlock> block = out->getMemoryBlock();
    return std::string(static_cast<const char*>(block->getData()),
                       static_cast<std::size_t>(block->getSize()));
}

std::string keysOf(IConstEnum& keys) {
    // Joins the keys with single spaces in the order of the enumeration and uses the enumeration
    // up. The separator is chosen before the append, while the text is still empty for the first
    // key: "a", then "a b". A key with a space in it would look like two keys.
    std::string text;
    while (keys.hasMoreElements())
        text += (text.empty() ? "" : " ") +
                toUtf8(queryInterface<IString>(const_cast<IBase*>(keys.nextElement().get())));
    return text;
}

TEST(JsonValueStore, TheFactoryServesFileUrisEndingInJson) {
    const JsonFile file("factory");
    const JsonFile upper("factory", ".JSON");
    // Being served takes a file URI whose path ends in the extension, in either letter case. An
    // extra suffix as in settings.json.bak, another scheme or a bare relative name gives a null
    // store, not an exception.
    const struct {
        P<IURI> uri;
        bool served;
    } cases[] = {
        {file.uri(), true},
        {upper.uri(), true},
        {newObject<CURI>("file:///C:/no/such/folder/settings.json"), true},  // the file need not exist
        {newObject<CURI>("file:///C:/settings.xml"), false},
        {newObject<CURI>("file:///C:/settings.json.bak"), false},
        {newObject<CURI>("http://host/settings.json"), false},
        {newObject<CURI>("settings.json"), false},
    };
    for (const auto& [uri, served] : cases) {
        const P<IValueStore> store =
            newObject<CJsonValueStoreFactory>()->createValueStore(uri.get(), readWrite);
        EXPECT_EQ(store != nullptr, served) << toUtf8(uri->toString());
        if (store) {
            EXPECT_EQ(textOf(*store), "{}");
        }
    }
    // A null URI is answered like an unsuitable one, with a null store.
    EXPECT_EQ(newObject<CJsonValueStoreFactory>()->createValueStore(nullptr, readWrite), nullptr);
}

TEST(JsonValueStore, AMissingFileGivesAnEmptyStoreAndFlushMakesIt) {
    const JsonFile file("missing");
    const P<IValueStore> store = open(file);
    EXPECT_FALSE(file.exists()) << "nothing is written before flush";
    EXPECT_EQ(textOf(*store), "{}");
    // Flush writes even when no value was ever set, so an untouched store still leaves a file with
    // the two bytes of an empty object.
    store->flush();
    EXPECT_EQ(file.read(), "{}");
}

TEST(JsonValueStore, WhatWasSetComesBackAfterAFlushAndAFreshOpen) {
    // Number formatting that follows the locale would write 3,14 here, and a comma inside a number
    // breaks the JSON. The assertion that follows matters: if the locale could not be set, the
    // test would pass without having tried this.
    const test::ScopedLocale comma(test::decimalCommaLocale);
    ASSERT_TRUE(comma.isActive());
    const JsonFile file("round-trip");
    // This key also checks the sort order. It shares its first letter with "no" but comes after it
    // in the file, because U+00E4 is greater than the code of "o", and before "pi".
    const String name = utf8("n\xC3\xA4me \xE6\x97\xA5");  // non-ASCII key
    {
        const P<IValueStore> store = open(file);
        // The literal is split because a hex escape takes in every hex digit that follows it.
        // Without the break, the "e" after \x9F would become part of the escape. The expected
        // texts below are split for the same reason.
        store->setString(name, utf8("Gr\xC3\xBC\xC3\x9F"
                                    "e \"q\"\n\xF0\x9F\x98\x80"));
        store->setInt32(utf8("i32"), std::numeric_limits<std::int32_t>::min());
        // The largest 64-bit value has no exact double: going through one would turn
        // 9223372036854775807 into 9223372036854775808. The comparison after reopening therefore
        // shows that integers keep their own path through printer and parser.
        store->setInt64(utf8("i64"), std::numeric_limits<std::int64_t>::max());
        store->setBool(utf8("yes"), true);
        store->setBool(utf8("no"), false);
        store->setDouble(utf8("pi"), 3.141592653589793);
        store->setDouble(utf8("tiny"), 1e-300);
        store->setDouble(utf8("two"), 2.0);
        const P<IValueStore> window = store->openSubStore(utf8("window"), readWrite);
        window->setInt32(utf8("x"), 10);
        // The inner sub-store is a temporary and is gone after this statement. Its value still
        // reaches the file, because it wrote into the tree that the outer store holds, and a flush
        // of the outer store covers the nested levels.
        window->openSubStore(utf8("inner"), readWrite)->setString(utf8("k"), utf8(""));
        store->flush();
    }
    // Compact UTF-8 without a mark, keys in code-point order, a period in every double.
    EXPECT_EQ(file.read(),
              "{\"i32\":-2147483648,\"i64\":9223372036854775807,\"no\":false,\"n\xC3\xA4me \xE6\x97\xA5\":"
              "\"Gr\xC3\xBC\xC3\x9F"
              "e \\\"q\\\"\\n\xF0\x9F\x98\x80\",\"pi\":3.141592653589793,"
              "\"tiny\":1e-300,\"two\":2,\"window\":{\"inner\":{\"k\":\"\"},\"x\":10},\"yes\":true}");

    // This store has its content from the file alone, as the one that wrote it ended with the
    // block above. The getters below get defaults that differ from the stored values, so a value
    // that was lost would show.
    const P<IValueStore> store = open(file, readOnly);
    bool found = false;
    EXPECT_EQ(toUtf8(store->getString(name, String(), &found)),
              "Gr\xC3\xBC\xC3\x9F"
              "e \"q\"\n\xF0\x9F\x98\x80");
    EXPECT_TRUE(found);
    EXPECT_EQ(store->getInt32(utf8("i32"), 0, nullptr), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->getInt64(utf8("i64"), 0, nullptr), std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(store->getBool(utf8("yes"), false, nullptr));
    EXPECT_FALSE(store->getBool(utf8("no"), true, nullptr));
    EXPECT_EQ(store->getDouble(utf8("pi"), 0, nullptr), 3.141592653589793);
    EXPECT_EQ(store->getDouble(utf8("tiny"), 0, nullptr), 1e-300);
    EXPECT_EQ(store->getDouble(utf8("two"), 0, nullptr), 2.0) << "written as 2, read as an integer";
    // The file holds 2 for what was set as 2.0, so the difference between a whole double and an
    // integer does not survive a flush. Both getters must accept what the parser makes of it.
    EXPECT_EQ(store->getInt64(utf8("two"), 0, nullptr), 2);
    const P<IValueStore> window = store->openSubStore(utf8("window"), readOnly);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getInt32(utf8("x"), 0, nullptr), 10);
    EXPECT_TRUE(window->openSubStore(utf8("inner"), readOnly)
                    ->getString(utf8("k"), String(nullStringTag), &found)
                    ->isEmpty());
    EXPECT_TRUE(found);
}

// Keys that differ only by a surrogate outside a pair are two keys, and each is found again after
// a flush and a fresh open.
TEST(JsonValueStore, KeysWithALoneSurrogateComeBackApart) {
    const JsonFile file("lone-surrogate");
    const String plain = stringFromWChar(L"k", -1);
    const String high = stringFromWChar(L"k\xD800", -1);
    const String low = stringFromWChar(L"\xDC00k", -1);
    {
        const P<IValueStore> store = open(file);
        store->setInt32(plain, 1);
        store->setInt32(high, 2);
        store->setInt32(low, 3);
        store->flush();
    }
    EXPECT_EQ(file.read(), "{\"k\":1,\"k\\ud800\":2,\"\\udc00k\":3}");
    const P<IValueStore> store = open(file, readOnly);
    bool found = false;
    EXPECT_EQ(store->getInt32(plain, 0, &found), 1);
    EXPECT_TRUE(found);
    EXPECT_EQ(store->getInt32(high, 0, &found), 2);
    EXPECT_TRUE(found);
    EXPECT_EQ(store->getInt32(low, 0, &found), 3);
    EXPECT_TRUE(found);
    // The three bytes carry the bits D, 20 and 00 in hex: D000 + (20 << 6) = D800. The conversion
    // from UTF-8 thus has to accept a lone surrogate and give the same key as the wide literal.
    EXPECT_EQ(store->getInt32(utf8("k\xED\xA0\x80"), 0, &found), 2) << "the same code points in UTF-8";
}

TEST(JsonValueStore, ReadsFilesWithoutAMarkAsUtf8OrInTheCodePage) {
    // Valid UTF-8 is read as such, with or without a mark. A lone E9 followed by a quote is not
    // valid UTF-8, so it is read in the code page, where E9 is é, and printed as C3 A9. Empty
    // input counts as an empty object, unlike text that breaks off in the middle, which is an
    // error. Numbers are printed in their shortest form: 1234567.0 gives 1234567 and 1.23457e+06
    // gives 1234570.
    const struct {
        std::string bytes;
        const char* content;
    } cases[] = {
        {"{\"k\":\"\xC3\xA9\"}", "{\"k\":\"\xC3\xA9\"}"},
        {"{\"k\":\"\xE9\"}", "{\"k\":\"\xC3\xA9\"}"},  // written by an older version, in code page 1252
        {"\xEF\xBB\xBF{\"k\":\"\xC3\xA9\"}", "{\"k\":\"\xC3\xA9\"}"},
        {"", "{}"},
        {"[1, 2]", "{}"},  // a list at the top gives an empty store
        {"{\n\t\"a\": 1.5,\n\t\"b\": 1234567.0,\n\t\"c\": 1.23457e+06\n}",
         "{\"a\":1.5,\"b\":1234567,\"c\":1234570}"},
    };
    for (const auto& [bytes, content] : cases) {
        // Made inside the loop so that each case has a file name of its own and the file is
        // deleted before the next case.
        const JsonFile file("decode");
        file.write(bytes);
        EXPECT_EQ(textOf(*open(file)), content) << bytes;
    }
}

TEST(JsonValueStore, TypedGettersGiveTheDefaultForWhatTheyCannotRead) {
    // "over" and "under" lie one step outside the 32-bit range, next to the limits "max" and
    // "min". The getter must give its default for them and not wrap: 2147483648 cut to 32 bits
    // would be -2147483648.
    const P<IValueStore> store = storeOf(
        R"({"max":2147483647,"min":-2147483648,"over":2147483648,"under":-2147483649,"neg":-7,)"
        R"("five":5,"half":0.5,"word":"yes","true":"true","TRUE":"TRUE","flag":true,"sub":{},"list":[1]})");
    // The found flag tells whether the key exists, not whether its value could be read: getInt32
    // on "over" gives the default 1 with found true, and only "absent" gives false. getBool treats
    // strings differently: "true" in lower case is true, while "yes" and "TRUE" are false even
    // with a default of true. Integers convert to double, but 0.5 is not cut to an integer.
    const struct {
        const char* key;
        std::function<std::string(IValueStore&, bool*)> get;
        std::string value;
        bool found;
    } cases[] = {
        {"max", [](IValueStore& s, bool* f) { return std::to_string(s.getInt32(utf8("max"), 1, f)); },
         "2147483647", true},
        {"min", [](IValueStore& s, bool* f) { return std::to_string(s.getInt32(utf8("min"), 1, f)); },
         "-2147483648", true},
        {"over", [](IValueStore& s, bool* f) { return std::to_string(s.getInt32(utf8("over"), 1, f)); }, "1",
         true},
        {"under", [](IValueStore& s, bool* f) { return std::to_string(s.getInt32(utf8("under"), 1, f)); },
         "1", true},
        {"neg", [](IValueStore& s, bool* f) { return std::to_string(s.getInt32(utf8("neg"), 1, f)); }, "-7",
         true},
        {"half", [](IValueStore& s, bool* f) { return std::to_string(s.getInt32(utf8("half"), 1, f)); }, "1",
         true},
        {"absent", [](IValueStore& s, bool* f) { return std::to_string(s.getInt32(utf8("absent"), 1, f)); },
         "1", false},
        {"over", [](IValueStore& s, bool* f) { return std::to_string(s.getInt64(utf8("over"), 1, f)); },
         "2147483648", true},
        {"half", [](IValueStore& s, bool* f) { return std::to_string(s.getInt64(utf8("half"), 1, f)); }, "1",
         true},
        {"five", [](IValueStore& s, bool* f) { return std::to_string(s.getDouble(utf8("five"), 1.5, f)); },
         "5.000000", true},
        {"half", [](IValueStore& s, bool* f) { return std::to_string(s.getDouble(utf8("half"), 1.5, f)); },
         "0.500000", true},
        {"word", [](IValueStore& s, bool* f) { return std::to_string(s.getDouble(utf8("word"), 1.5, f)); },
         "1.500000", true},
        {"absent",
         [](IValueStore& s, bool* f) { return std::to_string(s.getDouble(utf8("absent"), 0.1234567, f)); },
         "0.123457", false},
        {"flag", [](IValueStore& s, bool* f) { return std::to_string(s.getBool(utf8("flag"), false, f)); },
         "1", true},
        {"word", [](IValueStore& s, bool* f) { return std::to_string(s.getBool(utf8("word"), true, f)); },
         "0", true},
        {"true", [](IValueStore& s, bool* f) { return std::to_string(s.getBool(utf8("true"), false, f)); },
         "1", true},
        {"TRUE", [](IValueStore& s, bool* f) { return std::to_string(s.getBool(utf8("TRUE"), true, f)); },
         "0", true},
        {"five", [](IValueStore& s, bool* f) { return std::to_string(s.getBool(utf8("five"), true, f)); },
         "1", true},
        {"absent", [](IValueStore& s, bool* f) { return std::to_string(s.getBool(utf8("absent"), true, f)); },
         "1", false},
        {"five", [](IValueStore& s, bool* f) { return toUtf8(s.getString(utf8("five"), utf8("d"), f)); }, "d",
         true},
        {"sub", [](IValueStore& s, bool* f) { return toUtf8(s.getString(utf8("sub"), utf8("d"), f)); }, "d",
         true},
        {"list", [](IValueStore& s, bool* f) { return toUtf8(s.getString(utf8("list"), utf8("d"), f)); }, "d",
         true},
    };
    for (const auto& [key, get, value, found] : cases) {
        // Starts as the opposite of the expected value, so a getter that leaves the flag alone
        // fails the check.
        bool wasFound = !found;
        EXPECT_EQ(get(*store, &wasFound), value) << key;
        EXPECT_EQ(wasFound, found) << key;
        EXPECT_EQ(get(*store, nullptr), value) << key << " without a found flag";
    }
    // The default comes back exactly, not through a text form.
    EXPECT_EQ(store->getDouble(utf8("absent"), 0.1234567, nullptr), 0.1234567);
}

/// Runs the operation and gives the message of the access error it throws, or "none".
std::string accessErrorOf(const std::function<void()>& operation) {
    // The access error is caught first, so a CException of another kind comes back with the prefix
    // "other: " and cannot match an expected message. Exceptions of other types pass through to
    // the test framework.
    try {
        operation();
    } catch (const CFileAccessDeniedError& error) {
        return toUtf8(error.getDescription());
    } catch (const CException& error) {
        return "other: " + toUtf8(error.getDescription());
    }
    return "none";
}

TEST(JsonValueStore, EnforcesItsAccessFlags) {
    const JsonFile file("access");
    file.write(R"({"a":1,"sub":{"b":2}})");
    // Both stores are open on the same file at once, so an open store must not keep the file
    // locked. The reader holds the file's content; the writer starts out empty.
    const P<IValueStore> reader = open(file, readOnly);
    const P<IValueStore> writer = open(file, writeOnly);
    const String a = utf8("a");
    // Each row names the store that lacks the right for its operation, and expects "none" where
    // nothing is thrown. The binary calls report missing access here although byte blocks are not
    // supported at all, so the access check has to come first. Creating a sub-store needs the
    // write right of the parent.
    const struct {
        const char* name;
        IValueStore* store;
        std::function<void(IValueStore&)> operation;
        const char* error;
    } cases[] = {
        {"getString", writer.get(), [&](IValueStore& s) { s.getString(a, String(), nullptr); },
         "No read access"},
        {"getInt32", writer.get(), [&](IValueStore& s) { s.getInt32(a, 0, nullptr); }, "No read access"},
        {"getInt64", writer.get(), [&](IValueStore& s) { s.getInt64(a, 0, nullptr); }, "No read access"},
        {"getBool", writer.get(), [&](IValueStore& s) { s.getBool(a, false, nullptr); }, "No read access"},
        {"getDouble", writer.get(), [&](IValueStore& s) { s.getDouble(a, 0, nullptr); }, "No read access"},
        {"loadBinary", writer.get(), [&](IValueStore& s) { s.loadBinary(a, nullptr, nullptr); },
         "No read access"},
        {"setString", reader.get(), [&](IValueStore& s) { s.setString(a, a); }, "No write access"},
        {"setInt32", reader.get(), [&](IValueStore& s) { s.setInt32(a, 5); }, "No write access"},
        {"setInt64", reader.get(), [&](IValueStore& s) { s.setInt64(a, 5); }, "No write access"},
        {"setBool", reader.get(), [&](IValueStore& s) { s.setBool(a, true); }, "No write access"},
        {"setDouble", reader.get(), [&](IValueStore& s) { s.setDouble(a, 5); }, "No write access"},
        {"storeBinary", reader.get(), [&](IValueStore& s) { s.storeBinary(a, "x", 1); }, "No write access"},
        {"removeValue", reader.get(), [&](IValueStore& s) { s.removeValue(a); }, "No write access"},
        {"removeSubStore", reader.get(), [&](IValueStore& s) { s.removeSubStore(utf8("sub")); },
         "No write access"},
        {"flush", reader.get(), [&](IValueStore& s) { s.flush(); }, "No write access"},
        {"create a sub-store", reader.get(), [&](IValueStore& s) { s.openSubStore(utf8("new"), writeOnly); },
         "No write access"},
        {"open a sub-store to write", reader.get(),
         [&](IValueStore& s) { s.openSubStore(utf8("sub"), writeOnly); }, "No read access"},
        {"open a sub-store to read", writer.get(),
         [&](IValueStore& s) { s.openSubStore(utf8("sub"), readOnly); }, "none"},
        {"has", writer.get(),
         [&](IValueStore& s) {
             // Asking whether a key exists, or listing keys, gives away no values and needs no
             // read right. The results are dropped, as the row is about the absence of an error.
             s.hasValue(a);
             s.hasSubStore(a);
             s.enumValueKeys();
         },
         "none"},
    };
    for (const auto& [name, store, operation, error] : cases)
        EXPECT_EQ(accessErrorOf([&] { operation(*store); }), error) << name;

    EXPECT_EQ(textOf(*reader), R"({"a":1,"sub":{"b":2}})") << "a refused change changes nothing";
    EXPECT_EQ(textOf(*writer), "{}") << "a store without the read flag does not read its file";
    // The table has already shown that this call throws, so there is no failure branch for a
    // normal return. The block is here for the URI that the error carries.
    try {
        reader->setInt32(a, 1);
    } catch (const CFileAccessDeniedError& error) {
        ASSERT_NE(error.getURI(), nullptr);
        EXPECT_TRUE(error.getURI()->equals(file.uri().get())) << "the error names the store's file";
    }
    // Sub-stores have the flags they were opened with, whatever their parent's.
    const P<IValueStore> sub = reader->openSubStore(utf8("sub"), readWrite);
    // The write goes through although the parent is read-only, and the parent sees it, since both
    // work on one tree. A read-only store is therefore no promise that its content stays the same.
    sub->setInt32(utf8("c"), 3);
    EXPECT_EQ(textOf(*reader), R"({"a":1,"sub":{"b":2,"c":3}})");
    EXPECT_EQ(sub->getAccessFlags(), readWrite);
    // Opening for reading does not create what is missing: the result is null, and the next check
    // shows that no empty object was left behind.
    EXPECT_EQ(reader->openSubStore(utf8("missing"), readOnly), nullptr);
    EXPECT_FALSE(reader->hasSubStore(utf8("missing")));
}

TEST(JsonValueStore, ValuesAndSubStoresShareOneNameSpace) {
    // The keys are given out of order to show that the enumeration sorts them. Every key counts as
    // a value, including those of objects, while only objects count as sub-stores: "d" is a list
    // and stays out, even with an object inside it.
    const P<IValueStore> store = storeOf(R"({"b":1,"a":{"x":1},"c":{},"d":[{}]})");
    EXPECT_EQ(keysOf(*store->enumValueKeys()), "a b c d");
    EXPECT_EQ(keysOf(*store->enumSubStoreKeys()), "a c");
    EXPECT_TRUE(store->hasValue(utf8("a")));
    EXPECT_TRUE(store->hasSubStore(utf8("a")));
    EXPECT_FALSE(store->hasSubStore(utf8("b")));
    EXPECT_FALSE(store->hasSubStore(utf8("d")));

    const P<IValueStore> a = store->openSubStore(utf8("a"), readWrite);
    const P<IValueStore> again = store->openSubStore(utf8("a"), readOnly);
    a->setInt32(utf8("y"), 2);
    EXPECT_EQ(again->getInt32(utf8("y"), 0, nullptr), 2) << "sub-stores of one object share it";
    // Takes the entry out of the parent only. The two open sub-stores keep the object alive
    // between them, so they still see each other's changes, but the parent's text no longer shows
    // them.
    store->removeValue(utf8("a"));
    EXPECT_FALSE(store->hasValue(utf8("a")));
    a->setInt32(utf8("z"), 3);  // a detached sub-store stays usable
    EXPECT_EQ(again->getInt32(utf8("z"), 0, nullptr), 3);

    store->removeSubStore(utf8("b"));           // either removal takes either kind
    // Opening for writing makes sure there is an object under the key. The list that was there is
    // lost without an error, so the final text has "d" as an empty object.
    store->openSubStore(utf8("d"), writeOnly);  // replaces the list
    EXPECT_EQ(textOf(*store), R"({"c":{},"d":{}})");
}

TEST(JsonValueStore, ByteBlocksAreNotSupported) {
    // The store has both rights, so the calls get past the access check and reach the refusal
    // itself. The byte pointer form and the memory block form of storeBinary are both tried.
    const P<IValueStore> store = storeOf("{}");
    try {
        store->storeBinary(utf8("k"), "ab", 2);
        ADD_FAILURE();
    } catch (const CException& error) {
        EXPECT_EQ(toUtf8(error.getDescription()), "Not implemented");
    }
    EXPECT_THROW(store->storeBinary(utf8("k"), newObject<CMemoryBlock>(2, "ab").get()), CException);
    try {
        store->loadBinary(utf8("k"), nullptr, nullptr);
        ADD_FAILURE();
    } catch (const CMethodNotImplementedError& error) {
        EXPECT_EQ(toUtf8(error.getMethod()), "CJsonValueStore::loadBinary");
    }
    EXPECT_EQ(textOf(*store), "{}");
}

TEST(JsonValueStore, AFailedReloadOrLoadKeepsThePreviousContent) {
    const JsonFile file("failures");
    file.write(R"({"a":1})");
    const P<IValueStore> store = open(file);
    // This change is not flushed. It has to survive the failed reload and the failed load below,
    // which shows that new text is parsed completely before it replaces the content.
    store->setInt32(utf8("b"), 2);

    file.write(R"({"a":)");
    EXPECT_THROW(store->reload(), CException);
    EXPECT_EQ(textOf(*store), R"({"a":1,"b":2})");
    EXPECT_THROW(open(file), CException) << "a file that does not parse makes creation fail";

    // The object opened by the brace is closed by the wrong bracket, so the parser fails after it
    // has begun a list.
    const P<CMemoryBlock> bad = newObject<CMemoryBlock>(4, "[{]x");
    EXPECT_THROW(store->load(newObject<CMemoryIOStream>(bad.get(), nullptr).get()), CException);
    EXPECT_EQ(textOf(*store), R"({"a":1,"b":2})");
    // A failed load must not detach the store, so this flush still reaches the file. Compare the
    // test of a load that succeeds, after which flush writes nothing.
    store->flush();
    EXPECT_EQ(file.read(), R"({"a":1,"b":2})") << "the store still has its file";

    file.write(R"({"c":3})");
    // A reload replaces the content and does not merge: "a" and "b" are gone, and only what the
    // file now holds is left.
    store->reload();
    EXPECT_EQ(textOf(*store), R"({"c":3})");
}

TEST(JsonValueStore, AFlushThatCannotOpenTheFileChangesNothing) {
    const JsonFile file("locked");
    file.write(R"({"a":1})");
    const P<IValueStore> store = open(file);
    store->setInt32(utf8("b"), 2);
    {
        // A share mode of 0 keeps everyone else from opening the file until the handle is closed.
        // OPEN_EXISTING relies on the file having been written above.
        const HANDLE held = CreateFileW(file.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_THROW(store->flush(), CException);
        // Has to happen before the file is read below, as the open handle would refuse that too,
        // and before JsonFile deletes the file at the end of the test.
        CloseHandle(held);
    }
    EXPECT_EQ(file.read(), R"({"a":1})");
    EXPECT_EQ(textOf(*store), R"({"a":1,"b":2})");
}

TEST(JsonValueStore, LoadDetachesTheStoreFromItsFile) {
    const JsonFile file("load");
    file.write(R"({"a":1})");
    const P<IValueStore> store = open(file);
    const P<CMemoryBlock> text = newObject<CMemoryBlock>(9, "{\"b\":\xC3\xA9}");
    // An é without quotes is not a JSON value, so this load fails.
    EXPECT_THROW(store->load(newObject<CMemoryIOStream>(text.get(), nullptr).get()), CException);
    const P<CMemoryBlock> other = newObject<CMemoryBlock>(12, "x{\"b\":\"\xC3\xA9\"}");
    store->load(newObject<CMemoryIOStream>(other.get(), nullptr).get());
    EXPECT_EQ(textOf(*store), "{\"b\":\"\xC3\xA9\"}");
    // On a detached store, flush and reload are quiet no-ops: flush throws nothing and leaves the
    // old file alone, and reload keeps the loaded content.
    store->flush();
    EXPECT_EQ(file.read(), R"({"a":1})") << "flush has no file to write any more";
    store->reload();
    EXPECT_EQ(textOf(*store), "{\"b\":\"\xC3\xA9\"}");
}

TEST(JsonValueStore, AssignsItsValuesAndSubStoresToAnotherStore) {
    // The source is read-only, so copying asks it for no write right. The null "n" and the list
    // "l" are left out of the target. Keys that only the target has stay, and sub-stores are
    // merged level by level: "sub" keeps "other" and gains "deep" and "v".
    const P<IValueStore> source = storeOf(
        R"({"s":"x","i":-5,"d":2.5,"t":true,"n":null,"l":[1],"sub":{"deep":{"k":1},"v":"w"}})", readOnly);
    const P<IValueStore> target = storeOf(R"({"s":"old","keep":1,"sub":{"other":2}})");
    source->assignTo(target.get());
    EXPECT_EQ(textOf(*target),
              R"({"d":2.5,"i":-5,"keep":1,"s":"x","sub":{"deep":{"k":1},"other":2,"v":"w"},"t":true})");

    const P<IValueStore> readOnlyTarget = storeOf("{}", readOnly);
    EXPECT_THROW(source->assignTo(readOnlyTarget.get()), CFileAccessDeniedError) << "the target's rules hold";
}

}  // namespace
}  // namespace vora
