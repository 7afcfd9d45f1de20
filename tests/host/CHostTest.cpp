/*
 * Tests the log and host objects on their own, with no plug-in loaded: which messages reach the
 * sink, which one is kept for the caller, and which formats, log and memory pool the host hands
 * out.
 */
#include "zel2/host/CHost.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vora/core/errors.h"
#include "zel2/host/CHostLog.h"

namespace zel2::host {
namespace {

using common::IZELHost;

TEST(CHostLog, ShowsMessagesUpToItsLevelAndKeepsTheLatestSevereOne) {
    std::vector<std::pair<int, std::wstring>> shown;
    const auto log = vora::newObject<CHostLog>(
        [&shown](int level, const std::wstring& message) { shown.emplace_back(level, message); }, 2);
    EXPECT_EQ(log->getLevel(), 2);
    log->write(2, L"trace");
    // A lower number is more severe: with the limit at 2, this level 3 message is the only one
    // missing from the expected list.
    log->write(3, L"detail");
    log->write(0, L"first failure");
    // Reaches the sink as level 0 even with a null object, and replaces the first failure as the
    // kept message; the later level 1 warning does not.
    log->writeWithObject(nullptr, vora::CError(L"second failure", vora::String(vora::nullStringTag)));
    log->write(1, L"warning");
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::wstring>>{
                         {2, L"trace"}, {0, L"first failure"}, {0, L"second failure"}, {1, L"warning"}}));
    EXPECT_EQ(log->takeLastSevere(), L"second failure");
    EXPECT_EQ(log->takeLastSevere(), L"") << "taken once";

    const auto quiet = vora::newObject<CHostLog>();
    EXPECT_EQ(quiet->getLevel(), 0);
    // Keeping the severe message does not depend on having a sink.
    quiet->write(0, L"kept without a sink");
    EXPECT_EQ(quiet->takeLastSevere(), L"kept without a sink");
}

TEST(CHost, AllowsEveryFormatButThoseTurnedOff) {
    const auto log = vora::newObject<CHostLog>();
    // The second argument names what is turned off; left out, MP3 stays allowed.
    const auto host = vora::newObject<CHost>(log, IZELHost::formatMp3);
    EXPECT_TRUE(host->isFormatEnabled(IZELHost::formatWma));
    EXPECT_TRUE(host->isFormatEnabled(IZELHost::formatWmv));
    EXPECT_FALSE(host->isFormatEnabled(IZELHost::formatMp3));
    EXPECT_TRUE(vora::newObject<CHost>(log)->isFormatEnabled(IZELHost::formatMp3));
    EXPECT_EQ(host->getLog().get(), log.get());
    // One pool for every block, so that blocks come back to it.
    const auto memory = host->getMemoryManager();
    ASSERT_TRUE(memory);
    EXPECT_EQ(host->getMemoryManager().get(), memory.get());
    EXPECT_EQ(memory->getBlock(4096)->getSize(), 4096);
}

}  // namespace
}  // namespace zel2::host
