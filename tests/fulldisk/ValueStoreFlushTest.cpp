// A store's flush on a disk that runs out of space half-way: the file keeps its old text, nothing
// else is left in its folder, and the caller hears of the failure.

#include <gtest/gtest.h>

#include <string>

#include "fullDisk.h"
#include "support/textSupport.h"
#include "vora/core/CException.h"
#include "vora/stores/IValueStore.h"
#include "vora/stores/IValueStoreFactory.h"
#include "vora/text/IString.h"
#include "vora/uri/IURI.h"

namespace vora {
namespace {

using test::toUtf8;

constexpr int readWrite = IValueStore::accessRead | IValueStore::accessWrite;
/// Far more than the small disk holds.
constexpr std::size_t largeValueLength = 200000;

TEST(ValueStoreFlush, AFlushThatRunsOutOfSpaceLeavesTheOldFile) {
    for (const wchar_t* name : {L"s.xml", L"s.json"}) {
        SCOPED_TRACE(toUtf8(String(name)));
        const test::FullDiskFolder folder("store");
        if (!folder.ready()) GTEST_SKIP() << folder.skipReason();
        const P<IURI> uri = folder.uriOf(name);
        {
            const P<IValueStore> store = IValueStoreManager::get()->createValueStore(uri.get(), readWrite);
            store->setString("kept", "old value");
            store->setInt32("count", 3);
            store->flush();
        }
        const std::string old = test::fileBytes(folder.pathOf(name));
        ASSERT_NE(old.find("old value"), std::string::npos) << old;

        const P<IValueStore> store = IValueStoreManager::get()->createValueStore(uri.get(), readWrite);
        try {
            // The XML store writes at each change, the JSON store at its flush.
            store->setString("large", String(std::string(largeValueLength, 'x').c_str()));
            store->flush();
            ADD_FAILURE() << "a flush that the disk could not take passed";
        } catch (const CException& error) {
            const std::string text = toUtf8(error.getDescription());
            // Either the part the disk took is reported, naming the store's own file, or the
            // system's error for a full disk.
            if (text.rfind("Only ", 0) == 0) {
                EXPECT_NE(text.find(" bytes could be written to '" + toUtf8(uri->toString()) + "'."),
                          std::string::npos)
                    << text;
            }
        }
        const std::string after = test::fileBytes(folder.pathOf(name));
        EXPECT_TRUE(after == old) << "the file now holds " << after.size() << " bytes instead of "
                                  << old.size();
        EXPECT_EQ(folder.listing(), toUtf8(String(name)));

        const P<IValueStore> reopened = IValueStoreManager::get()->createValueStore(uri.get(), readWrite);
        EXPECT_EQ(toUtf8(reopened->getString("kept", "", nullptr)), "old value");
        EXPECT_EQ(reopened->getInt32("count", 0, nullptr), 3);
    }
}

TEST(ValueStoreFlush, AFlushThatFitsReplacesTheFile) {
    const test::FullDiskFolder folder("store");
    if (!folder.ready()) GTEST_SKIP() << folder.skipReason();
    const P<IURI> uri = folder.uriOf(L"s.json");
    const P<IValueStore> store = IValueStoreManager::get()->createValueStore(uri.get(), readWrite);
    for (int round = 0; round < 20; ++round) {
        // Each flush needs room for the old file and the new one at once, and no more.
        store->setString("text", String(std::string(8000, static_cast<char>('a' + round)).c_str()));
        store->flush();
    }
    EXPECT_EQ(folder.listing(), "s.json");
    const P<IValueStore> reopened = IValueStoreManager::get()->createValueStore(uri.get(), readWrite);
    EXPECT_TRUE(toUtf8(reopened->getString("text", "", nullptr)) == std::string(8000, 'a' + 19));
}

}  // namespace
}  // namespace vora
