/*
 * Tests how the log manager filters messages, in what order it calls its logs, and how long it
 * keeps them alive. Recording logs append a line to a shared journal for each call they get, and
 * the tests compare the whole journal with an expected list, so a missing, extra or misplaced call
 * fails. Hooks inside the recording logs let a test change the registrations while a message is on
 * its way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/CObject.h"
#include "vora/core/errors.h"
#include "vora/log/CLogManager.h"

namespace vora {
namespace {

using Calls = std::vector<std::string>;

/// Records every call as "name level category message" in a journal shared by the logs of a test;
/// a hook runs inside each log call, so a log can act on the manager while a message passes.
class CRecordingLog : public CObject, public virtual ILog {
public:
    // The journal and the flag are borrowed, not owned, and the destructor still writes to the
    // flag. The tests therefore declare them before the manager and the logs, so that they are
    // destroyed last.
    CRecordingLog(std::string name, Calls* journal, bool* destroyed = nullptr)
        : name_(std::move(name)), journal_(journal), destroyed_(destroyed) {}
    ~CRecordingLog() override {
        if (destroyed_) *destroyed_ = true;
    }

    void setCategoryLevel(const String& category, int level) override {
        journal_->push_back(name_ + " level " + test::toUtf8(category) + " " + std::to_string(level));
    }
    // The log does no filtering of its own: it ignores the level it is given and reports the
    // lowest one. A message missing from the journal was therefore held back by the manager.
    void setLevel(int) override {}
    int getLevel() override { return levelDebug; }
    void log(int level, const String& category, const String& message, int detail1, int detail2) override {
        std::string entry =
            name_ + " " + std::to_string(level) + " " + test::toUtf8(category) + " " + test::toUtf8(message);
        // Details are added when at least one of them is set, as in "L 2 c w 7,8"; otherwise the
        // entry ends with the message.
        if (detail1 != noDetail || detail2 != noDetail)
            entry += " " + std::to_string(detail1) + "," + std::to_string(detail2);
        journal_->push_back(entry);
        // Runs after the entry is in the journal, so whatever the hook logs comes after the
        // message that set it off.
        if (hook) hook();
    }

    std::function<void()> hook;

private:
    std::string name_;
    Calls* journal_;
    bool* destroyed_;
};

P<CRecordingLog> newLog(const char* name, Calls* journal, bool* destroyed = nullptr) {
    return newObject<CRecordingLog>(name, journal, destroyed);
}

TEST(LogManager, PassesOnlyMessagesAtOrAboveTheMinimumLevel) {
    Calls calls;
    const P<CLogManager> manager = newObject<CLogManager>();
    const P<CRecordingLog> log = newLog("L", &calls);
    manager->addLog("", log.get());

    // The default level lets info through and drops debug. A message exactly at the minimum
    // passes, as the error logged under levelError shows.
    EXPECT_EQ(manager->getLevel(), ILog::levelInfo);
    manager->logDebug("c", "dropped");
    manager->logInfo("c", "i");
    manager->setLevel(ILog::levelError);
    manager->logWarning("c", "dropped");
    manager->logError("c", "e");
    manager->setLevel(ILog::levelDebug);
    manager->logDebug("c", "d");
    manager->log(ILog::levelWarning, "c", "w", 7, 8);

    EXPECT_EQ(calls, (Calls{"L 1 c i", "L 3 c e", "L 0 c d", "L 2 c w 7,8"}));
}

TEST(LogManager, CallsCategoryLogsThenLogsForAllCategoriesInTheirOrder) {
    Calls calls;
    const P<CLogManager> manager = newObject<CLogManager>();
    std::vector<P<CRecordingLog>> logs;
    // Of the logs of one category, the first registered stays in front and each later one goes in
    // right behind it: c1, then c1 c2, then c1 c3 c2. Logs for all categories are simply called
    // newest first: a3 a2 a1.
    for (const char* name : {"c1", "c2", "c3"}) {
        logs.push_back(newLog(name, &calls));
        manager->addLog("cat", logs.back().get());
    }
    for (const char* name : {"a1", "a2", "a3"}) {
        logs.push_back(newLog(name, &calls));
        manager->addLog(String(nullStringTag), logs.back().get());
    }

    manager->logInfo("cat", "m");
    manager->logInfo("Cat", "n");  // another category: letter case counts
    // Level changes are handed on in the same order as messages, and the logs for all categories
    // get them too.
    manager->setCategoryLevel("cat", 2);

    EXPECT_EQ(calls,
              (Calls{"c1 1 cat m", "c3 1 cat m", "c2 1 cat m", "a3 1 cat m", "a2 1 cat m", "a1 1 cat m",
                     "a3 1 Cat n", "a2 1 Cat n", "a1 1 Cat n", "c1 level cat 2", "c3 level cat 2",
                     "c2 level cat 2", "a3 level cat 2", "a2 level cat 2", "a1 level cat 2"}));
}

TEST(LogManager, RemovesOneRegistrationAtATimeAndReleasesIt) {
    Calls calls;
    bool twiceGone = false;
    bool everyGone = false;
    P<CLogManager> manager = newObject<CLogManager>();
    CRecordingLog* twice = nullptr;
    {
        const P<CRecordingLog> every = newLog("all", &calls, &everyGone);
        const P<CRecordingLog> log = newLog("twice", &calls, &twiceGone);
        manager->addLog("", every.get());
        manager->addLog("cat", log.get());
        manager->addLog("cat", log.get());
        // A plain pointer, so that it does not keep the log alive. It is valid as long as the
        // manager holds a registration and is not used after the last removal.
        twice = log.get();
    }
    manager->logInfo("cat", "1");
    // Two registrations mean two calls per message. This takes away one, so message "2" arrives
    // once.
    manager->removeLog("cat", twice);
    manager->logInfo("cat", "2");
    manager->removeLog("other", twice);  // not registered there: nothing happens
    manager->removeLog("", twice);
    EXPECT_FALSE(twiceGone) << "the manager holds a reference while the log is registered";
    manager->removeLog("cat", twice);
    EXPECT_TRUE(twiceGone) << "the last removal releases the log";
    manager->logInfo("cat", "3");  // the category has gone: only the log for all categories

    EXPECT_EQ(calls, (Calls{"twice 1 cat 1", "twice 1 cat 1", "all 1 cat 1", "twice 1 cat 2", "all 1 cat 2",
                            "all 1 cat 3"}));
    EXPECT_FALSE(everyGone);
    manager = nullptr;
    EXPECT_TRUE(everyGone) << "the manager releases its logs when it goes";
}

TEST(LogManager, LogsTheDescriptionOfAnException) {
    Calls calls;
    const P<CLogManager> manager = newObject<CLogManager>();
    const P<CRecordingLog> log = newLog("L", &calls);
    manager->addLog("", log.get());
    // The exception is logged at the error level with its description as the message.
    manager->logException("c", CException("went wrong", String(nullStringTag)));
    EXPECT_EQ(calls, (Calls{"L 3 c went wrong"}));
}

TEST(LogManager, SurvivesLogsThatChangeTheRegistrationsDuringAMessage) {
    Calls calls;
    bool selfGone = false;
    bool mutatorGone = false;
    const P<CLogManager> manager = newObject<CLogManager>();
    // The test itself holds these two, so removing "skipped" does not destroy it; its absence from
    // the journal comes from the removal alone.
    const P<CRecordingLog> skipped = newLog("skipped", &calls);
    const P<CRecordingLog> added = newLog("added", &calls);
    CRecordingLog* self = nullptr;
    CRecordingLog* mutator = nullptr;
    {
        // Both are held by the manager alone, so removing themselves drops their last reference.
        const P<CRecordingLog> selfLog = newLog("self", &calls, &selfGone);
        const P<CRecordingLog> mutatorLog = newLog("mutator", &calls, &mutatorGone);
        self = selfLog.get();
        mutator = mutatorLog.get();
        manager->addLog("cat", self);  // the only log of its category, which goes with it
        manager->addLog("", skipped.get());
        manager->addLog("", mutator);  // newest first: called before skipped
    }
    self->hook = [&] {
        manager->removeLog("cat", self);
        EXPECT_FALSE(selfGone) << "a log that removes itself lives until its call returns";
    };
    mutator->hook = [&] {
        // Has to come before the nested message. If the mutator were still registered, that
        // message would call it again and run this hook without end.
        manager->removeLog("", mutator);
        EXPECT_FALSE(mutatorGone);
        manager->removeLog("", skipped.get());  // removed before its turn: not called
        manager->addLog("", added.get());       // waits for the next message
        // By now "added" is the only log left for all categories, so it alone gets the inner
        // message. It still does not get the outer one, which was under way when it was
        // registered.
        manager->logInfo("nested", "inner");    // the same thread may log through the manager
    };

    manager->logInfo("cat", "outer");
    // The references kept for the length of the call are released by the time it returns, so both
    // flags are set here.
    EXPECT_TRUE(selfGone);
    EXPECT_TRUE(mutatorGone);
    manager->logInfo("cat", "after");

    EXPECT_EQ(calls, (Calls{"self 1 cat outer", "mutator 1 cat outer", "added 1 nested inner",
                            "added 1 cat after"}));
}

TEST(LogManager, TheProcessWideManagerIsMadeOnce) {
    const P<ILogManager>& manager = ILogManager::get();
    ASSERT_TRUE(manager);
    // Comparing addresses shows that both calls refer to the same pointer object. The level check
    // below needs the other tests to leave this shared manager alone, which they do by making
    // their own.
    EXPECT_EQ(&ILogManager::get(), &manager);
    EXPECT_EQ(manager->getLevel(), ILog::levelInfo);
}

}  // namespace
}  // namespace vora
