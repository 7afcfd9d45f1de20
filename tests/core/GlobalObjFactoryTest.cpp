#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "vora/core/CGlobalObjFactory.h"
#include "vora/core/CObject.h"
#include "vora/core/startup.h"

namespace vora {
namespace {

std::atomic<int> slowCreations{0};

struct CheckAfterUnload;
extern CheckAfterUnload checkAfterUnload;
std::string& creationLog();
std::string& destructionLog();

class CLogged : public CObject {
public:
    explicit CLogged(char name) : name_(name) { creationLog() += name; }
    ~CLogged() override { destructionLog() += name_; }

private:
    char name_;
};

template <char name>
P<CLogged>& createLogged(P<CLogged>& out) {
    out = newObject<CLogged>(name);
    return out;
}

P<CLogged>& inner() {
    return globalObject<CLogged, createLogged<'i'>>();
}

P<CLogged>& createOuter(P<CLogged>& out) {
    inner();  // a creator that needs another service: that one is created, and destroyed, first
    out = newObject<CLogged>('o');
    return out;
}

P<CLogged>& createSlowly(P<CLogged>& out) {
    ++slowCreations;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    out = newObject<CLogged>('s');
    return out;
}

int failuresLeft = 1;

P<CLogged>& createFailingOnce(P<CLogged>& out) {
    if (failuresLeft-- > 0) throw std::runtime_error("creator failed");
    out = newObject<CLogged>('f');
    return out;
}

/// Runs after the library's statics are gone (it is built before them, so undone after them): a
/// request then must fail at once rather than wait, and the singletons must have gone last first.
struct CheckAfterUnload {
    // Everything the check reads lives here, since the test's other globals are gone by then.
    std::string creations;
    std::string destructions;
    P<CLogged> keptAlive;

    ~CheckAfterUnload() {
        const char* failure = nullptr;
        try {
            inner();
            failure = "a singleton was served after unload";
        } catch (const CRegistryUnavailableError&) {
        } catch (...) {
            failure = "the request after unload failed with the wrong error";
        }
        // Last made, first destroyed; keptAlive's object is still alive, so it is not in the log.
        std::string expected(creations.rbegin(), creations.rend());
        if (keptAlive) expected.erase(expected.find('o'), 1);
        if (!failure && destructions != expected) failure = "wrong order of destruction";
        if (failure) {
            std::fprintf(stderr, "after unload: %s (log \"%s\")\n", failure, destructions.c_str());
            std::fflush(stderr);
            std::_Exit(3);
        }
    }
};
// Built before the library's own start-up statics, so destroyed after them.
__attribute__((init_priority(150))) CheckAfterUnload checkAfterUnload;

std::string& creationLog() {
    return checkAfterUnload.creations;
}
std::string& destructionLog() {
    return checkAfterUnload.destructions;
}

TEST(GlobalObjFactory, GivesTheSameCellEveryTime) {
    P<CLogged>& first = globalObject<CLogged, createLogged<'a'>>();
    globalObject<CLogged, createLogged<'b'>>();
    globalObject<CLogged, createLogged<'c'>>();
    P<CLogged>& again = globalObject<CLogged, createLogged<'a'>>();
    P<CLogged>& other = globalObject<CLogged, createLogged<'b'>>();
    EXPECT_EQ(&first, &again);
    EXPECT_NE(first.get(), other.get());
}

TEST(GlobalObjFactory, CreatesWhatACreatorNeedsFirst) {
    P<CLogged>& outer = globalObject<CLogged, createOuter>();
    EXPECT_TRUE(outer);
    EXPECT_TRUE(inner());
    checkAfterUnload.keptAlive = outer;  // outlives the registry
}

TEST(GlobalObjFactory, CreatesOnceForThreadsThatAskTogether) {
    std::vector<std::thread> threads;
    std::vector<CLogged*> seen(8);
    for (int k = 0; k < 8; ++k)
        threads.emplace_back([&seen, k] { seen[k] = globalObject<CLogged, createSlowly>().get(); });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(slowCreations.load(), 1);
    for (CLogged* object : seen) EXPECT_EQ(object, seen[0]);
}

TEST(GlobalObjFactory, RetriesACreatorThatThrew) {
    EXPECT_THROW((globalObject<CLogged, createFailingOnce>()), std::runtime_error);
    EXPECT_TRUE((globalObject<CLogged, createFailingOnce>()));
}

TEST(GlobalObjFactory, StartupBuiltItsStatics) {
    EXPECT_EQ(base64Alphabet.size(), 64u);
    EXPECT_EQ(unicodeTables().toLower(U'A'), U'a');
    EXPECT_EQ(win32::messageWindowClassName->getLength(), 37);
}

}  // namespace
}  // namespace vora
