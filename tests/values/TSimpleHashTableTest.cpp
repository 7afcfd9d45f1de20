#include <gtest/gtest.h>

#include <string>

#include "support/textSupport.h"
#include "vora/text/StringClasses.h"
#include "vora/values/TSimpleHashTable.h"

namespace vora {
namespace {

TEST(TSimpleHashTable, GrowsAtItsLoadAndStartsAgainAfterClear) {
    TSimpleHashTable<String, int> table;
    EXPECT_EQ(table.bucketCount(), 0);
    const struct {
        int keys;
        int buckets;
    } steps[] = {{1, 10}, {7, 10}, {8, 20}, {15, 20}, {16, 40}, {32, 80}};
    int added = 0;
    for (const auto& [keys, buckets] : steps) {
        while (added < keys) table.put(String(std::to_wstring(added++).c_str()), added);
        EXPECT_EQ(table.bucketCount(), buckets) << keys << " keys";
    }
    table.put(String(L"3"), 99);
    EXPECT_EQ(table.count(), 32) << "an existing key keeps the count";
    EXPECT_EQ(table.find(String(L"3"))->value, 99);
    table.clear();
    EXPECT_EQ(table.bucketCount(), 0);
    table.put(String(L"x"), 1);
    EXPECT_EQ(table.bucketCount(), 10);
}

TEST(TSimpleHashTable, FindsEqualKeysInOtherEncodings) {
    TSimpleHashTable<String, int> table;
    table.put(test::utf8("cl\xC3\xA9"), 7);
    std::uint32_t hash = 0;
    const auto* node = table.find(newLatin1String(String(L"cl\u00e9").get()), &hash);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value, 7);
    EXPECT_EQ(hash, node->hash);
    EXPECT_TRUE(table.remove(String(L"cl\u00e9")));
    EXPECT_FALSE(table.remove(String(L"cl\u00e9")));
    EXPECT_EQ(table.find(String(L"missing"), &hash), nullptr);
    EXPECT_EQ(hash, static_cast<std::uint32_t>(String(L"missing")->hashCode()))
        << "the hash is written when absent too";
}

}  // namespace
}  // namespace vora
