#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ZelTestHost.h"
#include "support/textSupport.h"
#include "vora/core/CObject.h"
#include "vora/core/errors.h"
#include "vora/log/ILogManager.h"
#include "zel2/common/CVoraToZelLog.h"

namespace zel2::common {
namespace {

using vora::test::toUtf8;

using test::CRecordingHostLog;

/// Leaves no bridge behind for the next test.
class CVoraToZelLogTest : public ::testing::Test {
protected:
    ~CVoraToZelLogTest() override { CVoraToZelLog::unregisterAll(); }
};

TEST(CVoraToZelLogLevels, TurnsLevelsRound) {
    const struct {
        int from;
        int toHost;
        int toLibrary;
    } cases[] = {
        {0, 3, 3}, {1, 2, 2}, {2, 1, 1}, {3, 0, 0}, {7, 0, 3}, {-1, 0, 3},
    };
    for (const auto& [from, toHost, toLibrary] : cases) {
        EXPECT_EQ(CVoraToZelLog::toHostLevel(from), toHost) << from;
        EXPECT_EQ(CVoraToZelLog::toLibraryLevel(from), toLibrary) << from;
    }
}

TEST(CVoraToZelLogLevels, ForwardsEachFormToTheHost) {
    auto host = vora::newObject<CRecordingHostLog>();
    auto bridge = vora::newObject<CVoraToZelLog>(host.get());
    bridge->log(7, "cat", "seven", 1, 2);
    bridge->logDebug("cat", "debug");
    bridge->logInfo("cat", "info");
    bridge->logWarning("cat", "warning");
    bridge->logError("cat", "error");
    bridge->logException("cat", vora::CError("failed", vora::String(vora::nullStringTag)));
    EXPECT_EQ(host->writes, (std::vector<std::string>{"0 seven", "3 debug", "2 info", "1 warning", "0 error",
                                                      "null failed"}));
}

TEST(CVoraToZelLogLevels, AnswersTheHostsLevelWhateverItIsSet) {
    auto host = vora::newObject<CRecordingHostLog>();
    auto bridge = vora::newObject<CVoraToZelLog>(host.get());
    host->level = 2;
    bridge->setLevel(3);
    bridge->setCategoryLevel("cat", 3);
    EXPECT_EQ(bridge->getLevel(), 1);
    host->level = 0;
    EXPECT_EQ(bridge->getLevel(), 3);
    EXPECT_TRUE(host->writes.empty());
}

TEST_F(CVoraToZelLogTest, RegistersOneBridgeAHostLog) {
    auto first = vora::newObject<CRecordingHostLog>();
    auto second = vora::newObject<CRecordingHostLog>();
    EXPECT_FALSE(CVoraToZelLog::registerForHostLog(nullptr));
    EXPECT_TRUE(CVoraToZelLog::registerForHostLog(first.get()));
    EXPECT_FALSE(CVoraToZelLog::registerForHostLog(first.get()));
    EXPECT_TRUE(CVoraToZelLog::registerForHostLog(second.get()));

    vora::ILogManager::get()->logWarning("any category", "once");
    EXPECT_EQ(first->writes, (std::vector<std::string>{"1 once"}));
    EXPECT_EQ(second->writes, (std::vector<std::string>{"1 once"}));
}

TEST_F(CVoraToZelLogTest, UnregisteringEndsForwardingAndAllowsAFreshBridge) {
    auto host = vora::newObject<CRecordingHostLog>();
    ASSERT_TRUE(CVoraToZelLog::registerForHostLog(host.get()));
    CVoraToZelLog::unregisterAll();
    vora::ILogManager::get()->logError("cat", "dropped");
    EXPECT_TRUE(host->writes.empty());

    EXPECT_TRUE(CVoraToZelLog::registerForHostLog(host.get()));
    vora::ILogManager::get()->logError("cat", "passed");
    EXPECT_EQ(host->writes, (std::vector<std::string>{"0 passed"}));
}

TEST_F(CVoraToZelLogTest, ReleasesTheHostLogWhenUnregistered) {
    bool destroyed = false;
    auto host = vora::newObject<CRecordingHostLog>(&destroyed);
    ASSERT_TRUE(CVoraToZelLog::registerForHostLog(host.get()));
    host = nullptr;
    EXPECT_FALSE(destroyed);
    CVoraToZelLog::unregisterAll();
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace zel2::common
