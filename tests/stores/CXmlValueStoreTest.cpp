/*
 * Tests the XML value store against real scratch files: the exact text it writes, the texts it
 * accepts, and what survives a failed read or write. Values are attributes and sub-stores are
 * child elements, and a change reaches the file at once, so most tests change a store and then
 * compare the whole file or open a second store on it. A sub-store works on an element of its
 * parent's document, so changes, reloads and removals in the parent show through it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "storeFixtures.h"
#include "support/localeSupport.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/stores/CXmlValueStore.h"
#include "vora/stores/IValueStoreFactory.h"
#include "vora/streams/CMemoryBlock.h"

namespace vora {
namespace {

using test::keysOf;
using test::ScratchStoreFile;
using test::toUtf8;
using test::utf8;

constexpr int readOnly = IValueStore::accessRead;
constexpr int readWrite = IValueStore::accessRead | IValueStore::accessWrite;
// The UTF-8 byte order mark, which starts each file text the store is expected to write here.
const std::string bom = "\xEF\xBB\xBF";

// Builds the store directly, without the manager. A second call on the same file reads it anew,
// which shows what is on disk and not what the first store remembers. A file that does not exist
// yet gives an empty store.
P<IValueStore> open(const ScratchStoreFile& file, int flags = readWrite) {
    return newObject<CXmlValueStore>(file.uri().get(), flags);
}

TEST(XmlValueStore, WritesEachChangeInItsFileFormat) {
    const ScratchStoreFile file("format", ".xml");
    const P<IValueStore> store = open(file);
    EXPECT_FALSE(file.exists()) << "nothing is written before the first change";

    store->setString("name", "Alpha");
    store->setInt32("count", 3);
    // Opening an absent sub-store with write access creates its element and writes the file, so
    // the empty window element is there before it has a value.
    ASSERT_TRUE(store->openSubStore("window", readWrite));
    EXPECT_EQ(file.read(), bom + "<valuestore name=\"Alpha\" count=\"3\">\n\t<window />\n</valuestore>\n");

    store->openSubStore("window", readWrite)->setInt32("x", 10);
    store->setString("name", "Beta");  // keeps its place
    EXPECT_EQ(file.read(),
              bom + "<valuestore name=\"Beta\" count=\"3\">\n\t<window x=\"10\" />\n</valuestore>\n");

    const ScratchStoreFile empty("format-empty", ".xml");
    // Removing an absent value still writes the file, which leaves an empty root element.
    open(empty)->removeValue("absent");
    EXPECT_EQ(empty.read(), bom + "<valuestore />\n");
}

TEST(XmlValueStore, EncodesKeysIntoNamesThatReadBack) {
    // A character that may not stand in an XML name becomes its decimal code between double
    // underscores: the space in "1st item" turns into __32__. A name that would start with a
    // character not allowed there, such as a digit, hyphen or period, gets __L__ in front. So "-5"
    // needs just the mark, while "<&>" needs the mark and three codes.
    const struct {
        const char* key;
        const char* name;
    } cases[] = {
        {"plain_key", "plain_key"},
        {"1st item", "__L__1st__32__item"},
        {"-5", "__L__-5"},
        {".hidden", "__L__.hidden"},
        {"a/b", "a__47__b"},
        {"x=\"y\"", "x__61____34__y__34__"},
        {"<&>", "__L____60____38____62__"},
        {"ns:key-1.2", "ns:key-1.2"},
        {"\xC3\xBC"
         "ber",
         "\xC3\xBC"
         "ber"},
    };
    const ScratchStoreFile file("keys", ".xml");
    {
        // The block ends the writing store before the file is opened again; no flush is needed,
        // since each change was written as it was made.
        const P<IValueStore> store = open(file);
        for (const auto& [key, name] : cases) {
            EXPECT_EQ(CXmlValueStore::mangleKey(utf8(key)), name) << key;
            EXPECT_EQ(toUtf8(CXmlValueStore::unmangleKey(name)), key) << name;
            store->setString(utf8(key), utf8(key));
            // The same key names a value and a sub-store at once; attributes and elements do not
            // collide.
            ASSERT_TRUE(store->openSubStore(utf8(key), readWrite)) << key;
        }
    }
    // The file parses again and gives every key back.
    const P<IValueStore> store = open(file, readOnly);
    std::vector<std::string> keys;
    for (const auto& entry : cases) keys.emplace_back(entry.key);
    // Compared unsorted: keys come back in the order they were first set.
    EXPECT_EQ(keysOf(store->enumValueKeys().get()), keys);
    EXPECT_EQ(keysOf(store->enumSubStoreKeys().get()), keys);
    EXPECT_EQ(toUtf8(store->getString("a/b", "", nullptr)), "a/b");
    EXPECT_TRUE(store->hasSubStore("1st item"));

    // The decoding takes every lead mark away, as earlier versions did.
    EXPECT_EQ(toUtf8(CXmlValueStore::unmangleKey("a__L__b")), "ab");
    // An empty key is refused, as it would give an attribute without a name.
    EXPECT_THROW(store->setString("", "x"), CInvalidArgError);
}

TEST(XmlValueStore, ReadsValueTextsAsTheirTypes) {
    const ScratchStoreFile file("texts", ".xml");
    // As earlier versions and hands wrote them: a decimal comma, "%g" digits, odd spellings.
    file.write(
        "<valuestore t=\"true\" upper=\"TRUE\" one=\"1\" bad=\"12x\" empty=\"\" comma=\"0,5\" g=\"0.123457\""
        " exp=\"1.5e3\" plus=\"+2\" inf=\"inf\" big=\"9223372036854775807\" />");
    const P<IValueStore> store = open(file, readOnly);

    bool found = false;
    EXPECT_TRUE(store->getBool("t", false, &found));
    EXPECT_TRUE(found);
    // Only the exact text "true" is true. "TRUE" and "1" are present but read as false, and the
    // default of true is not used.
    EXPECT_FALSE(store->getBool("upper", true, nullptr));
    EXPECT_FALSE(store->getBool("one", true, nullptr));
    EXPECT_EQ(store->getInt32("one", 0, nullptr), 1);
    // Empty text is a value of zero, not an absent one: the result is 0 rather than the default 7,
    // and found stays true.
    EXPECT_EQ(store->getInt32("empty", 7, &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(store->getInt64("big", 0, nullptr), 9223372036854775807LL);
    // The whole text must be a number; "12x" is an error and is not cut down to 12.
    EXPECT_THROW(store->getInt32("bad", 0, nullptr), CParseError);
    EXPECT_THROW(store->getDouble("bad", 0, nullptr), CParseError);

    const struct {
        const char* key;
        double value;
    } doubles[] = {
        {"comma", 0.5}, {"g", 0.123457}, {"exp", 1500.0},
        {"plus", 2.0},  {"empty", 0.0},  {"inf", std::numeric_limits<double>::infinity()},
    };
    // Both "0,5" and "1.5e3" must read the same whether the C locale's decimal sign is a period or
    // a comma.
    for (const char* locale : {"C", test::decimalCommaLocale}) {
        const test::ScopedLocale scoped(locale);
        ASSERT_TRUE(scoped.isActive());
        for (const auto& [key, value] : doubles)
            EXPECT_EQ(store->getDouble(key, -1.0, nullptr), value) << key;
    }
}

TEST(XmlValueStore, WritesDoublesWithAPeriodAsTheShortestText) {
    // Set before the writes, so that formatting which follows the locale would show up as "0,1"
    // instead of "0.1".
    const test::ScopedLocale locale(test::decimalCommaLocale);
    ASSERT_TRUE(locale.isActive());
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.1234567, "0.1234567"},
        {100.0, "100"},
        {1e21, "1e+21"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    const ScratchStoreFile file("doubles", ".xml");
    const P<IValueStore> store = open(file);
    for (const auto& [value, text] : cases) {
        store->setDouble("d", value);
        EXPECT_EQ(toUtf8(store->getString("d", "", nullptr)), text);
        // Exact equality through a fresh store: the text is short, yet has enough digits to give
        // back the same double. One third takes sixteen of them.
        EXPECT_EQ(open(file, readOnly)->getDouble("d", 0.0, nullptr), value) << text;
    }
    // Kept out of the table because NaN is unequal to itself, so the equality check above could
    // not pass.
    store->setDouble("d", std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(open(file, readOnly)->getDouble("d", 0.0, nullptr)));
}

TEST(XmlValueStore, SubStoresFollowTheirElement) {
    const ScratchStoreFile file("sub", ".xml");
    const P<IValueStore> store = open(file);
    // Without write access an absent sub-store is not created and the result is null.
    EXPECT_FALSE(store->openSubStore("window", readOnly));
    EXPECT_FALSE(file.exists()) << "looking for a sub-store changes nothing";

    // The additional bit shows that the flags are reported back just as they were passed.
    const P<IValueStore> first = store->openSubStore("window", readWrite | 4);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getAccessFlags(), readWrite | 4);
    EXPECT_EQ(file.read(), bom + "<valuestore>\n\t<window />\n</valuestore>\n");
    // Read access is enough now, because the element exists.
    const P<IValueStore> second = store->openSubStore("window", readOnly);
    ASSERT_TRUE(second);
    first->setInt32("x", 10);
    EXPECT_EQ(second->getInt32("x", 0, nullptr), 10) << "two sub-stores of one element share it";

    // A reload gives the sub-store what the file now holds.
    file.write("<valuestore><window x=\"20\"/></valuestore>");
    // The sub-store was opened before the reload, so it must find its element in the newly read
    // document and not keep the old one.
    store->reload();
    EXPECT_EQ(first->getInt32("x", 0, nullptr), 20);

    store->removeSubStore("window");
    EXPECT_FALSE(store->hasSubStore("window"));
    bool found = true;
    // Once its element is gone, the sub-store reads as if empty: defaults come back and found is
    // cleared. Changes throw instead, as there is nothing left to hold them.
    EXPECT_EQ(first->getInt32("x", 5, &found), 5);
    EXPECT_FALSE(found);
    EXPECT_TRUE(keysOf(first->enumValueKeys().get()).empty());
    EXPECT_THROW(first->setInt32("x", 1), CInvalidObjectStateError);
    EXPECT_THROW(first->openSubStore("deeper", readWrite), CInvalidObjectStateError);
    EXPECT_NO_THROW(store->removeSubStore("window")) << "removing what is not there does nothing";
    EXPECT_EQ(file.read(), bom + "<valuestore />\n");
}

TEST(XmlValueStore, KeepsItsContentWhenAReadFails) {
    const ScratchStoreFile file("reload", ".xml");
    const P<IValueStore> store = open(file);
    store->setInt32("a", 1);

    // An unfinished tag, an empty file and plain text. An empty file is a parse error, unlike a
    // missing one, which gives an empty store.
    for (const char* broken : {"<valuestore a=\"1\"", "", "not xml at all"}) {
        SCOPED_TRACE(broken);
        file.write(broken);
        try {
            store->reload();
            ADD_FAILURE() << "no parse error";
        } catch (const CParseError& error) {
            EXPECT_EQ(toUtf8(error.getDescription()),
                      "XML Parse Error in file '" + file.name() + "', line ?.");
        }
        EXPECT_EQ(store->getInt32("a", 0, nullptr), 1);
        // A new store has no earlier content to fall back on, so here the error reaches the caller
        // of the manager.
        EXPECT_THROW(IValueStoreManager::get()->createValueStore(file.uri().get(), readOnly), CParseError);
    }
    // The next change writes the kept content.
    store->setInt32("b", 2);
    // The kept value a and the new b replace the broken text completely.
    EXPECT_EQ(file.read(), bom + "<valuestore a=\"1\" b=\"2\" />\n");
}

TEST(XmlValueStore, AFailedWriteLeavesTheFileAndKeepsTheChange) {
    const ScratchStoreFile file("held", ".xml");
    const P<IValueStore> store = open(file);
    store->setInt32("a", 1);
    const std::string before = file.read();
    {
        // While this handle is open the store cannot replace the file; the end of the block
        // releases it, so the later flush succeeds.
        const win32::UniqueHandle held = file.holdExclusively();
        EXPECT_THROW(store->setInt32("b", 2), CException);
    }
    EXPECT_EQ(file.read(), before);
    // The change is made in memory before the write and is not undone when the write fails, so
    // flush can still save it.
    EXPECT_EQ(store->getInt32("b", 0, nullptr), 2);
    store->flush();
    EXPECT_EQ(file.read(), bom + "<valuestore a=\"1\" b=\"2\" />\n");
}

TEST(XmlValueStore, ReadsAnotherRootNameAndKeepsIt) {
    const ScratchStoreFile file("foreign", ".xml");
    file.write(
        "<?xml version=\"1.0\"?>\n<!-- by hand -->\n<settings a=\"1\">\n  <pane/>\n  <other/>\n  <pane "
        "w=\"2\"/>\n"
        "</settings>\n");
    const P<IValueStore> store = open(file, readOnly);
    EXPECT_EQ(store->getInt32("a", 0, nullptr), 1);
    // Repeated element names are listed once per element, in document order.
    EXPECT_EQ(keysOf(store->enumSubStoreKeys().get()), (std::vector<std::string>{"pane", "other", "pane"}));
    EXPECT_FALSE(store->openSubStore("pane", readOnly)->hasValue("w")) << "the first element of a name";

    // Read access is reported, not enforced.
    EXPECT_EQ(store->getAccessFlags(), readOnly);
    store->setInt32("b", 2);
    // The first write brings the file into the store's own layout: the root name and both pane
    // elements stay, while the declaration, the comment and the old indentation go.
    EXPECT_EQ(file.read(),
              bom + "<settings a=\"1\" b=\"2\">\n\t<pane />\n\t<other />\n\t<pane w=\"2\" />\n</settings>\n");
}

TEST(XmlValueStore, BinaryValuesAndWhatItDoesNotImplement) {
    const ScratchStoreFile file("binary", ".xml");
    const P<IValueStore> store = open(file);
    const P<IMemoryBlock> block = newObject<CMemoryBlock>(4, "\x01\x02\x03\x04");
    store->storeBinary("block", block.get());
    store->storeBinary("bytes", "ab", 2);
    // Bytes are kept as Base64 text in an ordinary attribute, so getString shows them. Four bytes
    // need two groups of three, and the two missing bytes give the "==" at the end.
    EXPECT_EQ(toUtf8(store->getString("block", "", nullptr)), "AQIDBA==");
    EXPECT_EQ(toUtf8(store->getString("bytes", "", nullptr)), "YWI=");
    const P<IMemoryBlock> back = open(file, readOnly)->loadBinary("block", nullptr, nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(static_cast<const char*>(back->getData()), 4), "\x01\x02\x03\x04");
    // For an absent key the caller's own default block comes back, not a copy.
    EXPECT_EQ(store->loadBinary("absent", block.get(), nullptr), block);
    EXPECT_THROW(store->storeBinary("bad", "x", -1), CInvalidArgError);

    // Runs a call and returns the method name carried by the not-implemented error, or
    // "<implemented>" if nothing was thrown. Other errors pass through and fail the test.
    const auto method = [&](auto call) {
        try {
            call();
        } catch (const CMethodNotImplementedError& error) {
            return toUtf8(error.getMethod());
        }
        return std::string("<implemented>");
    };
    EXPECT_EQ(method([&] { store->load(nullptr); }), "CXmlValueStore::load");
    EXPECT_EQ(method([&] { store->store(nullptr); }), "CXmlValueStore::store");
    EXPECT_EQ(method([&] { store->assignTo(store.get()); }), "CXmlValueStore::assignTo");
}

}  // namespace
}  // namespace vora
