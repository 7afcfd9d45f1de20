/*
 * Checks how a worker manager works out one common interval from the periods of its workers, and
 * how it runs, attaches, detaches and releases them. The workers write their calls into a journal
 * shared by the test, so comparing one list of texts proves both what happened and in what order.
 * The manager keeps its interval until a worker is added, removed or reported as changed. A
 * manager is a worker too, so managers can be nested. Destructors still write to the journal, so
 * it is declared before the workers and outlives them.
 */
#include "vora/system/CWorkerManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace vora {
namespace {

using Journal = std::vector<std::string>;

/// A worker with a settable period that writes what happens to it into a journal.
class CJournalWorker : public CObject, public virtual IWorker {
public:
    // The journal is borrowed. Running, attaching and detaching write to it unchecked, so it must
    // not be null for a worker that does these.
    CJournalWorker(std::string name, int interval, Journal* journal)
        : name_(std::move(name)), interval_(interval), journal_(journal) {}
    ~CJournalWorker() override {
        // Marks the moment the last reference goes, which lets a test tell release from mere
        // detachment.
        if (journal_) journal_->push_back(name_ + " gone");
    }

    void run() override {
        // Written before the hook runs, so everything the hook causes stands after this entry.
        journal_->push_back(name_ + " run");
        if (hook) hook();
    }
    int getInterval() override { return interval_; }
    // Asks the manager for its interval from inside the call, so the entry shows whether that
    // interval already counts this worker.
    void attachManager(IWorkerManager* manager) override {
        journal_->push_back(name_ + " attached at " + std::to_string(manager->getInterval()));
    }
    bool detachManager(IWorkerManager* manager) override {
        journal_->push_back(name_ + " detached at " + std::to_string(manager->getInterval()));
        return true;
    }

    // Does not tell the manager, which goes on with its old interval until workerChanged is
    // called.
    void setInterval(int interval) { interval_ = interval; }
    // Runs inside run() when set, letting a test change the manager in the middle of its walk.
    std::function<void()> hook;

private:
    std::string name_;
    int interval_;
    Journal* journal_;
};

P<CJournalWorker> newWorker(const char* name, int interval, Journal* journal) {
    return newObject<CJournalWorker>(name, interval, journal);
}

// A zero on either side gives 1, not the other number, so zero periods have to be left out before
// the divisor is taken. INT_MIN with -1 is included because that division overflows an int.
TEST(WorkerManager, GreatestCommonDivisor) {
    const struct {
        int a, b, divisor;
    } cases[] = {
        {12, 18, 6}, {18, 12, 6}, {100, 250, 50}, {7, 5, 1},         {40, 40, 40},
        {0, 5, 1},   {5, 0, 1},   {0, 0, 1},      {INT_MIN, -1, -1},
    };
    for (const auto& [a, b, divisor] : cases)
        EXPECT_EQ(greatestCommonDivisor(a, b), divisor) << a << ", " << b;
}

// Periods of 0 ask for nothing and are skipped: 0, 60, 90 gives 30, and zeros alone give 0. A
// negative period counts as 1.
TEST(WorkerManager, TheCommonIntervalIsTheDivisorOfThePeriodsAsked) {
    const struct {
        std::initializer_list<int> periods;
        int interval;
    } cases[] = {
        {{}, 0},     {{40}, 40}, {{40, 60}, 20}, {{100, 250}, 50}, {{100, 0}, 100},   {{0, 0}, 0},
        {{3, 4}, 1}, {{1}, 1},   {{-5}, 1},      {{7, 5, 35}, 1},  {{0, 60, 90}, 30},
    };
    for (const auto& [periods, interval] : cases) {
        Journal journal;
        std::vector<P<CJournalWorker>> workers;
        // Declared after the workers, so it is destroyed first and its detach calls still reach
        // living objects.
        const P<CWorkerManager> manager = newObject<CWorkerManager>();
        for (const int period : periods) {
            workers.push_back(newWorker("w", period, &journal));
            manager->addWorker(workers.back().get());
        }
        std::string text;
        for (const int period : periods) text += std::to_string(period) + " ";
        EXPECT_EQ(manager->getInterval(), interval) << text;
    }
}

// The periods are asked from the first worker added to the last; once they give 1, no later
// worker is asked.
TEST(WorkerManager, AsksThePeriodsInTheOrderAddedAndStopsAtOne) {
    // Logs only the questions for the period, so attaching and detaching leave no entries among
    // them.
    class CAskedWorker : public CObject, public virtual IWorker {
    public:
        CAskedWorker(std::string name, int interval, Journal* asked)
            : name_(std::move(name)), interval_(interval), asked_(asked) {}
        void run() override {}
        int getInterval() override {
            asked_->push_back(name_);
            return interval_;
        }
        void attachManager(IWorkerManager*) override {}
        bool detachManager(IWorkerManager*) override { return true; }

    private:
        std::string name_;
        int interval_;
        Journal* asked_;
    };
    Journal asked;
    std::vector<P<CAskedWorker>> workers;
    const P<CWorkerManager> manager = newObject<CWorkerManager>();
    for (const auto& [name, period] :
         {std::pair{"sixty", 60}, {"none", 0}, {"seven", 7}, {"five", 5}, {"ten", 10}}) {
        workers.push_back(newObject<CAskedWorker>(name, period, &asked));
        manager->addWorker(workers.back().get());
    }
    // Adding the workers already asked for periods; only the next calculation is to be seen.
    asked.clear();
    manager->workerChanged(nullptr);
    EXPECT_EQ(manager->getInterval(), 1);
    // 60 is taken, 0 skipped, and 60 with 7 gives 1, so "five" and "ten" are not asked. The single
    // pass also shows that workerChanged and getInterval together calculate once.
    EXPECT_EQ(asked, (Journal{"sixty", "none", "seven"}));
    manager->removeWorker(workers[2].get());  // seven
    asked.clear();
    manager->workerChanged(nullptr);
    EXPECT_EQ(manager->getInterval(), 5);
    // Without 7 the divisor falls to 5 and stays there, so the walk goes on to the last worker.
    EXPECT_EQ(asked, (Journal{"sixty", "none", "five", "ten"}));
}

TEST(WorkerManager, AddingRemovingAndChangingWorkersRecomputesTheInterval) {
    Journal journal;
    const P<CJournalWorker> forty = newWorker("forty", 40, &journal);
    const P<CJournalWorker> sixty = newWorker("sixty", 60, &journal);
    const P<CJournalWorker> stranger = newWorker("stranger", 7, &journal);
    const P<CWorkerManager> manager = newObject<CWorkerManager>();

    manager->addWorker(forty.get());
    manager->addWorker(sixty.get());
    EXPECT_EQ(manager->getInterval(), 20);
    manager->removeWorker(forty.get());
    EXPECT_EQ(manager->getInterval(), 60);
    sixty->setInterval(45);
    EXPECT_EQ(manager->getInterval(), 60) << "cached until the worker reports";
    manager->workerChanged(sixty.get());
    EXPECT_EQ(manager->getInterval(), 45);
    // A worker that was never added still gets its detach call, while the interval stays at 45.
    manager->removeWorker(stranger.get());

    // Attaching comes after the interval counts the worker, detaching before it stops counting.
    EXPECT_EQ(journal, (Journal{"forty attached at 40", "sixty attached at 20", "forty detached at 20",
                                "stranger detached at 45"}));
}

// The walk goes from the last worker added to the first: d, c, b, a. Removed by c before its turn,
// a does not run; late, added during the walk, does not run in it either.
TEST(WorkerManager, WorkersMayRemoveThemselvesAndOthersWhileTheyRun) {
    Journal journal;
    const P<CJournalWorker> a = newWorker("a", 0, &journal);
    const P<CJournalWorker> b = newWorker("b", 0, &journal);
    const P<CJournalWorker> d = newWorker("d", 0, &journal);
    const P<CJournalWorker> late = newWorker("late", 0, &journal);
    const P<CWorkerManager> manager = newObject<CWorkerManager>();
    manager->addWorker(a.get());
    manager->addWorker(b.get());
    P<CJournalWorker> made = newWorker("c", 0, &journal);
    CJournalWorker* c = made.get();
    manager->addOwnedWorker(c);
    made.reset();  // the manager's reference is the only one now
    manager->addWorker(d.get());
    // The hook removes the very worker that is executing it. If the manager's reference were the
    // last one, the worker would be destroyed inside its own run().
    c->hook = [&] {
        manager->removeWorker(a.get());
        manager->addWorker(late.get());
        manager->removeWorker(c);
    };
    journal.clear();

    manager->run();
    // The walk holds every worker it started with, so c goes when the walk is over.
    EXPECT_EQ(journal, (Journal{"d run", "c run", "a detached at 0", "late attached at 0", "c detached at 0",
                                "b run", "c gone"}));
}

TEST(WorkerManager, NestedManagersReportTheirIntervalUpwards) {
    Journal journal;
    // Declared so that each manager goes before what it holds.
    const P<CJournalWorker> direct = newWorker("direct", 40, &journal);
    const P<CJournalWorker> nested = newWorker("nested", 30, &journal);
    const P<CWorkerManager> inner = newObject<CWorkerManager>();
    const P<CWorkerManager> outer = newObject<CWorkerManager>();
    outer->addWorker(direct.get());
    outer->addWorker(inner.get());
    // An inner manager without workers has interval 0 and so does not affect the outer one.
    EXPECT_EQ(outer->getInterval(), 40);
    inner->addWorker(nested.get());
    // Only the inner manager was touched, yet the outer one now gives the divisor of 40 and 30.
    EXPECT_EQ(outer->getInterval(), 10);
    journal.clear();
    outer->run();
    EXPECT_EQ(journal, (Journal{"nested run", "direct run"}));

    outer->removeWorker(inner.get());
    inner->removeWorker(nested.get());
    inner->addWorker(nested.get());
    EXPECT_EQ(outer->getInterval(), 40) << "a removed manager reports no more";
    // The inner manager was already detached by removeWorker, so a second detach is answered with
    // false.
    EXPECT_FALSE(inner->detachManager(outer.get()));
}

TEST(WorkerManager, DestructionDetachesEveryWorkerAndReleasesTheOwnedOnes) {
    Journal journal;
    P<CWorkerManager> manager = newObject<CWorkerManager>();
    const P<CJournalWorker> frail = newWorker("frail", 0, &journal);
    manager->addWorker(frail.get());
    // The temporary pointer ends with this statement, leaving the manager's reference as the only
    // one.
    manager->addOwnedWorker(newWorker("owned", 0, &journal).get());
    journal.clear();
    manager.reset();
    // Both workers are detached, last added first, before the owned one is released. The test
    // still holds "frail", so it has no "gone" entry.
    EXPECT_EQ(journal, (Journal{"owned detached at 0", "frail detached at 0", "owned gone"}));
}

}  // namespace
}  // namespace vora
